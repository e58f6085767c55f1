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
#include "support/temp_dir.h"
#include "support/virtual_display.h"

namespace bench_support {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  return test_support::Spawn(argv, env, "/dev/null", "/dev/null");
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
  test_support::VirtualDisplay x_server;
  test_support::TempDir game_dir{"wbench"};
  const fs::path dir = game_dir.path;

  bool Open() {
    if (x_server.display == nullptr) {
      x_server = test_support::StartVirtualDisplay("1600x1200x24", "bench");
    }
    return x_server.display != nullptr;
  }

  ~Desk() { test_support::StopVirtualDisplay(x_server); }

  // The game's window once it is viewable; 0 when none came within patience.
  Window FindWindow(std::chrono::milliseconds patience = test_support::kWindowPatience) {
    return test_support::FindProgramWindow(x_server.display, patience);
  }

  pid_t Launch(const std::string& binary, const std::vector<std::string>& args) {
    std::vector<std::string> argv{binary, "--dir", dir.string(), "--scale", "2"};
    argv.insert(argv.end(), args.begin(), args.end());
    return Spawn(argv, {"DISPLAY=" + x_server.name, "SDL_AUDIODRIVER=dummy"});
  }

  unsigned long Pixel(Window w, int x, int y) {
    XImage* image = XGetImage(x_server.display, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
  }

  // A key press and release sent to the window, as the X server delivers typed keys.
  void Type(Window w, KeySym sym) {
    XKeyEvent e{};
    e.display = x_server.display;
    e.window = w;
    e.root = DefaultRootWindow(x_server.display);
    e.time = CurrentTime;
    e.same_screen = True;
    e.keycode = XKeysymToKeycode(x_server.display, sym);
    e.type = KeyPress;
    XSendEvent(x_server.display, w, True, KeyPressMask, reinterpret_cast<XEvent*>(&e));
    e.type = KeyRelease;
    XSendEvent(x_server.display, w, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
    XFlush(x_server.display);
  }
};

inline Desk& TheDesk() {
  static Desk desk;
  return desk;
}

}  // namespace bench_support
