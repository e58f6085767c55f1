// How the window and the page show full-screen colour changes: calm (the default) or as the program makes them.
#pragma once

#include <cstdint>

namespace host {

// calm: a picture that changes more than a quarter of the screen's colours
// from the one shown (a flash) waits its turn, so that no second shows more
// than three; smaller changes are shown at once. period: every frame as the
// program makes it (the start picture strobes).
enum class Flashing { kCalm, kPeriod };

// No kFlashWindowUs holds more than three flashes shown: a second, with room
// for frames that reach the display late and bunched.
inline constexpr std::int64_t kFlashWindowUs = 1200000;

// A flash follows the one before by at least this much, so that a colour
// cycle changes at an even pace; but a burst, up to three flashes in the
// first kFlashGapUs after a quiet spell of kFlashWindowUs, is shown as it
// comes: a program's start (a text screen, a mode set, its picture) and a key
// that changes a still screen whole wait for nothing.
inline constexpr std::int64_t kFlashGapUs = 400000;

// A frame is a flash when more than 1/kFlashShare of its pixels change colour.
inline constexpr int kFlashShare = 4;

}  // namespace host
