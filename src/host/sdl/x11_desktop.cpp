// What SDL does not tell of an X desktop, or does not handle: whether a window manager runs on it, messages to windows already gone.
#include "host/sdl/x11_desktop.h"

#include <SDL.h>

#include <string_view>

#include "host/os/system.h"

#if __has_include(<X11/Xlib.h>)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#define TAVELON_HAVE_XLIB 1
#endif

namespace host::sdl {

#ifdef TAVELON_HAVE_XLIB
namespace {

// Xlib, loaded as SDL loads it (the game links no X library of its own).
struct Xlib {
  void* library = nullptr;
  Display* (*open_display)(const char*) = nullptr;
  int (*close_display)(Display*) = nullptr;
  Window (*default_root_window)(Display*) = nullptr;
  Atom (*intern_atom)(Display*, const char*, Bool) = nullptr;
  int (*get_window_property)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**) = nullptr;
  int (*free)(void*) = nullptr;
};

template <typename F>
bool Load(void* library, const char* name, F& f) {
  f = reinterpret_cast<F>(os::LibraryFunction(library, name));
  return f != nullptr;
}

}  // namespace

bool WindowManagerRuns() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::string_view(driver) != "x11") {
    return true;
  }
  Xlib x;
  x.library = os::OpenLibrary("libX11.so.6", false);
  if (x.library == nullptr) {
    return true;
  }
  bool runs = true;
  if (Load(x.library, "XOpenDisplay", x.open_display) && Load(x.library, "XCloseDisplay", x.close_display) &&
      Load(x.library, "XDefaultRootWindow", x.default_root_window) && Load(x.library, "XInternAtom", x.intern_atom) &&
      Load(x.library, "XGetWindowProperty", x.get_window_property) && Load(x.library, "XFree", x.free)) {
    if (Display* display = x.open_display(nullptr)) {
      // A window manager by today's conventions names its own window on the root.
      const Atom check = x.intern_atom(display, "_NET_SUPPORTING_WM_CHECK", True);
      runs = false;
      if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (x.get_window_property(display, x.default_root_window(display), check, 0, 1, False, XA_WINDOW, &type,
                                  &format, &count, &after, &data) == Success) {
          runs = count == 1;
        }
        if (data != nullptr) {
          x.free(data);
        }
      }
      x.close_display(display);
    }
  }
  os::CloseLibrary(x.library);
  return runs;
}

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
ErrorHandler g_handler_before = nullptr;
bool g_forgiving = false;

int ForgiveGoneWindow(Display* display, XErrorEvent* error) {
  // Nobody is left to read a message to a window that has gone.
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
    return 0;
  }
  return g_handler_before != nullptr ? g_handler_before(display, error) : 0;
}

}  // namespace

void ForgiveMessagesToGoneWindows() {
  if (g_forgiving) {
    return;
  }
  // The X library SDL uses, asked for by name: no build-time tie to X.
  void* x11 = os::OpenLibrary("libX11.so.6", true);
  if (x11 == nullptr) {
    return;
  }
  using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
  if (auto* set = reinterpret_cast<SetErrorHandler>(os::LibraryFunction(x11, "XSetErrorHandler")); set != nullptr) {
    g_handler_before = set(ForgiveGoneWindow);
    g_forgiving = true;
  }
  os::CloseLibrary(x11);
}

#else

bool WindowManagerRuns() { return true; }

void ForgiveMessagesToGoneWindows() {}

#endif

}  // namespace host::sdl
