// How the window and the page show full-screen colour changes: calm (the default, one a second at most) or as the program makes them.
#pragma once

#include <cstdint>

namespace host {

// calm: a picture that changes more than a quarter of the screen's colours
// from the one shown (a flash) waits its turn, so that each one stays at
// least a second; smaller changes are shown at once. period: every frame as
// the program makes it (the start picture strobes).
enum class Flashing { kCalm, kPeriod };

// A flash is shown at least this long after the one before: at most one a
// second, half a flash a second by the accessibility guidelines' count (a
// flash is a change and its return).
inline constexpr std::int64_t kFlashGapUs = 1000000;

// A frame is a flash when more than 1/kFlashShare of its pixels change colour.
inline constexpr int kFlashShare = 4;

}  // namespace host
