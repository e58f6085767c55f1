// The window back end measured from outside the process under a virtual X server: idle CPU while waiting or polling, key-to-screen latency.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/spawn.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int displayfd_write = -1) {
  return test_support::Spawn(argv, env, "/dev/null", "/dev/null", displayfd_write);
}

void Stop(pid_t pid) {
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // Its window goes when the server notices: let it, before the next one is looked for.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
}

// CPU seconds (user + system, all threads) the process has used.
double CpuSeconds(pid_t pid) {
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

  Window FindWindow() {
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < end) {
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
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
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

Desk& TheDesk() {
  static Desk desk;
  return desk;
}

// Starts the program in a window and gives it the keyboard; -1 (the benchmark skipped) when no window came.
pid_t LaunchFocused(benchmark::State& state, Desk& desk, const std::string& binary, const std::vector<std::string>& args,
                    Window& w) {
  const pid_t pid = desk.Launch(binary, args);
  w = desk.FindWindow();
  if (w == 0) {
    Stop(pid);
    state.SkipWithError("no window");
    return -1;
  }
  XSetInputFocus(desk.display, w, RevertToParent, CurrentTime);
  return pid;
}

// Whole-process CPU of a window that waits: the share of one core over a few seconds.
void IdleCpu(benchmark::State& state, const std::string& binary, const std::vector<std::string>& args) {
  Desk& desk = TheDesk();
  if (!desk.Open()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  for (auto _ : state) {
    Window w = 0;
    const pid_t pid = LaunchFocused(state, desk, binary, args, w);
    if (pid < 0) {
      return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));  // past the start-up
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      state.SkipWithError("the program ended before it waited");
      return;
    }
    const double cpu0 = CpuSeconds(pid);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double cpu = CpuSeconds(pid) - cpu0;
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    Stop(pid);
    state.SetIterationTime(wall);
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
  }
}

// From a key sent to the X server until the window's pixels show its effect.
void KeyToPhoton(benchmark::State& state, const std::vector<std::string>& args) {
  Desk& desk = TheDesk();
  if (!desk.Open()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  for (auto _ : state) {
    Window w = 0;
    const pid_t pid = LaunchFocused(state, desk, PROBE_BINARY, args, w);
    if (pid < 0) {
      return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::mt19937 random(7);
    std::vector<double> ms;
    for (int i = 0; i < 40; ++i) {
      // At a random moment of the program's wait, so that every phase of it is sampled.
      std::this_thread::sleep_for(std::chrono::milliseconds(100 + random() % 100));
      const unsigned long before = desk.Pixel(w, 640, 480);
      const auto t0 = Clock::now();
      desk.Type(w, XK_a);
      while (desk.Pixel(w, 640, 480) == before && Clock::now() - t0 < std::chrono::seconds(2)) {
      }
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    Stop(pid);
    std::sort(ms.begin(), ms.end());
    state.SetIterationTime(ms[ms.size() / 2] / 1000.0);
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    state.counters["max_ms"] = ms.back();
  }
}

// Whole-process CPU while the game's main menu waits and its ring of cards turns: past the start
// picture (Enter) and the title screen (Space), which the menu itself ignores.
void BM_WindowCpuMenuWithItsRing(benchmark::State& state) {
  Desk& desk = TheDesk();
  if (!desk.Open()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  // The bundled data in the desk's game directory for this run only.
  const fs::path data = fs::path(TAVELON_BINARY).parent_path() / "data";
  std::vector<fs::path> copied;
  for (const auto& entry : fs::directory_iterator(data)) {
    if (!entry.is_regular_file()) continue;
    copied.push_back(desk.dir / entry.path().filename());
    fs::copy_file(entry.path(), copied.back(), fs::copy_options::overwrite_existing);
  }
  struct Remove {
    const std::vector<fs::path>& paths;
    ~Remove() {
      std::error_code ec;
      for (const auto& p : paths) fs::remove(p, ec);
    }
  } remove{copied};
  for (auto _ : state) {
    Window w = 0;
    const pid_t pid = LaunchFocused(state, desk, TAVELON_BINARY, {}, w);
    if (pid < 0) {
      return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    desk.Type(w, XK_Return);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    desk.Type(w, XK_space);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      state.SkipWithError("the program ended before the menu");
      return;
    }
    const double cpu0 = CpuSeconds(pid);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double cpu = CpuSeconds(pid) - cpu0;
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    Stop(pid);
    state.SetIterationTime(wall);
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    state.SetLabel("target under 5%");
  }
}

void BM_WindowIdleCpuWaitingForAKey(benchmark::State& state) { IdleCpu(state, PROBE_BINARY, {"FLASH"}); }
void BM_WindowIdleCpuPollingLikeAMenu(benchmark::State& state) { IdleCpu(state, PROBE_BINARY, {"FLASH", "POLL"}); }
void BM_WindowIdleCpuGame(benchmark::State& state) { IdleCpu(state, TAVELON_BINARY, {}); }
void BM_WindowKeyToPhotonWaiting(benchmark::State& state) { KeyToPhoton(state, {"FLASH"}); }
void BM_WindowKeyToPhotonPolling(benchmark::State& state) { KeyToPhoton(state, {"FLASH", "POLL"}); }

BENCHMARK(BM_WindowIdleCpuWaitingForAKey)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WindowIdleCpuPollingLikeAMenu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WindowIdleCpuGame)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WindowCpuMenuWithItsRing)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WindowKeyToPhotonWaiting)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowKeyToPhotonPolling)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
