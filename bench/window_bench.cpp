// The window back end measured from outside the process under a virtual X server: idle CPU while waiting or polling, key-to-screen latency.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "desk.h"

namespace {

namespace fs = std::filesystem;
using bench_support::CpuSeconds;
using bench_support::Desk;
using bench_support::Stop;
using bench_support::TheDesk;
using Clock = std::chrono::steady_clock;

// Starts the program in a window and gives it the keyboard; -1 (the benchmark skipped) when no window came.
pid_t LaunchFocused(benchmark::State& state, Desk& desk, const std::string& binary,
                    const std::vector<std::string>& args, Window& w) {
  const pid_t pid = desk.Launch(binary, args);
  w = desk.FindWindow();
  if (w == 0) {
    Stop(pid);
    state.SkipWithError("no window");
    return -1;
  }
  XSetInputFocus(desk.x_server.display, w, RevertToParent, CurrentTime);
  return pid;
}

// Whole-process CPU of a window that waits, once lead_in has brought the
// program to its wait: the share of one core over ten seconds.
void IdleCpu(benchmark::State& state, const std::string& binary, const std::vector<std::string>& args,
             const std::function<void(Desk&, Window)>& lead_in) {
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
    lead_in(desk, w);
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

void PastTheStartUp(Desk&, Window) { std::this_thread::sleep_for(std::chrono::seconds(3)); }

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
  IdleCpu(state, TAVELON_BINARY, {}, [](Desk& d, Window w) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    d.Type(w, XK_Return);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    d.Type(w, XK_space);
    std::this_thread::sleep_for(std::chrono::seconds(2));
  });
  state.SetLabel("target under 5%");
}

void BM_WindowIdleCpuWaitingForAKey(benchmark::State& state) {
  IdleCpu(state, PROBE_BINARY, {"FLASH"}, PastTheStartUp);
}
void BM_WindowIdleCpuPollingLikeAMenu(benchmark::State& state) {
  IdleCpu(state, PROBE_BINARY, {"FLASH", "POLL"}, PastTheStartUp);
}
void BM_WindowIdleCpuGame(benchmark::State& state) { IdleCpu(state, TAVELON_BINARY, {}, PastTheStartUp); }
void BM_WindowKeyToPhotonWaiting(benchmark::State& state) { KeyToPhoton(state, {"FLASH"}); }
void BM_WindowKeyToPhotonPolling(benchmark::State& state) { KeyToPhoton(state, {"FLASH", "POLL"}); }

BENCHMARK(BM_WindowIdleCpuWaitingForAKey)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WindowIdleCpuPollingLikeAMenu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WindowIdleCpuGame)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WindowCpuMenuWithItsRing)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WindowKeyToPhotonWaiting)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowKeyToPhotonPolling)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
