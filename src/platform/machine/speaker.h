// The PC speaker: a tone at a frequency, or silence.
#pragma once

namespace platform::speaker {

void On(int hz);
void Off();
bool IsOn();
int Frequency();

}  // namespace platform::speaker
