// What a window or page shows of the machine's picture: every change at once, but full-screen colour changes at most one a second unless the period look is asked for.
#pragma once

#include <array>
#include <limits>

#include "host/common/flashing.h"
#include "host/common/pacing.h"
#include "platform/machine/display.h"
#include "platform/machine/frame_update.h"

namespace host {

struct Presentation {
  Flashing flashing = Flashing::kCalm;
  // The machine's picture as last converted: behind the machine's own while
  // a colour cycle waits (its frames are not converted only to be held).
  platform::FrameKeeper machine;
  platform::Frame shown;  // the picture the back end shows; stays put between changes
  bool behind = false;    // a flash waits: shown is not the machine's picture
  static constexpr WallMicros kLongAgo = std::numeric_limits<WallMicros>::min() / 2;
  WallMicros flash_us = kLongAgo;  // when the last flash was shown
  WallMicros due_us = 0;           // while behind: when the flash that waits may be shown
  // Whether shown has the machine's colour numbers (only the palette may
  // differ), and how many of its pixels have each number, once counted.
  bool same_numbers = false;
  bool counted = false;
  std::array<std::int32_t, 256> pixels_of{};
};

// What changed in the picture shown: its rows, and whether only the colours
// did (the same colour numbers everywhere, a new palette).
struct ShownChange {
  platform::RowSpan rows;
  bool recoloured = false;
  bool Empty() const { return rows.Empty(); }
};

// Takes the machine's picture (blink_on: the text blink phase) and brings
// the shown picture to it when it may at wall; empty when there is nothing
// new to show now.
ShownChange TakePicture(Presentation& presentation, bool blink_on, WallMicros wall);

// The machine's picture as it is, for a still that a script looks at: shown
// whatever the flashes before it (and counted as one when it is one).
ShownChange TakeStill(Presentation& presentation, bool blink_on, WallMicros wall);

// When a flash that waits may be shown (far in the future when none waits).
WallMicros FlashDueAt(const Presentation& presentation);

// Whether next changes more than 1/kFlashShare of the pixels of shown in
// rows. A frame of another size (a mode set) is compared with shown where
// the display shows both, in the picture's rectangle; before any frame the
// back end shows black.
bool IsFlash(const platform::Frame& shown, const platform::Frame& next, platform::RowSpan rows);

}  // namespace host
