// Files the game shares with other runs and programs: user libraries created together, locks held by others or refused, results files that fail to read or hold something else.
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stddef.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "support/area_skip.h"
#include "support/named_cases.h"
#include "support/spawn.h"
#ifdef TAVELON_WINDOW_TESTS
#include "support/virtual_display.h"
#endif

namespace {

using test_support::PrintTo;

namespace fs = std::filesystem;
using e2e::RunResult;
using e2e::TempDir;

// Patience, not a measurement: how long a test waits for what must come on a busy machine.
constexpr auto kPatience = std::chrono::seconds(90);

template <typename Condition>
bool WaitFor(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// How a background run is started.
struct Launch {
  std::vector<std::string> args;    // after --headless
  std::vector<std::string> env;     // NAME=VALUE, added to the tests' own
  fs::path script;                  // stdin; empty: a pipe the test writes
  bool refuse_locks = false;        // every flock fails with ENOLCK, as on a file system without locks
  bool block_stop_signals = false;  // started with SIGTERM, SIGHUP and SIGINT blocked
};

struct Started {
  pid_t pid = -1;
  int input = -1;  // the write end of stdin's pipe, when there is one
  fs::path out, err;
};

// Makes the flock system call fail with ENOLCK in this process and what it executes.
bool RefuseLocks() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_flock, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOLCK & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

Started Start(const Launch& l, const fs::path& io, const std::string& tag) {
  Started s;
  s.out = io / (tag + ".out");
  s.err = io / (tag + ".err");
  int pipe_fds[2] = {-1, -1};
  if (l.script.empty() && pipe(pipe_fds) != 0) return s;
  std::vector<std::string> argv = {TAVELON_BINARY, "--headless"};
  argv.insert(argv.end(), l.args.begin(), l.args.end());
  // Blocked before the fork, so that the child has them blocked from its first moment.
  sigset_t stops, before;
  sigemptyset(&stops);
  for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&stops, signal_number);
  if (l.block_stop_signals) pthread_sigmask(SIG_BLOCK, &stops, &before);
  s.pid = fork();
  if (s.pid != 0 && l.block_stop_signals) pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (s.pid == 0) {
    const int in = l.script.empty() ? pipe_fds[0] : open(l.script.c_str(), O_RDONLY);
    const int out = open(s.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(s.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    if (pipe_fds[1] >= 0) close(pipe_fds[1]);
    for (const std::string& e : l.env) putenv(const_cast<char*>(e.c_str()));
    if (l.refuse_locks && !RefuseLocks()) _exit(125);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  if (pipe_fds[0] >= 0) {
    close(pipe_fds[0]);
    s.input = pipe_fds[1];
  }
  return s;
}

void Send(const Started& s, const std::string& text) {
  ASSERT_EQ(write(s.input, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// The run's status once it has ended within the patience (128 + a signal that ended it); none if it did not.
std::optional<int> Ended(const Started& s) {
  std::optional<int> status;
  WaitFor([&] {
    int raw = 0;
    if (waitpid(s.pid, &raw, WNOHANG) != s.pid) return false;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return true;
  });
  if (!status) {
    kill(s.pid, SIGKILL);
    waitpid(s.pid, nullptr, 0);
  }
  if (s.input >= 0) close(s.input);
  return status;
}

RunResult Finish(const Started& s) {
  RunResult r;
  r.status = Ended(s).value_or(-1);
  std::istringstream lines(e2e::ReadAll(s.out));
  for (std::string line; std::getline(lines, line);) r.out.push_back(line);
  r.err = e2e::ReadAll(s.err);
  return r;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The game's bundled files in a directory of their own, and the sample icons.
fs::path GameDirectory(const fs::path& dir) {
  fs::create_directories(dir);
  for (const auto& entry : fs::directory_iterator(e2e::BundledData())) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), dir / entry.path().filename());
  }
  return dir;
}

fs::path SampleIcons(const fs::path& dir) {
  fs::create_directories(dir);
  for (const auto& entry : fs::directory_iterator(fs::path(TAVELON_SOURCE_DIR) / "data" / "samples")) {
    fs::copy_file(entry.path(), dir / entry.path().filename());
  }
  return dir;
}

// An exclusive lock this test holds on a file or directory, as another run stopped in the middle of a write would.
struct HeldLock {
  explicit HeldLock(const fs::path& path) : fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    held = fd >= 0 && flock(fd, LOCK_EX) == 0;
  }
  ~HeldLock() { Release(); }
  void Release() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  int fd = -1;
  bool held = false;
};

// From a fresh run to the main menu, then game 1.1 with one card turned up,
// abandoned, and the two keys that bring the submenu back.
std::string AbandonedGame() {
  return "key 1\nidle 60000\nkey 1\nidle 60000\nclick 56 51\nidle 60000\nkey esc\nidle 60000\nkey enter\nidle 60000\n"
         "key enter\nidle 60000\n";
}

constexpr std::size_t kRecord = 512;

// ---- TAVELON.USR made by importers started together ---------------------------

struct CreatorsCase {
  const char* name;
  int importers;
  int trials;
};

class ImportersCreatingTheLibrary : public ::testing::TestWithParam<CreatorsCase> {};

// On a directory without TAVELON.USR, importers started together each add
// every record a solo run adds: no record lost to one that emptied the file
// another had just made, no "Pb. creation" for a name that appeared meanwhile.
TEST_P(ImportersCreatingTheLibrary, EachAddsWhatOneAddsAlone) {
  const CreatorsCase& c = GetParam();
  const TempDir io;
  Launch l;
  l.script = io.Write("import.txt", "wait 20000\nkey esc\nwait 5000\n");
  l.args = {"--dir", SampleIcons(io.path / "solo").string(), "!ICO"};
  const RunResult solo = Finish(Start(l, io.path, "solo"));
  ASSERT_EQ(solo.status, 0) << solo.err;
  const std::string alone = e2e::ReadAll(io.path / "solo" / "TAVELON.USR");
  ASSERT_GE(alone.size(), 100 * kRecord);
  int short_trials = 0;
  for (int trial = 0; trial < c.trials; ++trial) {
    const fs::path dir = SampleIcons(io.path / ("t" + std::to_string(trial)));
    Launch together_l;
    together_l.args = {"--dir", dir.string(), "!ICO"};
    std::vector<Started> runs;
    for (int i = 0; i < c.importers; ++i) runs.push_back(Start(together_l, io.path, "i" + std::to_string(i)));
    // Each run is ready and waits for its commands: the imports then start at one moment.
    const std::string commands = "wait 20000\nkey esc\nwait 5000\n";
    for (Started& s : runs) {
      Send(s, commands);
    }
    for (Started& s : runs) {
      close(s.input);
      s.input = -1;
    }
    for (const Started& s : runs) {
      const RunResult r = Finish(s);
      EXPECT_EQ(r.status, 0) << "trial " << trial << ": " << r.err;
    }
    const std::string together = e2e::ReadAll(dir / "TAVELON.USR");
    if (together.size() != c.importers * alone.size()) ++short_trials;
    // The same records, in any order.
    std::map<std::string, int> records;
    for (std::size_t at = 0; at + kRecord <= alone.size(); at += kRecord)
      records[alone.substr(at, kRecord)] += c.importers;
    for (std::size_t at = 0; at + kRecord <= together.size(); at += kRecord) --records[together.substr(at, kRecord)];
    EXPECT_TRUE(std::all_of(records.begin(), records.end(), [](const auto& r) { return r.second == 0; }))
        << "trial " << trial;
  }
  EXPECT_EQ(short_trials, 0) << "of " << c.trials << " trials";
}

INSTANTIATE_TEST_SUITE_P(SharedFiles, ImportersCreatingTheLibrary,
                         ::testing::Values(CreatorsCase{"Two", 2, 100}, CreatorsCase{"Sixteen", 16, 20}),
                         test_support::CaseNames());

// ---- Locks another process holds ---------------------------------------------------

struct HeldCase {
  const char* name;
  bool first_run;  // the game directory's filling at a first start, or an import's append
  int signal_number;
};

class LockHeldElsewhere : public ::testing::TestWithParam<HeldCase> {};

// With the lock held by a process that does not let it go, the run says what
// it waits for, and a stop signal ends it through its exit chain at once.
TEST_P(LockHeldElsewhere, TheWaitIsSaidAndAStopEndsIt) {
  const HeldCase& c = GetParam();
  const TempDir io;
  Launch l;
  fs::path locked, written;
  if (c.first_run) {
    const fs::path home = io.path / "home";
    locked = home / "tavelon";
    fs::create_directories(locked);
    written = locked;
    l.env = {"XDG_DATA_HOME=" + home.string()};
  } else {
    const fs::path dir = SampleIcons(io.path / "dir");
    std::ofstream(dir / "TAVELON.USR", std::ios::binary) << std::string(3 * kRecord, 'u');
    locked = dir;
    written = dir / "TAVELON.USR";
    l.args = {"--dir", dir.string(), "!ICO"};
  }
  HeldLock hold(locked);
  ASSERT_TRUE(hold.held);
  const Started s = Start(l, io.path, "run");
  Send(s, "wait 36000000\n");
  const std::string said = "tavelon: waiting for another TAVELON run that is writing " + written.string() + "\n";
  EXPECT_TRUE(WaitFor([&] { return e2e::ReadAll(s.err).find(said) != std::string::npos; })) << e2e::ReadAll(s.err);
  kill(s.pid, c.signal_number);
  const RunResult r = Finish(s);
  EXPECT_EQ(r.status, 0) << "the run did not end on the signal: " << r.err;
  EXPECT_EQ(Count(r.err, said), 1u) << r.err;
  if (!c.first_run) {
    // The import's exit chain ran: its farewell, and nothing written without the lock.
    EXPECT_EQ(r.out, std::vector<std::string>{"exited 0"});
    EXPECT_NE(r.err.find("Thanks for playing TAVELON"), std::string::npos) << r.err;
    EXPECT_EQ(fs::file_size(written), 3 * kRecord);
  }
}

INSTANTIATE_TEST_SUITE_P(SharedFiles, LockHeldElsewhere,
                         ::testing::Values(HeldCase{"ImportTerm", false, SIGTERM},
                                           HeldCase{"ImportHangUp", false, SIGHUP},
                                           HeldCase{"ImportInterrupt", false, SIGINT},
                                           HeldCase{"FirstRunTerm", true, SIGTERM}),
                         test_support::CaseNames());

// A game directory with every file in place is not waited for: a run starts
// and plays while another (stopped in the middle of an append, say) holds its lock.
TEST(SharedFiles, ACompleteGameDirectoryIsNotWaitedFor) {
  const TempDir io;
  const fs::path home = io.path / "home";
  Launch l;
  l.env = {"XDG_DATA_HOME=" + home.string()};
  l.script = io.Write("quit.txt", "quit\n");
  ASSERT_EQ(Finish(Start(l, io.path, "first")).status, 124);
  ASSERT_TRUE(fs::exists(home / "tavelon" / "TAVELON.LIB"));
  HeldLock hold(home / "tavelon");
  ASSERT_TRUE(hold.held);
  l.script = io.Write("menu.txt", e2e::ToMainMenu() + "quit\n");
  const RunResult r = Finish(Start(l, io.path, "second"));
  EXPECT_EQ(r.status, 124) << r.err;
  EXPECT_EQ(r.out.size(), 6u);
  EXPECT_EQ(r.err.find("waiting for another"), std::string::npos) << r.err;
}

// Once the other process lets go, the waiting import goes on and adds its records.
TEST(SharedFiles, AnImportGoesOnWhenTheLockIsLetGo) {
  const TempDir io;
  const fs::path dir = SampleIcons(io.path / "dir");
  std::ofstream(dir / "TAVELON.USR", std::ios::binary) << std::string(3 * kRecord, 'u');
  HeldLock hold(dir);
  ASSERT_TRUE(hold.held);
  Launch l;
  l.args = {"--dir", dir.string(), "!ICO"};
  const Started s = Start(l, io.path, "run");
  Send(s, "wait 5000\nkey esc\nwait 5000\n");
  EXPECT_TRUE(WaitFor([&] { return e2e::ReadAll(s.err).find("waiting for another") != std::string::npos; }));
  hold.Release();
  close(s.input);
  Started ended = s;
  ended.input = -1;
  const RunResult r = Finish(ended);
  EXPECT_EQ(r.out, (std::vector<std::string>{"ok", "ok", "exited 0"})) << r.err;
  EXPECT_GT(fs::file_size(dir / "TAVELON.USR"), 3 * kRecord + 20 * kRecord);
  EXPECT_EQ(fs::file_size(dir / "TAVELON.USR") % kRecord, 0u);
}

// A results file another program holds locked never holds up the game: the
// run answers on, keeps the game in memory, and writes it with the next game
// once the file is free; one still locked at the end is given up, said.
TEST(SharedFiles, ALockedResultsFileNeverHoldsTheGame) {
  const TempDir io;
  const fs::path dir = GameDirectory(io.path / "dir");
  const fs::path results = io.path / "results.tsv";
  std::ofstream(results, std::ios::binary).close();
  auto hold = std::make_unique<HeldLock>(results);
  ASSERT_TRUE(hold->held);
  Launch l;
  l.args = {"--dir", dir.string(), "--results", results.string()};
  const Started s = Start(l, io.path, "run");
  // Every command answered: the game ended and the run went on.
  const std::string first = e2e::ToMainMenu() + AbandonedGame() + "time\n";
  Send(s, first);
  ASSERT_TRUE(WaitFor([&] { return Count(e2e::ReadAll(s.out), "\n") == Count(first, "\n"); })) << e2e::ReadAll(s.out);
  EXPECT_EQ(fs::file_size(results), 0u);
  hold.reset();
  const std::string second = "key r\nidle 60000\n" + AbandonedGame() + "time\n";
  Send(s, second);
  ASSERT_TRUE(WaitFor([&] { return Count(e2e::ReadAll(s.out), "\n") == Count(first + second, "\n"); }))
      << e2e::ReadAll(s.out);
  EXPECT_EQ(Count(e2e::ReadAll(results), "\tabandoned\t"), 2u) << e2e::ReadAll(results);
  // A third game while the file is locked again: given up at the end, with a word.
  hold = std::make_unique<HeldLock>(results);
  Send(s, "key r\nidle 60000\n" + AbandonedGame() + "quit\n");
  const RunResult r = Finish(s);
  EXPECT_NE(r.err.find("1 game not added to " + results.string()), std::string::npos) << r.err;
  EXPECT_EQ(Count(e2e::ReadAll(results), "\tabandoned\t"), 2u);
}

// ---- Locks refused --------------------------------------------------------------

// Where the file system refuses locks (flock fails with ENOLCK), the games,
// the import and the first run's filling go on without them, said once.
TEST(SharedFiles, WithoutLocksEverythingIsWrittenAndThatIsSaidOnce) {
  const TempDir io;
  {
    Launch probe;
    probe.args = {"--version"};
    probe.refuse_locks = true;
    probe.script = io.Write("empty.txt", "");
    const RunResult r = Finish(Start(probe, io.path, "probe"));
    if (r.status == 125) GTEST_SKIP() << "this machine lets no test filter system calls";
  }
  const fs::path home = io.path / "home";
  const fs::path results = io.path / "results.tsv";
  Launch l;
  l.env = {"XDG_DATA_HOME=" + home.string()};
  l.args = {"--results", results.string()};
  l.refuse_locks = true;
  l.script = io.Write("game.txt", e2e::ToMainMenu() + AbandonedGame() + "quit\n");
  const RunResult game = Finish(Start(l, io.path, "game"));
  EXPECT_EQ(Count(e2e::ReadAll(results), "\tabandoned\t"), 1u) << game.err;
  EXPECT_EQ(Count(game.err, "has no file locks"), 1u) << game.err;
  EXPECT_TRUE(fs::exists(home / "tavelon" / "TAVELON.LIB"));

  const fs::path dir = SampleIcons(io.path / "dir");
  l.env = {};
  l.args = {"--dir", dir.string(), "!ICO"};
  l.script = io.Write("import.txt", "wait 5000\nkey esc\nwait 5000\n");
  const RunResult import = Finish(Start(l, io.path, "import"));
  EXPECT_EQ(import.status, 0) << import.err;
  EXPECT_GE(fs::file_size(dir / "TAVELON.USR"), 20 * kRecord);
  EXPECT_EQ(Count(import.err, "has no file locks"), 1u) << import.err;
}

// ---- Results files that fail to read or hold something else ---------------------

// A file that fails to read (a stand-in: /proc/self/mem, an I/O error) is one
// clear line: --stats ends 1, a run goes on without the results, a script ends
// where it could not be read. Never an abort.
TEST(SharedFiles, AReadErrorIsOneLineNeverAnAbort) {
  const TempDir io;
  const fs::path dir = GameDirectory(io.path / "dir");
  const fs::path broken = io.path / "results.tsv";
  fs::create_symlink("/proc/self/mem", broken);

  const RunResult stats = e2e::RunTavelon({"--stats", "--results", broken.string()}, "");
  EXPECT_EQ(stats.status, 1);
  EXPECT_TRUE(stats.out.empty());
  EXPECT_EQ(stats.err, "tavelon: cannot read the results file " + broken.string() + ": Input/output error\n");

  const RunResult run = e2e::RunTavelon({"--dir", dir.string(), "--results", broken.string()},
                                        e2e::ToMainMenu() + AbandonedGame() + "quit\n");
  EXPECT_EQ(run.status, 124) << run.err;
  EXPECT_EQ(run.out.size(), 18u);
  EXPECT_TRUE(std::all_of(run.out.begin(), run.out.end(), [](const std::string& a) { return a.rfind("ok", 0) == 0; }));
  EXPECT_NE(run.err.find("tavelon: cannot read the results file " + broken.string() + " (Input/output error)"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("terminate"), std::string::npos) << run.err;

  const RunResult script = e2e::RunTavelon({"--dir", dir.string(), "--script", "/proc/self/mem"}, "");
  EXPECT_EQ(script.status, 124) << script.err;
  EXPECT_NE(script.err.find("tavelon: cannot read the script /proc/self/mem: Input/output error\n"), std::string::npos)
      << script.err;
  EXPECT_EQ(script.err.find("terminate"), std::string::npos) << script.err;
}

#ifdef TAVELON_WINDOW_TESTS
// The window starts with its results file failing to read, says so in one
// line, and ends on a stop signal as from its close button.
TEST(SharedFiles, TheWindowStartsWhenItsResultsFileFailsToRead) {
  test_support::VirtualDisplay x = test_support::StartVirtualDisplay("1024x768x24", "shared");
  if (x.display == nullptr) TAVELON_SKIP_WHERE_MISSING("no Xvfb here (tools/install_dependencies.sh installs it)");
  const TempDir io;
  const fs::path home = io.path / "home";
  fs::create_directories(home / "tavelon");
  fs::create_symlink("/proc/self/mem", home / "tavelon" / "results.tsv");
  const char* asan = std::getenv("ASAN_OPTIONS");
  const pid_t pid = test_support::Spawn(
      {TAVELON_BINARY, "--dir", GameDirectory(io.path / "dir").string()},
      {"DISPLAY=" + x.name, "XDG_CONFIG_HOME=" + (io.path / "config").string(), "XDG_DATA_HOME=" + home.string(),
       "XDG_STATE_HOME=" + (io.path / "state").string(), "SDL_AUDIODRIVER=dummy",
       std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") + "detect_leaks=0"},
      io.path / "out.txt", io.path / "err.txt");
  ASSERT_GT(pid, 0);
  const Window window = test_support::FindProgramWindow(x.display);
  EXPECT_NE(window, 0u) << e2e::ReadAll(io.path / "err.txt");
  kill(pid, SIGTERM);
  Started s;
  s.pid = pid;
  const std::optional<int> status = Ended(s);
  test_support::StopVirtualDisplay(x);
  EXPECT_EQ(status, 0);
  const std::string err = e2e::ReadAll(io.path / "err.txt");
  EXPECT_NE(err.find("tavelon: cannot read the results file " + (home / "tavelon" / "results.tsv").string() +
                     " (Input/output error); no game is kept this run\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("terminate"), std::string::npos) << err;
}
#endif

struct DataFileCase {
  const char* name;
  const char* file;
};

class ResultsOntoADataFile : public ::testing::TestWithParam<DataFileCase> {};

// --results naming one of the game's own files is refused, and the file is
// left as it was; --stats on it says it is no results file.
TEST_P(ResultsOntoADataFile, IsRefusedAndTheFileKept) {
  const TempDir io;
  const fs::path dir = GameDirectory(io.path / "dir");
  if (std::string(GetParam().file) == "TAVELON.USR") {
    fs::copy_file(dir / "TAVELON.LIB", dir / "TAVELON.USR");
  }
  const fs::path target = dir / GetParam().file;
  const std::string before = e2e::ReadAll(target);
  const RunResult run = e2e::RunTavelon({"--dir", dir.string(), "--results", target.string()},
                                        e2e::ToMainMenu() + AbandonedGame() + "quit\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "tavelon: --results " + target.string() + ": the file holds something else than results\n");
  const RunResult stats = e2e::RunTavelon({"--stats", "--results", target.string()}, "");
  EXPECT_EQ(stats.status, 1);
  EXPECT_EQ(stats.err, "tavelon: " + target.string() + " is not a results file\n");
  EXPECT_TRUE(e2e::ReadAll(target) == before);
}

INSTANTIATE_TEST_SUITE_P(SharedFiles, ResultsOntoADataFile,
                         ::testing::Values(DataFileCase{"Library", "TAVELON.LIB"},
                                           DataFileCase{"TitleIcons", "TAVELON.NDX"},
                                           DataFileCase{"Picture", "TAVELON.PCZ"},
                                           DataFileCase{"GlyphSheets", "TAVELON.PFT"},
                                           DataFileCase{"UserLibrary", "TAVELON.USR"}),
                         test_support::CaseNames());

// An empty file is a results file with no games yet: the game goes in.
TEST(SharedFiles, AnEmptyResultsFileTakesTheGame) {
  const TempDir io;
  const fs::path dir = GameDirectory(io.path / "dir");
  const fs::path results = io.Write("results.tsv", "");
  e2e::RunTavelon({"--dir", dir.string(), "--results", results.string()},
                  e2e::ToMainMenu() + AbandonedGame() + "quit\n");
  EXPECT_EQ(Count(e2e::ReadAll(results), "\tabandoned\t"), 1u);
}

// ---- The results line's language ---------------------------------------------------

struct LanguageCase {
  const char* name;
  std::string first_line;
  const char* recorded;
};

class HostileLanguageLine : public ::testing::TestWithParam<LanguageCase> {};

// Whatever TAVELON.1FO's first line holds, the results line names the
// language the program chose, and --stats counts the game.
TEST_P(HostileLanguageLine, TheLineNamesTheLanguageChosen) {
  const LanguageCase& c = GetParam();
  const TempDir io;
  const fs::path dir = GameDirectory(io.path / "dir");
  std::ofstream(dir / "TAVELON.1FO", std::ios::binary) << c.first_line << "\r\n";
  const fs::path results = io.path / "results.tsv";
  e2e::RunTavelon({"--dir", dir.string(), "--results", results.string()},
                  e2e::ToMainMenu() + AbandonedGame() + "quit\n");
  const std::string text = e2e::ReadAll(results);
  std::vector<std::string> fields;
  std::istringstream cells(text.substr(0, text.find('\n')));
  for (std::string f; std::getline(cells, f, '\t');) fields.push_back(f);
  ASSERT_EQ(fields.size(), 7u) << text;
  EXPECT_EQ(fields[2], c.recorded);
  EXPECT_EQ(Count(text, "\n"), 1u);
  const RunResult stats = e2e::RunTavelon({"--stats", "--results", results.string()}, "");
  ASSERT_EQ(stats.out.size(), 2u);
  const std::string name = "1.1 pairs, identical";
  ASSERT_EQ(stats.out[1].rfind(name, 0), 0u) << stats.out[1];
  std::istringstream row(stats.out[1].substr(name.size()));
  std::string games;
  row >> games;
  EXPECT_EQ(games, "1");
}

INSTANTIATE_TEST_SUITE_P(SharedFiles, HostileLanguageLine,
                         ::testing::Values(LanguageCase{"LowerCase", "en", "FR"},
                                           LanguageCase{"AWord", "ENGLISH", "FR"},
                                           LanguageCase{"ByteOrderMark",
                                                        "\xEF\xBB\xBF"
                                                        "EN",
                                                        "FR"},
                                           LanguageCase{"TabAndMore", "EN\tmore", "FR"},
                                           LanguageCase{"NulByte", std::string("E\0N", 3), "FR"},
                                           LanguageCase{"English", "EN", "EN"}, LanguageCase{"Greek", "GR", "GR"}),
                         test_support::CaseNames());

// ---- Stop signals from the first moment -----------------------------------------------

// A run started with the stop signals blocked (by a launcher) takes one sent
// before it could look: it ends through its exit chain with status 0 rather
// than going on unstoppable.
TEST(SharedFiles, AStopSentBeforeTheRunCouldLookEndsIt) {
  const TempDir io;
  Launch l;
  l.args = {"--dir", GameDirectory(io.path / "dir").string()};
  l.block_stop_signals = true;
  const Started s = Start(l, io.path, "run");
  ASSERT_GT(s.pid, 0);
  kill(s.pid, SIGTERM);
  const std::optional<int> status = Ended(s);
  EXPECT_EQ(status, 0) << "the run did not end on the signal: " << e2e::ReadAll(s.err);
}

// ---- Emulated time ------------------------------------------------------------------

// A directory named TAVELON.LIB is refused in one open, as a missing file is:
// the message comes at the same emulated moment.
TEST(SharedFiles, ADirectoryForTheLibraryIsAsQuickAsAMissingOne) {
  const TempDir io;
  const fs::path missing = GameDirectory(io.path / "missing");
  fs::remove(missing / "TAVELON.LIB");
  const fs::path directory = GameDirectory(io.path / "directory");
  fs::remove(directory / "TAVELON.LIB");
  fs::create_directory(directory / "TAVELON.LIB");
  const RunResult a = e2e::RunTavelon({"--dir", missing.string()}, "idle\nquit\n");
  const RunResult b = e2e::RunTavelon({"--dir", directory.string()}, "idle\nquit\n");
  ASSERT_FALSE(a.out.empty());
  ASSERT_FALSE(b.out.empty());
  EXPECT_EQ(a.out[0], b.out[0]);
  EXPECT_EQ(e2e::MessageLine(e2e::RunTavelon({"--dir", directory.string()}, "idle\nscreen\nquit\n"), 1),
            "Fichier TAVELON.LIB absent !");
}

}  // namespace
