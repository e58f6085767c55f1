// The soak run: a thousand games in headless virtual time with random clicks and keys, watching the game's memory and its emulated clock.
//
// One game process plays game after game through the automation protocol, as
// a restless player would: a variant from the menus, random clicks on the
// board and random keys, then Escape and the keys that leave the board. The run
// reports the process's peak memory after the first game and at the end, the
// wall time, and any hang: a command that gets no answer in a minute of wall
// time, or emulated time that stops advancing. A run the random input ends
// (a quit key) is started again and counted.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kAnswerTimeoutMs = 60'000;

// The game under the automation protocol, commands in and answers out through pipes.
struct Game {
  pid_t pid = -1;
  int to = -1;
  int from = -1;
  std::string pending;
  bool ended = false;

  bool Start(const std::string& binary, const fs::path& dir) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> argv = {binary, "--headless", "--dir", dir.string()};
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const bool started = posix_spawn(&pid, binary.c_str(), &actions, nullptr, args.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    to = in[1];
    from = out[0];
    ended = false;
    pending.clear();
    return started;
  }

  // Sends a command and reads its answer up to the final line; false when
  // no answer came in time (a hang) or the process went away.
  bool Command(const std::string& command, std::string& final_line) {
    const std::string line = command + "\n";
    if (write(to, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return false;
    while (true) {
      const auto newline = pending.find('\n');
      if (newline != std::string::npos) {
        const std::string answer = pending.substr(0, newline);
        pending.erase(0, newline + 1);
        if (answer.rfind("ok", 0) == 0 || answer.rfind("exited", 0) == 0 || answer.rfind("error", 0) == 0) {
          final_line = answer;
          if (answer.rfind("exited", 0) == 0) ended = true;
          return true;
        }
        continue;
      }
      pollfd p{from, POLLIN, 0};
      if (poll(&p, 1, kAnswerTimeoutMs) <= 0) return false;
      char buffer[4096];
      const ssize_t n = read(from, buffer, sizeof buffer);
      if (n <= 0) return false;
      pending.append(buffer, static_cast<std::size_t>(n));
    }
  }

  void Stop() {
    if (pid <= 0) return;
    close(to);
    close(from);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

// Kilobytes of a /proc/PID/status field (VmHWM: the peak resident size, VmRSS: now).
long StatusKb(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

long long EmulatedMs(Game& game) {
  std::string answer;
  if (!game.Command("time", answer) || answer.rfind("ok ", 0) != 0) return -1;
  return std::stoll(answer.substr(3));
}

// Mouse coordinates of a random point of a random card of the 28-card board.
std::string RandomClick(std::mt19937& random) {
  const int slot = static_cast<int>(random() % 28);
  const int x = 24 + 88 * (slot % 7) + static_cast<int>(random() % 64);
  const int y = 83 + 83 * (slot / 7) - static_cast<int>(random() % 64);
  return "click " + std::to_string(x) + " " + std::to_string(y);
}

// Keys a player presses at random during a game: none of them a menu's hot
// key or a key that leaves the board, so that the soak knows where it is;
// now and then a quit key, which abandons the game or ends the program.
std::string RandomKey(std::mt19937& random) {
  static const std::vector<std::string> kKeys = {"a",   "b",  "s",    "z",         "9",         "f1",
                                                 "tab", "up", "home", "backspace", "ctrl+home", "alt+1"};
  static const std::vector<std::string> kQuit = {"ctrl+x", "alt+q", "ctrl+q"};
  if (random() % 1500 == 0) return "key " + kQuit[random() % kQuit.size()];
  return "key " + kKeys[random() % kKeys.size()];
}

}  // namespace

int main(int argc, char** argv) {
  int games = 1000;
  unsigned seed = 20261224;
  std::string binary = TAVELON_BINARY;
  fs::path data = fs::path(TAVELON_BINARY).parent_path() / "data";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--games") games = std::atoi(argv[i + 1]);
    if (a == "--seed") seed = static_cast<unsigned>(std::atoll(argv[i + 1]));
    if (a == "--binary") binary = argv[i + 1];
  }
  const test_support::TempDir game_dir{"soak"};
  const fs::path& dir = game_dir.path;
  for (const auto& entry : fs::directory_iterator(data)) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), dir / entry.path().filename());
  }

  std::mt19937 random(seed);
  const auto wall_start = std::chrono::steady_clock::now();
  Game game;
  // Each run of the game process: its games and its memory.
  struct Run {
    int games = 0;
    long peak_after_first_kb = -1;
    long peak_end_kb = -1;
    long resident_end_kb = -1;
  };
  std::vector<Run> runs;
  int hangs = 0;
  long long emulated_total_ms = 0;
  long long commands = 0;

