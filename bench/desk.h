// A virtual X server for the window benchmarks: the server, the game's window found by its title, keys sent to it, a process's CPU time.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/spawn.h"

namespace bench_support {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int displayfd_write = -1) {
  return test_support::Spawn(argv, env, "/dev/null", "/dev/null", displayfd_write);
}

inline void Stop(pid_t pid) {
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // Its window goes when the server notices: let it, before the next one is looked for.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
}

// CPU seconds (user + system, all threads) the process has used.
inline double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string f;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::stoull(f);
    if (i == 15) stime = std::stoull(f);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A virtual X server for the whole run and the window under test.
struct Desk {
  pid_t server = -1;
  Display* display = nullptr;
  std::string name;
  fs::path dir = fs::temp_directory_path() / ("tavelon_wbench_" + std::to_string(getpid()));

  bool Open() {
    if (display != nullptr) return true;
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return false;
    int fds[2];
    if (pipe(fds) != 0) return false;
    server = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1600x1200x24", "-nolisten", "tcp"}, {}, fds[1]);
    close(fds[1]);
    std::string number;
    char c = 0;
    while (server > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    name = ":" + number;
    display = XOpenDisplay(name.c_str());
    // A window that has just gone (its process ended) must not end this one.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    fs::create_directories(dir);
    return display != nullptr;
  }

  ~Desk() {
    if (display != nullptr) XCloseDisplay(display);
    Stop(server);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // The game's window once it is viewable; 0 when none came within patience.
  Window FindWindow(std::chrono::milliseconds patience = std::chrono::seconds(30)) {
    const auto end = Clock::now() + patience;
    do {
      Window root = 0, parent = 0, *children = nullptr;
      unsigned count = 0;
      Window found = 0;
      if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && found == 0; ++i) {
          char* title = nullptr;
          XWindowAttributes a{};
          XGetWindowAttributes(display, children[i], &a);
          if (a.map_state == IsViewable && XFetchName(display, children[i], &title) != 0 && title != nullptr) {
            if (std::string(title) == "TAVELON") found = children[i];
            XFree(title);
          }
        }
        if (children != nullptr) XFree(children);
      }
      if (found != 0) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long>(50, patience.count())));
    } while (Clock::now() < end);
    return 0;
  }

  pid_t Launch(const std::string& binary, const std::vector<std::string>& args) {
    std::vector<std::string> argv{binary, "--dir", dir.string(), "--scale", "2"};
    argv.insert(argv.end(), args.begin(), args.end());
    return Spawn(argv, {"DISPLAY=" + name, "SDL_AUDIODRIVER=dummy"});
  }

  unsigned long Pixel(Window w, int x, int y) {
    XImage* image = XGetImage(display, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
  }

  // A key press and release sent to the window, as the X server delivers typed keys.
  void Type(Window w, KeySym sym) {
    XKeyEvent e{};
    e.display = display;
    e.window = w;
    e.root = DefaultRootWindow(display);
    e.time = CurrentTime;
    e.same_screen = True;
    e.keycode = XKeysymToKeycode(display, sym);
    e.type = KeyPress;
    XSendEvent(display, w, True, KeyPressMask, reinterpret_cast<XEvent*>(&e));
    e.type = KeyRelease;
    XSendEvent(display, w, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
    XFlush(display);
  }
};

inline Desk& TheDesk() {
  static Desk desk;
  return desk;
}

}  // namespace bench_support
