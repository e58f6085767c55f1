// The DOS services besides files: the time of day and the keyboard buffer flush.
#pragma once

namespace dos {

struct TimeOfDay {
  int hour, minute, second, hundredths;
};
// Int 21h AH=2Ch (charged as one DOS call): the time advances in timer ticks of 1/18.2065 s.
TimeOfDay CurrentTimeOfDay();

// Int 21h AH=0Ch with AL=0: empties the type-ahead buffer.
void FlushKeyboard();

}  // namespace dos
