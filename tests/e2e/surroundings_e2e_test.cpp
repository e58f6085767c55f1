// What happens around the program: runs started together, links to the game, odd homes, signals, full disks, low memory.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

namespace fs = std::filesystem;
using e2e::RunResult;
using e2e::TempDir;

// One run of a binary started in the background: its script on stdin, its
// answers in files, in a working directory and an environment of its own.
struct Started {
  pid_t pid = -1;
  fs::path out, err;
};

struct Launch {
  std::string binary = TAVELON_BINARY;
  std::vector<std::string> args;       // after --headless
  std::vector<std::string> env;        // NAME=VALUE, added to the tests' own
  fs::path cwd;                        // empty: the tests' own
  fs::path script;                     // stdin; empty: a pipe left open (see stdin_write)
  std::string limit_address_space_mb;  // empty: none
  std::string limit_file_size_kb;      // empty: none
};

Started Start(const Launch& l, const fs::path& io, const std::string& tag, int* stdin_write = nullptr) {
  Started s;
  s.out = io / (tag + ".out");
  s.err = io / (tag + ".err");
  int pipe_fds[2] = {-1, -1};
  if (l.script.empty() && pipe(pipe_fds) != 0) {
    return s;
  }
  std::vector<std::string> argv = {l.binary, "--headless"};
  argv.insert(argv.end(), l.args.begin(), l.args.end());
  s.pid = fork();
  if (s.pid == 0) {
    const int in = l.script.empty() ? pipe_fds[0] : open(l.script.c_str(), O_RDONLY);
    const int out = open(s.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(s.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
      _exit(126);
    }
    if (pipe_fds[1] >= 0) close(pipe_fds[1]);
    for (const std::string& e : l.env) {
      putenv(const_cast<char*>(e.c_str()));
    }
    if (!l.cwd.empty() && chdir(l.cwd.c_str()) != 0) {
      _exit(126);
    }
    if (!l.limit_address_space_mb.empty() || !l.limit_file_size_kb.empty()) {
      // Through the shell's ulimit, as a player would.
      const std::string line =
          (l.limit_address_space_mb.empty()
               ? ""
               : "ulimit -v " + std::to_string(std::stoll(l.limit_address_space_mb) * 1024) + " && ") +
          (l.limit_file_size_kb.empty() ? "" : "ulimit -f " + l.limit_file_size_kb + " && ") + "exec \"$0\" \"$@\"";
      std::vector<char*> shell = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(line.c_str())};
      for (std::string& a : argv) shell.push_back(a.data());
      shell.push_back(nullptr);
      execv("/bin/sh", shell.data());
      _exit(127);
    }
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());  // a bare name through PATH, as a shell would
    _exit(127);
  }
  if (pipe_fds[0] >= 0) {
    close(pipe_fds[0]);
    if (stdin_write != nullptr) {
      *stdin_write = pipe_fds[1];
    } else {
      close(pipe_fds[1]);
    }
  }
  return s;
}

RunResult Finish(const Started& s) {
  RunResult r;
  int raw = 0;
  if (s.pid > 0 && waitpid(s.pid, &raw, 0) == s.pid) {
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  }
  std::istringstream lines(e2e::ReadAll(s.out));
  for (std::string line; std::getline(lines, line);) {
    r.out.push_back(line);
  }
  r.err = e2e::ReadAll(s.err);
  return r;
}

RunResult RunNow(const Launch& l, const fs::path& io, const std::string& tag) { return Finish(Start(l, io, tag)); }

bool Mentions(const RunResult& r, const std::string& text) {
  if (r.err.find(text) != std::string::npos) return true;
  for (const std::string& line : r.out) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// The bundled files a first run copies, with their bytes.
std::vector<std::pair<std::string, std::string>> BundledFiles() {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : fs::directory_iterator(e2e::BundledData())) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name.rfind("TAVELON.", 0) == 0 && name != "TAVELON.USR") {
      files.emplace_back(name, e2e::ReadAll(entry.path()));
    }
  }
  return files;
}

// To the start picture's key, and a look at the screen: a message screen would be text.
constexpr const char* kFirstLook = "wait 1500\nscreen\nquit\n";

// ---- The game directory ----------------------------------------------------------

