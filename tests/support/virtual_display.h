// A virtual X server for the window tests and benchmarks: started once per suite, the program's window found on it by its title.
#pragma once

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/spawn.h"

namespace test_support {

// Patience, not a measurement: the machine may be busy. No window test
// asserts a wall-clock duration or rate; they wait up to this long for what must come.
inline constexpr auto kWindowPatience = std::chrono::seconds(30);

inline bool OnPath(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

struct VirtualDisplay {
  pid_t server = -1;
  Display* display = nullptr;  // the tests' own connection, for looking at and sending to windows
  std::string name;            // ":N", for the programs' DISPLAY
};

// Xvfb with one screen of the given size ("1600x1200x24"); no display when Xvfb is missing.
inline VirtualDisplay StartVirtualDisplay(const std::string& screen, const std::string& tag) {
  VirtualDisplay v;
  if (!OnPath("Xvfb")) {
    return v;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    return v;
  }
  const std::filesystem::path log =
      std::filesystem::temp_directory_path() / ("tavelon_xvfb_" + tag + "_" + std::to_string(getpid()) + ".log");
  // The server writes its display number to descriptor 3 once it accepts connections.
  v.server = test_support::Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, {}, log, log,
                                 fds[1]);
  close(fds[1]);
  std::string number;
  char c = 0;
  while (v.server > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
    number += c;
  }
  close(fds[0]);
  if (!number.empty()) {
    v.name = ":" + number;
    v.display = XOpenDisplay(v.name.c_str());
    // A window that has just gone (its process ended) must not end the tests.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  return v;
}

inline void StopVirtualDisplay(VirtualDisplay& v) {
  if (v.display != nullptr) {
    XCloseDisplay(v.display);
    v.display = nullptr;
  }
  if (v.server > 0) {
    kill(v.server, SIGTERM);
    waitpid(v.server, nullptr, 0);
    v.server = -1;
  }
}

// The program's window, shown and titled TAVELON (and a game's line); the newest when there are
// two. Looked for at least once, then until patience runs out; 0 when none came.
inline Window FindProgramWindow(Display* display,
                                std::chrono::milliseconds patience = std::chrono::milliseconds(kWindowPatience)) {
  const auto end = std::chrono::steady_clock::now() + patience;
  do {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
      // The newest window is the last, on top.
      for (unsigned i = count; i-- > 0 && found == 0;) {
        char* name = nullptr;
        XWindowAttributes a{};
        XGetWindowAttributes(display, children[i], &a);
        if (a.map_state == IsViewable && XFetchName(display, children[i], &name) != 0 && name != nullptr) {
          // "TAVELON", or with the game's line after it (a resumed game shows it at once).
          const std::string title = name;
          found = title == "TAVELON" || title.rfind("TAVELON - ", 0) == 0 ? children[i] : 0;
          XFree(name);
        }
      }
      if (children != nullptr) XFree(children);
    }
    if (found != 0) return found;
    std::this_thread::sleep_for(std::min(std::chrono::milliseconds(50), patience));
  } while (std::chrono::steady_clock::now() < end);
  return 0;
}

}  // namespace test_support
