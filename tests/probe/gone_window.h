// A probe's message to an X window that has gone, as the window library's own event wake-up may send one when a
// program ends at once on an event.
#pragma once

namespace test_support {

// With TAVELON_TEST_GONE_WINDOW=1 in the environment, the probe sends a
// message to a window of its own that it has just destroyed, and waits for
// the server's answer, the error: from a thread once the program's window
// shows on $DISPLAY, and again as the process ends, after the window and SDL's
// connections have closed. Each time the process's X error handler has let
// the error pass, it says so on the standard error ("sent to a gone window
// while the window shows", "... after the window closed"). Without the
// variable (or without X) nothing happens.
void StartGoneWindowMessage();

}  // namespace test_support
