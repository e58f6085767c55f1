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
// A back end takes control at least this often (emulated time), to pace,
// present and read input.
inline constexpr std::int64_t kSyncEveryUs = 5000;
// The text cursor and blinking characters change phase this often.
inline constexpr WallMicros kBlinkUs = 266667;
inline bool BlinkPhase(WallMicros wall) { return (wall / kBlinkUs) % 2 == 0; }
inline WallMicros NextBlinkAt(WallMicros wall) { return (wall / kBlinkUs + 1) * kBlinkUs; }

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
