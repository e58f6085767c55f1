// The time to resume a 30-minute run: its journal made by a headless run of games played with the pointer, then replayed by --resume as the window replays it.
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr long long kRunMs = 30LL * 60 * 1000;

std::string CardAt(int i) {
  return std::to_string(24 + 88 * (i % 4) + 32) + " " + std::to_string(83 + 83 * (i / 4) - 32);
}

// Games of pairs played as a player would: the pointer moved to each card at 60 moves a second, a click, a
// moment's thought; each game given up after fourteen cards (it cannot be won by then). Enough of them for kRunMs of emulated time.
std::string ThirtyMinutes() {
  std::string s = "key enter\nwait 2500\nidle\nkey space\nidle\nkey 1\nidle 60000\n";
  long long ms = 3000;
  int x = 320, y = 170;
  while (ms < kRunMs * 11 / 10) {
    s += "key 1\nidle 60000\n";
    ms += 2500;
    for (int card = 0; card < 14 && ms < kRunMs; ++card) {
      const int tx = 24 + 88 * (card % 4) + 32, ty = 83 + 83 * (card / 4) - 32;
      for (int step = 1; step <= 20; ++step) {
        s += "mouse " + std::to_string(x + (tx - x) * step / 20) + " " + std::to_string(y + (ty - y) * step / 20) +
             "\nwait 16\n";
      }
      x = tx;
      y = ty;
      s += "click " + CardAt(card) + "\nidle 60000\nwait 1500\n";
      ms += 20 * 16 + 1500 + 1800;  // the moves, the thought, the card turned (and back)
    }
    // Given up; the revealed board's key, then the submenu again.
    s += "key esc\nidle 60000\nkey enter\nidle 60000\nkey enter\nidle 60000\n";
    ms += 3000;
  }
  // A game in progress when the run is left: the journal offers it.
  s += "key 1\nidle 60000\nclick " + CardAt(0) + "\nidle 60000\nclick " + CardAt(1) + "\nidle 60000\n";
  return s;
}

std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("tavelon_resume_" + std::to_string(getpid()));
  fs::create_directories(dir / "game");
  const fs::path data = fs::path(TAVELON_BINARY).parent_path() / "data";
  for (const auto& entry : fs::directory_iterator(data)) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), dir / "game" / entry.path().filename());
  }
  const fs::path script = dir / "thirty.txt", made = dir / "made.txt", journal = dir / "journal.txt";
  std::ofstream(script) << ThirtyMinutes() << "time\n";
  const std::string binary = Quote(TAVELON_BINARY);
  const auto t0 = Clock::now();
  const std::string answers =
      Run(binary + " --headless --dir " + Quote(dir / "game") + " --clock 10:11:12.13 --journal " + Quote(made) +
          " < " + Quote(script) + " 2>/dev/null");
  const double make_s = std::chrono::duration<double>(Clock::now() - t0).count();
  const auto last = answers.rfind("ok ");
  const long long emulated_ms = last == std::string::npos ? 0 : std::atoll(answers.c_str() + last + 3);
  // The window checks the video memory at a card turned, a change of mode and a second of changing picture,
  // not at each command as a headless journal does: its journal keeps one check in fifty.
  std::ifstream in(made);
  std::ostringstream window;
  int checks = 0, lines = 0;
  for (std::string line; std::getline(in, line);) {
    ++lines;
    if (line.rfind("check ", 0) == 0 && ++checks % 50 != 0) continue;
    window << line << '\n';
  }
  const std::string text = window.str();
  std::vector<double> trials;
  std::string end;
  for (int i = 0; i < 5; ++i) {
    std::ofstream(journal, std::ios::trunc) << text;
    const auto start = Clock::now();
    end = Run("echo time | " + binary + " --headless --resume --journal " + Quote(journal) + " 2>&1");
    trials.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(trials.begin(), trials.end());
  std::printf(
      "resume: a run of %.1f emulated minutes (%d journal lines, %zu bytes as the window keeps it; made in %.2f s)\n",
      static_cast<double>(emulated_ms) / 60000.0, lines, text.size(), make_s);
  std::printf("resume: replayed and going on in %.3f s (median of 5, fastest %.3f s); its time then: %s", trials[2],
              trials[0], end.c_str());
  if (const char* keep = std::getenv("TAVELON_RESUME_JOURNAL")) {
    fs::copy_file(journal, keep, fs::copy_options::overwrite_existing);  // for the page's figure
  }
  fs::remove_all(dir);
  return 0;
}