// Four games started together on a fresh data home: each starts as if alone,
// and every bundled file is there whole once they have ended. Trials of four.
TEST(Surroundings, FirstRunsStartedTogetherEachFindTheirFiles) {
  const TempDir io;
  const fs::path script = io.Write("look.txt", kFirstLook);
  const auto bundled = BundledFiles();
  ASSERT_FALSE(bundled.empty());
  constexpr int kTrials = 6, kTogether = 4;
  for (int trial = 0; trial < kTrials; ++trial) {
    const fs::path home = io.path / ("home" + std::to_string(trial));
    Launch l;
    l.env = {"XDG_DATA_HOME=" + home.string()};
    l.script = script;
    std::vector<Started> runs;
    for (int i = 0; i < kTogether; ++i) {
      runs.push_back(Start(l, io.path, "first" + std::to_string(trial) + "_" + std::to_string(i)));
    }
    for (int i = 0; i < kTogether; ++i) {
      const RunResult r = Finish(runs[static_cast<std::size_t>(i)]);
      EXPECT_EQ(r.status, 124) << "trial " << trial << " run " << i << ": " << r.err;
      EXPECT_FALSE(Mentions(r, "absent")) << "trial " << trial << " run " << i;
      EXPECT_NE(e2e::FindLine(r, "mode 4"), std::string::npos) << "trial " << trial << " run " << i;
    }
    for (const auto& [name, bytes] : bundled) {
      EXPECT_EQ(e2e::ReadAll(home / "tavelon" / name), bytes) << "trial " << trial << " " << name;
    }
    for (const auto& entry : fs::directory_iterator(home / "tavelon")) {
      EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    }
  }
}

// A link to the game (made by absolute or relative path), started by its
// path or by its name through PATH, finds the bundled data from the game's real place.
TEST(Surroundings, ALinkedBinaryFindsItsData) {
  const TempDir io;
  const fs::path script = io.Write("look.txt", kFirstLook);
  fs::create_directories(io.path / "bin");
  const fs::path game = fs::absolute(TAVELON_BINARY);
  fs::create_symlink(game, io.path / "bin" / "absolute");
  fs::create_symlink(fs::relative(game, io.path / "bin"), io.path / "bin" / "relative");
  for (const std::string link : {"absolute", "relative"}) {
    for (const bool by_name : {false, true}) {
      const std::string tag = link + (by_name ? "_by_name" : "_by_path");
      const fs::path home = io.path / tag;
      Launch l;
      l.script = script;
      l.env = {"XDG_DATA_HOME=" + home.string()};
      if (by_name) {
        l.binary = link;
        l.env.push_back("PATH=" + (io.path / "bin").string() + ":/usr/bin:/bin");
      } else {
        l.binary = (io.path / "bin" / link).string();
      }
      const RunResult r = RunNow(l, io.path, tag);
      EXPECT_EQ(r.status, 124) << tag << ": " << r.err;
      EXPECT_FALSE(Mentions(r, "absent")) << tag;
      EXPECT_NE(e2e::FindLine(r, "mode 4"), std::string::npos) << tag;
      EXPECT_TRUE(fs::exists(home / "tavelon" / "TAVELON.LIB")) << tag;
    }
  }
}

// A relative XDG_DATA_HOME (or XDG_CONFIG_HOME) is invalid and ignored: the
// game directory is under HOME and nothing is made in the current directory.
TEST(Surroundings, ARelativeXdgHomeIsIgnored) {
  const TempDir io;
  const fs::path script = io.Write("look.txt", kFirstLook);
  fs::create_directories(io.path / "cwd");
  Launch l;
  l.script = script;
  l.cwd = io.path / "cwd";
  l.env = {"HOME=" + (io.path / "home").string(), "XDG_DATA_HOME=relative", "XDG_CONFIG_HOME=relative"};
  const RunResult r = RunNow(l, io.path, "relative");
  EXPECT_EQ(r.status, 124) << r.err;
  EXPECT_TRUE(fs::exists(io.path / "home" / ".local" / "share" / "tavelon" / "TAVELON.LIB"));
  EXPECT_TRUE(fs::is_empty(io.path / "cwd"));
}

// ---- The user library shared by two imports ---------------------------------------

constexpr std::size_t kRecord = 512;

// A directory to import in: the sample icons and a user library of 20
// records from the game's own, plus extra bytes of a partial record.
fs::path ImportDirectory(const fs::path& dir, std::size_t extra) {
  fs::create_directories(dir);
  for (const auto& entry : fs::directory_iterator(fs::path(TAVELON_SOURCE_DIR) / "data" / "samples")) {
    fs::copy_file(entry.path(), dir / entry.path().filename());
  }
  const std::string library = e2e::ReadAll(e2e::BundledData() / "TAVELON.LIB");
  std::ofstream(dir / "TAVELON.USR", std::ios::binary) << library.substr(0, 20 * kRecord + extra);
  return dir;
}

