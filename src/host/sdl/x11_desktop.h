// What SDL does not tell of an X desktop, or does not handle: whether a window manager runs on it, messages to windows already gone.
#pragma once

namespace host::sdl {

// False only on an X display that no window manager serves (a bare X server,
// a kiosk): there nobody obeys a request for full screen, so the window has
// to cover the screen itself. True everywhere else, and when it cannot tell.
bool WindowManagerRuns();

// An X error about a message sent to a window that has gone no longer ends
// the process. SDL wakes its own event wait by a message to its window on a
// second connection, which the server may take after the window was
// destroyed when the program ends at once on an event; Xlib's own handler
// would then end the run with status 1 as SDL closes its connections. Every
// other error still goes to the handler that was there before. Called before
// SDL starts its video (SDL keeps the handler it finds, and puts it back as it
// closes), and again once it has: the second call only acts where the X
// library was not loaded before.
void ForgiveMessagesToGoneWindows();

}  // namespace host::sdl
