// Pacing of emulated time against the wall clock and the rate at which frames are shown.
#include "host/common/pacing.h"

#include <chrono>

namespace host {

WallMicros WallNow() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

WallMicros DueAt(const Pacer& pacer, std::int64_t emulated_us) { return pacer.anchor_us + emulated_us; }

WallMicros PaceDelay(Pacer& pacer, WallMicros wall_us, std::int64_t emulated_us) {
  if (!pacer.started) {
    pacer.started = true;
    pacer.anchor_us = wall_us - emulated_us;
  }
  const WallMicros lag = wall_us - DueAt(pacer, emulated_us);
  if (lag > kMaxLagUs) {
    pacer.anchor_us += lag;
    return 0;
  }
  if (lag >= 0) {
    return 0;
  }
  return -lag + kPaceSlackUs;
}

bool MayPresent(const PresentClock& clock, WallMicros wall_us) {
  return clock.input_since || clock.last_us < 0 || wall_us >= NextPresentAt(clock);
}

WallMicros NextPresentAt(const PresentClock& clock) {
  // A millisecond early: the refresh rate and the sleep are both approximate.
  return clock.last_us < 0 ? 0 : clock.last_us + clock.interval_us - 1000;
}

void NotePresented(PresentClock& clock, WallMicros wall_us) {
  clock.last_us = wall_us;
  clock.input_since = false;
}

}  // namespace host
