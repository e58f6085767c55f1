// The machine's picture on the page's canvas, one canvas pixel per mode pixel.
#pragma once

#include "host/common/pacing.h"
#include "host/common/presentation.h"

namespace host::web {

// How full-screen colour changes are shown (calm unless asked otherwise).
void SetFlashing(Flashing flashing);

// Draws the current video mode (blink_on: the text cursor's and blinking
// characters' phase) as far as it may at wall; still: the machine's picture
// as it is, for a script that looks at it. Returns false when nothing new
// was drawn (the same picture, or a flash that waits its turn).
bool ShowMachine(bool blink_on, WallMicros wall, bool still = false);

// When a flash that waits may be drawn (far in the future when none waits).
WallMicros CanvasFlashDueAt();
bool CanvasFlashWaiting();

}  // namespace host::web