// The records appended after the first `old` bytes, in sorted order.
std::vector<std::string> AppendedRecords(const std::string& library, std::size_t old) {
  std::vector<std::string> records;
  for (std::size_t at = old; at + kRecord <= library.size(); at += kRecord) {
    records.push_back(library.substr(at, kRecord));
  }
  std::sort(records.begin(), records.end());
  return records;
}

struct TwoImportsCase {
  const char* name;
  std::size_t extra;  // bytes of a partial last record
  int wait_ms;
};

class TwoImports : public ::testing::TestWithParam<TwoImportsCase> {};

// Two imports into one TAVELON.USR for the same emulated time add exactly
// twice what one adds alone: every record whole at the file's real end, the
// old bytes as they were, no copy left beside it. Trials of two.
TEST_P(TwoImports, AddExactlyTwiceWhatOneAdds) {
  const TwoImportsCase& c = GetParam();
  const TempDir io;
  const fs::path script = io.Write("import.txt", "wait " + std::to_string(c.wait_ms) + "\nkey esc\nwait 5000\n");
  const std::size_t old = 20 * kRecord + c.extra;
  Launch l;
  l.script = script;
  l.args = {"--dir", ImportDirectory(io.path / "solo", c.extra).string(), "!ICO"};
  const RunResult solo = RunNow(l, io.path, "solo");
  ASSERT_EQ(solo.status, 0) << solo.err;
  const std::string alone = e2e::ReadAll(io.path / "solo" / "TAVELON.USR");
  ASSERT_GT(alone.size(), old + 1000 * kRecord);
  const std::vector<std::string> once = AppendedRecords(alone, old);
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  std::sort(twice.begin(), twice.end());
  constexpr int kTrials = 3;
  for (int trial = 0; trial < kTrials; ++trial) {
    const fs::path dir = ImportDirectory(io.path / ("two" + std::to_string(trial)), c.extra);
    l.args = {"--dir", dir.string(), "!ICO"};
    const Started a = Start(l, io.path, "a" + std::to_string(trial));
    const Started b = Start(l, io.path, "b" + std::to_string(trial));
    EXPECT_EQ(Finish(a).status, 0);
    EXPECT_EQ(Finish(b).status, 0);
    const std::string both = e2e::ReadAll(dir / "TAVELON.USR");
    EXPECT_EQ(both.size(), old + 2 * (alone.size() - old)) << "trial " << trial;
    EXPECT_EQ(both.substr(0, old), alone.substr(0, old)) << "trial " << trial;
    EXPECT_TRUE(AppendedRecords(both, old) == twice) << "trial " << trial;
    for (const auto& entry : fs::directory_iterator(dir)) {
      EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Surroundings, TwoImports,
                         ::testing::Values(TwoImportsCase{"WholeRecords", 0, 600000},
                                           TwoImportsCase{"APartialRecordAtTheEnd", 100, 300000}),
                         test_support::CaseNames());

// Rewriting TAVELON.USR by a copy keeps the owner, group and mode of the file it replaces.
TEST(Surroundings, TheUserLibraryKeepsItsOwnerAndMode) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "giving a file another owner needs root";
  }
  const TempDir io;
  const fs::path dir = ImportDirectory(io.path / "dir", 100);  // unaligned: every 4 KB crossing makes a copy
  const fs::path user = dir / "TAVELON.USR";
  ASSERT_EQ(chown(user.c_str(), 4321, 4322), 0);
  ASSERT_EQ(chmod(user.c_str(), 0640), 0);
  Launch l;
  l.script = io.Write("import.txt", "wait 30000\nkey esc\nwait 5000\n");
  l.args = {"--dir", dir.string(), "!ICO"};
  const RunResult r = RunNow(l, io.path, "owner");
  ASSERT_EQ(r.status, 0) << r.err;
  struct stat after {};
  ASSERT_EQ(stat(user.c_str(), &after), 0);
  EXPECT_GT(after.st_size, 20 * 512 + 100 + 8 * 512);
  EXPECT_EQ(after.st_uid, 4321u);
  EXPECT_EQ(after.st_gid, 4322u);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
}

