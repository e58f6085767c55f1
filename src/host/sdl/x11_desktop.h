// What SDL does not tell of an X desktop: whether a window manager runs on it.
#pragma once

namespace host::sdl {

// False only on an X display that no window manager serves (a bare X server,
// a kiosk): there nobody obeys a request for full screen, so the window has
// to cover the screen itself. True everywhere else, and when it cannot tell.
bool WindowManagerRuns();

}  // namespace host::sdl
