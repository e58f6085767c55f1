// The machine's picture on the page's canvas, one canvas pixel per mode pixel.
#pragma once

namespace host::web {

// Draws the current video mode (blink_on: the text cursor's and blinking
// characters' phase). Returns false when the picture is the one already shown.
bool ShowMachine(bool blink_on);

}  // namespace host::web
