// The PC speaker through Web Audio: the shared synthesiser, rendered ahead for the page's sound pump.
#pragma once

#include "host/common/pacing.h"

namespace host::web {

// Speaker changes stamped with the wall time at which they are due.
void SpeakerChange(WallMicros at_us, bool on, int hz);
void SpeakerBell(WallMicros at_us);

}  // namespace host::web
