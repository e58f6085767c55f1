// The window and how it presents: the picture of the current mode at the monitor's shape, sharply scaled (SDL inside only).
#pragma once

#include <string>

#include "host/common/screen_fit.h"
#include "host/sdl/window_settings.h"
#include "platform/machine/display.h"
#include "platform/machine/frame_update.h"

namespace host::sdl {

struct WindowSettings {
  int scale = 0;  // 0: as remembered, or fit the desktop
  bool fullscreen = false;
  bool square_pixels = false;
  // The GPU renderer (textures, a GL context) instead of scaling on the CPU
  // into the window's own pixels.
  bool gpu = false;
  host::RememberedWindow remembered;  // as the player left the window last time
};

// Initialises SDL's video and opens the window; false with error set when it cannot.
bool OpenWindow(const WindowSettings& settings, std::string& error);
void CloseWindow();  // also shuts SDL down (only what it can when the display is gone)
void HideWindow();

// Before OpenWindow: on an X display, lost() runs when the connection to the
// display server is lost (the server killed, a logout), from inside whichever
// SDL call found it; it must not return. From then on nothing is sent to the display.
void WatchDisplay(void (*lost)());
// The title bar's text (UTF-8).
void SetWindowTitle(const std::string& title);
// The progress line (UTF-8), shown in full screen in the margin left of the
// picture when the screen is wider than the picture (never over it).
void SetMarginLine(const std::string& line);

// Shows a frame of which rows changed since the last one shown (all of
// them for a new frame size; recoloured: only its palette changed); Redraw
// draws the last one again (the window was resized or uncovered). The frame
// must stay alive until the next Present.
void Present(const platform::Frame& frame, platform::RowSpan changed, bool recoloured = false);
void Redraw();

void ToggleFullscreen();

// The window as it opened, and as it is now (its size out of full screen).
host::WindowChoice WindowOpened();
host::WindowChoice WindowNow();

// The display's refresh interval.
long long RefreshIntervalUs();

// The picture's rectangle in window coordinates (as the pointer's events
// give them) for a mode picture of width x height.
host::Rect PictureInWindow(int width, int height);

// Whether the pointer is over the window, and moving it there.
bool HasMouseFocus();
void WarpPointer(int x, int y);

// The host pointer: hidden over the picture unless the driver shows its own.
void ShowPointer(bool shown);

}  // namespace host::sdl
