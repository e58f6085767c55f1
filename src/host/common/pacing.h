// Emulated time paced against the wall clock, and when a frame may be shown, for the back ends that run in real time.
#pragma once

#include <cstdint>

namespace host {

using WallMicros = std::int64_t;

// The emulation may run this far ahead before the host sleeps, and sleeps on
// until it is this far behind: fewer, longer sleeps while the program polls.
inline constexpr WallMicros kPaceSlackUs = 8000;
// Further behind than this (a blocked window, a slow machine) the backlog is
// dropped instead of run at full speed.
inline constexpr WallMicros kMaxLagUs = 100000;

// The host's steady clock.
WallMicros WallNow();

struct Pacer {
  bool started = false;
  WallMicros anchor_us = 0;  // the wall time at which emulated time 0 was due
};

// The wall time at which emulated time is due.
WallMicros DueAt(const Pacer& pacer, std::int64_t emulated_us);

// How long the host sleeps before the machine goes on at emulated time
// emulated_us, the wall clock showing wall_us (0: go on at once).
WallMicros PaceDelay(Pacer& pacer, WallMicros wall_us, std::int64_t emulated_us);

// Frames are shown at most once per display refresh, but at once when the
// program has answered input.
struct PresentClock {
  WallMicros interval_us = 16667;
  WallMicros last_us = -1;     // never yet
  bool input_since = false;    // input was delivered since the last frame
};

bool MayPresent(const PresentClock& clock, WallMicros wall_us);
// The earliest time at which a frame may be shown.
WallMicros NextPresentAt(const PresentClock& clock);
void NotePresented(PresentClock& clock, WallMicros wall_us);

}  // namespace host
