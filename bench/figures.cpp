// The window's and the headless run's figures beside their targets: memory, CPU in the deal, where it goes, launch time, emulated speed.
#include <X11/keysym.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desk.h"

namespace {

namespace fs = std::filesystem;
using bench_support::CpuSeconds;
using bench_support::Desk;
using bench_support::Stop;
using Clock = std::chrono::steady_clock;

constexpr std::array<const char*, 2> kRenderers = {"software", "gpu"};

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// A value of /proc/PID/status in kB (VmHWM, VmRSS), or -1.
long StatusKb(pid_t pid, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
  }
  return -1;
}

int Threads(pid_t pid) {
  std::error_code ec;
  int n = 0;
  for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec);
       !ec && it != fs::directory_iterator(); it.increment(ec)) {
    ++n;
  }
  return n;
}

void CopyGameData(const fs::path& dir) {
  const fs::path data = fs::path(TAVELON_BINARY).parent_path() / "data";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(data, ec)) {
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
  }
}

struct WindowFigures {
  double launch_ms = -1;  // median from the start of the process to its window mapped
  double peak_mb = -1;    // the whole process's peak resident memory, to the end of the deal
  int threads = 0;
  double deal_cpu_percent = -1;   // whole process, during the title deal slowed ten times
  double cycle_cpu_percent = -1;  // whole process, while the start picture's colours cycle, waiting for a key
  std::string profile;            // where that CPU goes
};

// The top symbols of a perf profile of pid over seconds, or why there is none.
std::string Profile(pid_t pid, double seconds, const fs::path& dir) {
  if (std::system("command -v perf >/dev/null 2>&1") != 0) return "    (perf is not installed)\n";
  const fs::path data = dir / "perf.data";
  const std::string record = "timeout -s INT " + std::to_string(seconds) + " perf record -q -o " + data.string() +
                             " -p " + std::to_string(pid) + " >/dev/null 2>&1";
  std::system(record.c_str());
  const std::string report = "perf report -q -i " + data.string() +
                             " --no-children --sort dso,symbol --percent-limit 3 --stdio 2>/dev/null | head -8";
  std::string text;
  if (FILE* p = popen(report.c_str(), "r")) {
    char line[512];
    while (fgets(line, sizeof line, p) != nullptr) text += "    " + std::string(line);
    pclose(p);
  }
  return text.empty() ? "    (no samples: perf may not be allowed here)\n" : text;
}