// A small file system mounted for one test, when this machine lets a test mount one.
struct SmallDisk {
  explicit SmallDisk(const fs::path& at, const std::string& size) : path(at) {
    fs::create_directories(at);
    mounted =
        geteuid() == 0 &&
        std::system(("mount -t tmpfs -o size=" + size + " tavelon_test " + at.string() + " 2>/dev/null").c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted) {
      std::system(("umount -l " + path.string() + " 2>/dev/null").c_str());
    }
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  std::uintmax_t Free() const { return fs::space(path).available; }
  fs::path path;
  bool mounted = false;
};

constexpr const char* kNoSmallDisk = "no small file system can be mounted here (needs root and the right to mount)";

// With room for records but not for a copy of the whole library, the import
// appends in place until the disk is really full; what the last write could
// not take whole is cut off again.
TEST(Surroundings, AnImportWithoutRoomForACopyAppendsInPlaceToTheFullDisk) {
  const TempDir io;
  const SmallDisk disk(io.path / "disk", "64k");
  if (!disk.mounted) {
    GTEST_SKIP() << kNoSmallDisk;
  }
  fs::copy_file(fs::path(TAVELON_SOURCE_DIR) / "data" / "samples" / "KITE.ICO", disk.path / "KITE.ICO");
  const std::string library = e2e::ReadAll(e2e::BundledData() / "TAVELON.LIB");
  const std::size_t old = 68 * kRecord + 100;  // 34.9 KB: more than the room that is left
  std::string start = library;
  while (start.size() < old) start += library;
  start.resize(old);
  std::ofstream(disk.path / "TAVELON.USR", std::ios::binary) << start;
  const std::uintmax_t free_before = disk.Free();
  ASSERT_LT(free_before, old);
  ASSERT_GT(free_before, 3 * 4096u);  // more than the 8 records before the first 4 KB boundary
  Launch l;
  l.script = io.Write("import.txt", "wait 60000\nkey esc\nwait 5000\n");
  l.args = {"--dir", disk.path.string(), "!ICO"};
  const RunResult r = RunNow(l, io.path, "full");
  EXPECT_NE(r.status, 124) << "the import stops at the full disk";
  const std::string after = e2e::ReadAll(disk.path / "TAVELON.USR");
  EXPECT_EQ(after.substr(0, old), start);
  EXPECT_EQ((after.size() - old) % kRecord, 0u) << "whole records only";
  EXPECT_GT(after.size() - old, free_before - 4096) << "went on until the disk was full";
  EXPECT_LT(disk.Free(), 4096u + kRecord);
  for (const auto& entry : fs::directory_iterator(disk.path)) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
}

// ---- Stop signals -------------------------------------------------------------------

// Patience, not a measurement: how long a test waits for what must come on a busy machine.
constexpr auto kPatience = std::chrono::seconds(60);

template <typename Condition>
bool WaitFor(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::uintmax_t SizeOf(const fs::path& p) {
  std::error_code ec;
  const auto size = fs::file_size(p, ec);
  return ec ? 0 : size;
}

struct StopCase {
  const char* name;
  int signal_number;
  bool while_running;  // during a long wait of the import, or while the run waits for its next command
};

class StopSignal : public ::testing::TestWithParam<StopCase> {};

// A stop signal during an import ends the run as the close button does: the
// running wait answers that the program has ended, the exit chain writes the
// farewell, the user library holds whole records and no copy is left; status 0.
TEST_P(StopSignal, EndsAnImportThroughItsExitChain) {
  const StopCase& c = GetParam();
  const TempDir io;
  const fs::path dir = ImportDirectory(io.path / "dir", 100);
  // A stale copy that a killed run left: this run removes it.
  std::ofstream(dir / ".TAVELON.USR.2000000000.new", std::ios::binary) << "half a copy";
  Launch l;
  l.args = {"--dir", dir.string(), "!ICO"};
  int input = -1;
  const Started s = Start(l, io.path, "stop", &input);
  ASSERT_GE(input, 0);
  const std::string command = c.while_running ? "wait 36000000\n" : "wait 5000\n";
  ASSERT_EQ(write(input, command.data(), command.size()), static_cast<ssize_t>(command.size()));
  const std::size_t old = 20 * kRecord + 100;
  if (c.while_running) {
    ASSERT_TRUE(WaitFor([&] { return SizeOf(dir / "TAVELON.USR") >= old + 100 * kRecord; }));
  } else {
    ASSERT_TRUE(WaitFor([&] { return e2e::ReadAll(s.out) == "ok\n"; }));
  }
  kill(s.pid, c.signal_number);
  const RunResult r = Finish(s);
  close(input);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, (std::vector<std::string>{c.while_running ? "exited 0" : "ok"}));
  EXPECT_NE(r.err.find("Thanks for playing TAVELON"), std::string::npos) << r.err;
  const std::uintmax_t size = SizeOf(dir / "TAVELON.USR");
  EXPECT_EQ((size - old) % kRecord, 0u);
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Surroundings, StopSignal,
                         ::testing::Values(StopCase{"TermWhileRunning", SIGTERM, true},
                                           StopCase{"HangUpWhileRunning", SIGHUP, true},
                                           StopCase{"InterruptWhileRunning", SIGINT, true},
                                           StopCase{"TermWhileWaitingForACommand", SIGTERM, false},
                                           StopCase{"HangUpWhileWaitingForACommand", SIGHUP, false},
                                           StopCase{"InterruptWhileWaitingForACommand", SIGINT, false}),
                         test_support::CaseNames());

// ---- Recording --------------------------------------------------------------------

// --record onto a disk that fills up: said on stderr at once, the recording
// ends at its last whole line, and the run's status is not 0. On a small
// file system when one can be mounted here, else under a file-size limit.
TEST(Surroundings, ARecordingThatCannotBeWrittenIsAFailure) {
  const TempDir io;
  const SmallDisk disk(io.path / "disk", "64k");
  std::string commands;
  for (int i = 0; i < 4000; ++i) commands += "wait 1\n";  // each recorded with its time: well over 64 KB
  commands += "close\nwait 1000\n";                       // a run that ends well, but for its recording
  Launch l;
  l.script = io.Write("many.txt", commands);
  const fs::path recording = (disk.mounted ? disk.path : io.path) / "run.rec";
  l.args = {"--dir", e2e::BundledData().string(), "--record", recording.string()};
  if (!disk.mounted) {
    l.limit_file_size_kb = "32";
  }
  const RunResult r = RunNow(l, io.path, "record");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("cannot write the recording"), std::string::npos) << r.err;
  const std::string written = e2e::ReadAll(recording);
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.back(), '\n') << "whole lines only";
  EXPECT_LT(written.size(), 64u * 1024);
  EXPECT_EQ(written.rfind("# TAVELON recording", 0), 0u);
}

