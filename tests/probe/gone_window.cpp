// A probe's message to an X window that has gone, answered by the server with an error.
#include "gone_window.h"

#ifdef TAVELON_HAVE_X11
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "support/virtual_display.h"
#endif

namespace test_support {

#ifdef TAVELON_HAVE_X11
namespace {

// A message to a window just destroyed, and the server's answer awaited: the error, through the process's handler.
void SendToAGoneWindow(Display* display) {
  const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(display, gone);
  XEvent e;
  std::memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = gone;
  e.xclient.message_type = XInternAtom(display, "TAVELON_TEST", False);
  e.xclient.format = 32;
  XSendEvent(display, gone, False, NoEventMask, &e);
  XSync(display, False);
}

void WhileTheWindowShows() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  // Once the program's window shows, its error handler is the one in place.
  if (FindProgramWindow(display) != 0) {
    SendToAGoneWindow(display);
    std::fputs("sent to a gone window while the window shows\n", stderr);
  }
  XCloseDisplay(display);
}

// After the program has closed its window and SDL its connections.
void AfterTheWindowClosed() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  SendToAGoneWindow(display);
  std::fputs("sent to a gone window after the window closed\n", stderr);
  XCloseDisplay(display);
}

}  // namespace

void StartGoneWindowMessage() {
  const char* on = std::getenv("TAVELON_TEST_GONE_WINDOW");
  if (on == nullptr || std::strcmp(on, "1") != 0) return;
  std::atexit(AfterTheWindowClosed);
  std::thread(WhileTheWindowShows).detach();
}
#else
void StartGoneWindowMessage() {}
#endif

}  // namespace test_support