WindowFigures MeasureWindow(Desk& desk, const std::string& renderer, bool profile) {
  WindowFigures f;
  CopyGameData(desk.dir);
  // Launch: the median of five starts, from the process's start to its first
  // picture on the screen (the test program's blue mode 4 screen: the game
  // itself starts on a black text screen, which cannot be told from no picture).
  std::vector<double> launches;
  for (int i = 0; i < 5; ++i) {
    const auto t0 = Clock::now();
    const pid_t pid = desk.Launch(PROBE_BINARY, {"--renderer", renderer, "MODES"});
    Window w = 0;
    while (Seconds(t0) < 30) {
      // Looked for again each time, until the window shows its first picture.
      w = desk.FindWindow(std::chrono::milliseconds(1));
      if (w != 0 && (desk.Pixel(w, 640, 480) & 0xFFFFFF) != 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double ms = Seconds(t0) * 1000.0;
    Stop(pid);
    if (w == 0) return f;
    launches.push_back(ms);
  }
  std::sort(launches.begin(), launches.end());
  f.launch_ms = launches[launches.size() / 2];

  // The start picture's colour cycle, then past it with Enter to the title
  // deal at a tenth of the speed: it starts when the game screen turns white
  // and lasts about 7.8 s.
  const pid_t pid = desk.Launch(TAVELON_BINARY, {"--renderer", renderer, "--speed", "0.1"});
  const Window w = desk.FindWindow();
  if (w == 0) {
    Stop(pid);
    return f;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  double cpu0 = CpuSeconds(pid);
  auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(3000));
  f.cycle_cpu_percent = 100.0 * (CpuSeconds(pid) - cpu0) / Seconds(t0);
  XSetInputFocus(desk.x_server.display, w, RevertToParent, CurrentTime);
  desk.Type(w, XK_Return);
  const auto typed = Clock::now();
  while ((desk.Pixel(w, 640, 480) & 0xFFFFFF) != 0xFFFFFF && Seconds(typed) < 30) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (Seconds(typed) >= 30) {
    Stop(pid);
    return f;
  }
  const auto start = Clock::now();
  cpu0 = CpuSeconds(pid);
  t0 = Clock::now();
  if (profile) {
    f.profile = Profile(pid, 3.0, desk.dir);
  }
  while (Seconds(start) < 6.5) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  f.deal_cpu_percent = 100.0 * (CpuSeconds(pid) - cpu0) / Seconds(t0);
  f.threads = Threads(pid);
  f.peak_mb = static_cast<double>(StatusKb(pid, "VmHWM")) / 1024.0;
  Stop(pid);
  return f;
}

// The start picture in the default window of a 1920 x 1080 desktop (its
// first window 1280 x 960, the software renderer), calm and period: the
// process's CPU over 5 s three times, then the full-screen changes the X server shows,
// sampled on a grid of the window's picture (a change: more than a quarter
// of the points in new colours since the sample before).
constexpr std::size_t kCpuWindows = 3;

struct FlashFigures {
  double cpu_percent = -1;  // the median of kCpuWindows windows of 5 s
  double cpu_least = -1;
  double cpu_most = -1;
  double changes_per_second = -1;  // over the sampling
  int most_in_a_second = -1;       // the most changes seen within any one second
  double shortest_gap_ms = -1;     // between two changes seen (a sample's time apart at worst)
};

FlashFigures MeasureFlashing(const std::string& flashing) {
  FlashFigures f;
  test_support::VirtualDisplay x = test_support::StartVirtualDisplay("1920x1080x24", "flash");
  if (x.display == nullptr) return f;
  const fs::path dir = fs::temp_directory_path() / ("tavelon_flash_" + std::to_string(getpid()));
  fs::create_directories(dir / "game");
  CopyGameData(dir / "game");
  const pid_t pid = bench_support::Spawn(
      {TAVELON_BINARY, "--dir", (dir / "game").string(), "--flashing", flashing},
      {"DISPLAY=" + x.name, "SDL_AUDIODRIVER=dummy", "XDG_CONFIG_HOME=" + (dir / "config").string(),
       "XDG_DATA_HOME=" + (dir / "data").string(), "XDG_STATE_HOME=" + (dir / "state").string()});
  const Window w = test_support::FindProgramWindow(x.display);
  if (w != 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    // Three windows of 5 s one after another: a moment when the machine is
    // busy elsewhere moves one of them, not the median.
    std::array<double, kCpuWindows> cpu{};
    for (double& percent : cpu) {
      const double cpu0 = CpuSeconds(pid);
      const auto t0 = Clock::now();
      std::this_thread::sleep_for(std::chrono::milliseconds(5000));
      percent = 100.0 * (CpuSeconds(pid) - cpu0) / Seconds(t0);
    }
    std::sort(cpu.begin(), cpu.end());
    f.cpu_percent = cpu[kCpuWindows / 2];
    f.cpu_least = cpu.front();
    f.cpu_most = cpu.back();
    XWindowAttributes a{};
    XGetWindowAttributes(x.display, w, &a);
    std::vector<unsigned long> before;
    std::vector<Clock::time_point> changes;
    const auto s0 = Clock::now();
    while (Seconds(s0) < 5.0 && a.width > 0 && a.height > 0) {
      // One image of the whole window: the server shows it between two frames, never half of each.
      std::vector<unsigned long> grid;
      XImage* image = XGetImage(x.display, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                                AllPlanes, ZPixmap);
      if (image == nullptr) break;
      for (int py = 8; py < a.height; py += 16) {
        for (int px = 8; px < a.width; px += 16) grid.push_back(XGetPixel(image, px, py) & 0xFFFFFF);
      }
      XDestroyImage(image);
      if (!before.empty() && grid.size() == before.size()) {
        std::size_t changed = 0;
        for (std::size_t i = 0; i < grid.size(); ++i) changed += grid[i] != before[i] ? 1 : 0;
        if (changed * 4 > grid.size()) changes.push_back(Clock::now());
      }
      before = std::move(grid);
    }
    f.changes_per_second = static_cast<double>(changes.size()) / Seconds(s0);
    f.most_in_a_second = 0;
    for (std::size_t i = 0, j = 0; j < changes.size(); ++j) {
      while (changes[j] - changes[i] > std::chrono::seconds(1)) ++i;
      f.most_in_a_second = std::max(f.most_in_a_second, static_cast<int>(j - i + 1));
      if (j > 0) {
        const double gap = std::chrono::duration<double, std::milli>(changes[j] - changes[j - 1]).count();
        f.shortest_gap_ms = f.shortest_gap_ms < 0 ? gap : std::min(f.shortest_gap_ms, gap);
      }
    }
  }
  Stop(pid);
  test_support::StopVirtualDisplay(x);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return f;
}

// Emulated time per wall time over the title deal, headless: the deal's 775 ms run by one wait.
double HeadlessRatio() {
  const test_support::TempDir game_dir{"figures"};
  const fs::path& dir = game_dir.path;
  CopyGameData(dir);
  std::vector<double> ratios;
  for (int run = 0; run < 30; ++run) {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) break;
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(to_child[0], 0);
      dup2(from_child[1], 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      close(to_child[1]);
      close(from_child[0]);
      const std::string d = dir.string();
      execl(TAVELON_BINARY, TAVELON_BINARY, "--headless", "--dir", d.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    FILE* out = fdopen(to_child[1], "w");
    FILE* in = fdopen(from_child[0], "r");
    char line[256];
    const auto ask = [&](const char* command) {
      std::fputs(command, out);
      std::fflush(out);
      return std::fgets(line, sizeof line, in) != nullptr ? std::string(line) : std::string();
    };
    // Past the start picture to the start of the deal: the game screen turns white just before it.
    ask("key enter\n");
    for (int step = 0; step < 400 && ask("wait 5\n").rfind("ok", 0) == 0 && ask("pixel 320 175\n") != "ok 15\n";) {
      ++step;
    }
    const long t0 = std::atol(ask("time\n").c_str() + 3);
    const auto wall0 = Clock::now();
    ask("wait 775\n");
    const double wall = Seconds(wall0);
    const long t1 = std::atol(ask("time\n").c_str() + 3);
    ask("quit\n");
    std::fclose(out);
    std::fclose(in);
    waitpid(pid, nullptr, 0);
    if (t1 > t0 && wall > 0) ratios.push_back(static_cast<double>(t1 - t0) / 1000.0 / wall);
  }
  if (ratios.empty()) return -1;
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 2];
}

std::string Figure(double value, const char* format) {
  if (value < 0) return "not measured";
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

int main() {
  std::printf("TAVELON figures (whole process; window under Xvfb at --scale 2, SDL's silent sound driver)\n\n");
  Desk desk;
  std::array<WindowFigures, 2> w{};
  if (desk.Open()) {
    for (std::size_t i = 0; i < kRenderers.size(); ++i) w[i] = MeasureWindow(desk, kRenderers[i], i == 0);
  } else {
    std::printf("(no Xvfb: the window's figures are not measured)\n");
  }
  std::printf("%-58s %-16s %-16s %s\n", "figure", "software", "gpu", "target");
  std::printf("%-58s %-16s %-16s %s\n", "peak memory in a window (MB)", Figure(w[0].peak_mb, "%.1f").c_str(),
              Figure(w[1].peak_mb, "%.1f").c_str(), "under 30");
  std::printf("%-58s %-16s %-16s %s\n", "threads in a window", Figure(w[0].threads, "%.0f").c_str(),
              Figure(w[1].threads, "%.0f").c_str(), "");
  std::printf("%-58s %-16s %-16s %s\n", "CPU during the title deal at --speed 0.1 (% of a core)",
              Figure(w[0].deal_cpu_percent, "%.1f").c_str(), Figure(w[1].deal_cpu_percent, "%.1f").c_str(), "under 5");
  std::printf("%-58s %-16s %-16s %s\n", "CPU while the start picture's colours cycle (% of a core)",
              Figure(w[0].cycle_cpu_percent, "%.1f").c_str(), Figure(w[1].cycle_cpu_percent, "%.1f").c_str(), "");
  std::printf("%-58s %-16s %-16s %s\n", "launch to a visible window and picture (ms, median of 5)",
              Figure(w[0].launch_ms, "%.0f").c_str(), Figure(w[1].launch_ms, "%.0f").c_str(), "under 150");
  const double ratio = HeadlessRatio();
  std::printf("%-58s %-33s %s\n", "headless: emulated time per wall time, title deal", Figure(ratio, "%.0fx").c_str(),
              "at least 1000x");
  const FlashFigures calm = MeasureFlashing("calm");
  const FlashFigures period = MeasureFlashing("period");
  std::printf("\nthe start picture in the default window (1920x1080 desktop, first window 1280x960, software):\n");
  std::printf("%-58s %-16s %-16s %s\n", "figure", "calm", "period", "target");
  // The median, then the least and the most of the windows.
  const auto cpu = [](const FlashFigures& f) {
    return f.cpu_percent < 0 ? Figure(-1, "%.1f")
                             : Figure(f.cpu_percent, "%.1f") + " (" + Figure(f.cpu_least, "%.1f") + "-" +
                                   Figure(f.cpu_most, "%.1f") + ")";
  };
  std::printf("%-58s %-16s %-16s %s\n", "CPU while its colours cycle, 3 x 5 s (% of a core, median)", cpu(calm).c_str(),
              cpu(period).c_str(), "period at most 4");
  std::printf("%-58s %-16s %-16s %s\n", "full-screen changes shown per second (X server, 5 s)",
              Figure(calm.changes_per_second, "%.1f").c_str(), Figure(period.changes_per_second, "%.1f").c_str(),
              "calm at most 1");
  std::printf("%-58s %-16s %-16s %s\n", "most full-screen changes shown in any one second",
              Figure(calm.most_in_a_second, "%.0f").c_str(), Figure(period.most_in_a_second, "%.0f").c_str(),
              "calm 1 (2 when a late sample meets the next), period at least 10");
  std::printf("%-58s %-16s %-16s %s\n", "shortest time between two changes shown (ms)",
              Figure(calm.shortest_gap_ms, "%.0f").c_str(), Figure(period.shortest_gap_ms, "%.0f").c_str(),
              "calm 1000 less a sample's time");
  std::printf("\nwhere the CPU goes during the deal (software path, perf, symbols over 3%%):\n%s",
              w[0].profile.empty() ? "    (not measured)\n" : w[0].profile.c_str());
  return 0;
}
