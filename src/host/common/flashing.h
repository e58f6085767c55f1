// How the window and the page show full-screen colour changes: calm (the default) or as the program makes them.
#pragma once

#include <cstdint>

namespace host {

// calm: a picture that changes more than a quarter of the screen's colours
// from the one shown waits until the last such change is kFlashGapUs old,
// so that no second shows more than three; smaller changes are shown at
// once. period: every frame as the program makes it (the start picture
// strobes).
enum class Flashing { kCalm, kPeriod };

// Apart by this much, no four flashes fit in one second, with room for a
// frame that reaches the display late.
inline constexpr std::int64_t kFlashGapUs = 400000;

// A frame is a flash when more than 1/kFlashShare of its pixels change colour.
inline constexpr int kFlashShare = 4;

}  // namespace host