// A line the protocol refuses for its length is answered as an error and not
// recorded; the lines around it are.
TEST(Surroundings, ALineOverTheCapIsNotRecorded) {
  const TempDir io;
  Launch l;
  l.script = io.Write("long.txt", "wait 10\nkey " + std::string(1024 * 1024, 'a') + "\nwait 20\n");
  const fs::path recording = io.path / "run.rec";
  l.args = {"--dir", e2e::BundledData().string(), "--record", recording.string()};
  const RunResult r = RunNow(l, io.path, "long");
  EXPECT_EQ(r.out, (std::vector<std::string>{"ok", "error line longer than 65536 bytes", "ok"}));
  const std::string written = e2e::ReadAll(recording);
  EXPECT_LT(written.size(), 1024u);
  EXPECT_NE(written.find("wait 10\n"), std::string::npos) << written;
  EXPECT_NE(written.find("wait 20\n"), std::string::npos) << written;
}

// ---- Memory -----------------------------------------------------------------------

// An import of 33,000 icon files under a memory limit (ulimit -v) that lets
// the game start but not list them all: the run ends through the run-time
// error path (the exit chain and its farewell), with status 1, not an abort.
TEST(Surroundings, AnImportOutOfMemoryEndsThroughTheExitChain) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer build reserves far more address space than any limit leaves";
#else
  const TempDir io;
  fs::create_directories(io.path / "empty");
  fs::create_directories(io.path / "many");
  for (int i = 0; i < 33000; ++i) {
    std::ofstream(io.path / "many" / ("I" + std::to_string(1000000 + i) + ".ICO"));
  }
  const fs::path script = io.Write("list.txt", "wait 20000\nquit\n");
  // The least limit in which the import starts and runs (with nothing to list).
  Launch l;
  l.script = script;
  l.args = {"--dir", (io.path / "empty").string(), "!ICO"};
  int starts = 0;
  for (int mb = 16; mb <= 512 && starts == 0; mb += 2) {
    l.limit_address_space_mb = std::to_string(mb);
    const RunResult r = RunNow(l, io.path, "empty");
    if (r.status == 124 && r.out == std::vector<std::string>{"ok", "ok"}) starts = mb;
  }
  ASSERT_GT(starts, 0) << "the import never started under a limit";
  // A little more than that: not enough for the list of 33,000 names.
  l.limit_address_space_mb = std::to_string(starts + 4);
  l.args = {"--dir", (io.path / "many").string(), "!ICO"};
  const RunResult r = RunNow(l, io.path, "many");
  EXPECT_EQ(r.status, 1) << r.err;
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out[0].rfind("exited ", 0), 0u) << r.out[0];
  EXPECT_NE(r.err.find("Thanks for playing TAVELON"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
#endif
}

}  // namespace
