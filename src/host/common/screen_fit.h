// Where the picture of a video mode goes in a window, and how window pixels map to mouse-driver coordinates.
#pragma once

namespace host {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The size a window opens at: scale times the monitor's 640 x 480 (or 640 x
// 400 with square pixels); scale 0 picks the largest whole scale that fits
// in the desktop's usable area given, with room for the title bar the
// desktop puts above the window (at least 1).
struct Size {
  int w = 0, h = 0;
  bool operator==(const Size&) const = default;
};
constexpr int kTitleBarRoom = 48;
Size WindowSize(int scale, bool square_pixels, int usable_w, int usable_h);

// The largest centred rectangle of the monitor's 4:3 shape (square pixels:
// the mode's own shape, width x height) inside an output of out_w x out_h.
Rect FitPicture(int out_w, int out_h, int width, int height, bool square_pixels);

// Sharp scaling: the picture is first enlarged by whole factors (each pixel
// a block, no blur), then brought to its rectangle by a smooth scale that
// blends only the rows and columns where two blocks meet.
struct Prescale {
  int x = 1, y = 1;
};
Prescale SharpPrescale(const Rect& picture, int width, int height);

// The mouse driver's coordinates (640 wide, driver_h high) of an output pixel;
// outside the picture they run past the edges (the driver clamps them).
struct Point {
  int x = 0, y = 0;
};
Point ToDriver(const Rect& picture, int px, int py, int driver_h);
// The output pixel at the middle of a driver position.
Point FromDriver(const Rect& picture, int dx, int dy, int driver_h);

}  // namespace host