  const auto end_run = [&] {
    if (!runs.empty() && game.pid > 0) {
      runs.back().peak_end_kb = StatusKb(game.pid, "VmHWM");
      runs.back().resident_end_kb = StatusKb(game.pid, "VmRSS");
    }
    game.Stop();
  };
  const auto start_run = [&] {
    end_run();
    if (!game.Start(binary, dir)) {
      std::fprintf(stderr, "soak: cannot start %s\n", binary.c_str());
      std::exit(1);
    }
    runs.emplace_back();
    // Past the start picture and the title screen, whichever the build shows.
    std::string answer;
    for (const char* command : {"idle 20000", "key enter", "idle 20000", "key enter", "idle 20000"}) {
      game.Command(command, answer);
    }
  };
  std::vector<std::string> recent;  // the last commands, shown when a run ends (SOAK_VERBOSE)
  const bool verbose = std::getenv("SOAK_VERBOSE") != nullptr;
  const auto send = [&](const std::string& command) {
    std::string answer;
    ++commands;
    if (verbose) {
      recent.push_back(command);
      if (recent.size() > 400) recent.erase(recent.begin());
    }
    if (!game.Command(command, answer)) {
      ++hangs;
      std::fprintf(stderr, "soak: no answer to \"%s\" within %d s: a hang\n", command.c_str(), kAnswerTimeoutMs / 1000);
      start_run();
    }
  };

  start_run();
  bool in_main_menu = true;
  for (int played = 0; played < games; ++played) {
    const long long before = EmulatedMs(game);
    // From the main menu a submenu first; then one of the submenu's variants.
    if (in_main_menu) {
      send("key " + std::to_string(1 + random() % 3));
      send("idle 5000");
      in_main_menu = false;
    }
    send("key " + std::to_string(1 + random() % 3));
    // The deal and the show time: the first pick waits for input. (A click
    // sent at once would reach the menu before the key does.)
    send("idle 10000");
    const int actions = 5 + static_cast<int>(random() % 60);
    for (int a = 0; a < actions && !game.ended; ++a) {
      send(random() % 6 == 0 ? RandomKey(random) : RandomClick(random));
      send("idle 3000");
    }
    // Abandon the game, end the reveal, leave the board; sometimes back to the main menu.
    for (const char* leave : {"key esc", "idle 3000", "key enter", "idle 3000", "key enter", "idle 3000"}) send(leave);
    if (random() % 4 == 0) {
      send("key r");
      send("idle 5000");
      in_main_menu = true;
    }
    const long long after = EmulatedMs(game);
    if (!game.ended && after >= 0 && before >= 0 && after <= before) {
      ++hangs;
      std::fprintf(stderr, "soak: game %d: emulated time stood at %lld ms: a hang\n", played + 1, after);
    }
    if (after > before && before >= 0) emulated_total_ms += after - before;
    Run& run = runs.back();
    if (++run.games == 1) run.peak_after_first_kb = StatusKb(game.pid, "VmHWM");
    if (game.ended) {
      if (verbose) {
        std::fprintf(stderr, "soak: the run ended after:\n");
        for (const std::string& c : recent) std::fprintf(stderr, "%s\n", c.c_str());
        std::fprintf(stderr, "soak: end\n");
        recent.clear();
      }
      start_run();
      in_main_menu = true;
    }
    if ((played + 1) % 100 == 0) {
      std::printf("  %4d games: peak %ld kB, resident %ld kB in run %zu\n", played + 1, StatusKb(game.pid, "VmHWM"),
                  StatusKb(game.pid, "VmRSS"), runs.size());
      std::fflush(stdout);
    }
  }
  end_run();
  const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();

  // The longest run tells whether memory stays flat while games follow one another.
  const Run* longest = &runs.front();
  for (const Run& r : runs) {
    if (r.games > longest->games) longest = &r;
  }
  std::printf("soak: %d games in %zu runs of the game, %lld commands, %.1f s wall, %.0f s emulated\n", games,
              runs.size(), commands, wall_s, static_cast<double>(emulated_total_ms) / 1000.0);
  std::printf(
      "soak: longest run %d games: peak memory %ld kB after its first game, %ld kB at its end "
      "(resident %ld kB)\n",
      longest->games, longest->peak_after_first_kb, longest->peak_end_kb, longest->resident_end_kb);
  std::printf("soak: %d hangs\n", hangs);
  return hangs == 0 ? 0 : 1;
}
