// The run's journal: a run killed in a game resumes to the same machine; a run that wrote to the game directory and a damaged journal are not resumed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

namespace fs = std::filesystem;

// The first cards of the 16-card board, by slot: the centre of slot i (0-based) for a click.
std::string CardAt(int i) {
  return std::to_string(24 + 88 * (i % 4) + 32) + " " + std::to_string(83 + 83 * (i / 4) - 32);
}

// To game 1.1 and its first turns: four cards turned, two turns.
std::string IntoTheGame() {
  std::string lines = e2e::ToMainMenu() + "key 1\nidle 60000\nkey 1\nidle 60000\n";
  for (int i = 0; i < 4; ++i) lines += "click " + CardAt(i) + "\nidle 60000\n";
  return lines;
}

// The game goes on after the picture: two more cards, then given up; the reveal's click, back at the submenu.
std::string TheRest(const std::string& shot) {
  return "shot " + shot + "\nclick " + CardAt(4) + "\nidle 60000\nclick " + CardAt(5) +
         "\nidle 60000\nkey esc\nidle 60000\nclick 300 300\nidle 60000\n";
}

class Journal : public ::testing::Test {
 protected:
  void SetUp() override {
    data = dir.path / "game";
    fs::create_directories(data);
    for (const auto& entry : fs::directory_iterator(e2e::BundledData())) {
      if (entry.is_regular_file()) fs::copy_file(entry.path(), data / entry.path().filename());
    }
  }
  std::vector<std::string> Args(std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {"--dir", data.string(), "--clock", "10:11:12.13"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  std::string Path(const std::string& name) const { return (dir.path / name).string(); }

  // Runs the game with the script on a pipe and kills it (SIGKILL) once it has answered every line: a run cut off in the middle.
  void RunKilled(const std::vector<std::string>& args, const std::string& script) const {
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> argv = {TAVELON_BINARY, "--headless"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (auto& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    // The last line's answer ("ok MS") says that every line before it was taken.
    const std::string all = script + "time\n";
    ASSERT_EQ(write(in[1], all.data(), all.size()), static_cast<ssize_t>(all.size()));
    std::size_t answers = 0, lines = 0;
    for (const char c : all) lines += c == '\n' ? 1 : 0;
    std::string got;
    char buffer[4096];
    while (answers < lines) {
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t i = 0; i < n; ++i) {
        got.push_back(buffer[i]);
        if (buffer[i] == '\n') {
          const std::string line = got.substr(got.rfind('\n', got.size() - 2) + 1);
          if (line.starts_with("ok") || line.starts_with("error") || line.starts_with("exited")) ++answers;
        }
      }
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(in[1]);
    close(out[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";
  }

  // The finished games of a results file, without the date and time each line starts with.
  std::vector<std::string> Results(const std::string& file) const {
    std::vector<std::string> games;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) games.push_back(line.substr(line.find('\t') + 1));
    return games;
  }

  e2e::TempDir dir;
  fs::path data;
};

// Killed in the middle of a game, then resumed: the same picture, pixel for pixel, as a run never cut off after the
// same inputs, the game going on to the same result (one game, counted from its first turn).
TEST_F(Journal, AKilledRunResumesToTheSameMachineAndTheSameResult) {
  const std::string journal = Path("journal.txt");
  RunKilled(Args({"--journal", journal, "--results", Path("killed.tsv")}), IntoTheGame());
  ASSERT_TRUE(fs::exists(journal));
  EXPECT_FALSE(fs::exists(Path("killed.tsv"))) << "no game was finished before the kill";

  const auto resumed = e2e::RunTavelon({"--resume", "--journal", journal, "--results", Path("resumed.tsv")},
                                       "time\n" + TheRest(Path("resumed.png")));
  EXPECT_EQ(resumed.status, 124) << resumed.err;
  const auto whole =
      e2e::RunTavelon(Args({"--results", Path("whole.tsv")}), IntoTheGame() + "time\n" + TheRest(Path("whole.png")));
  ASSERT_EQ(whole.status, 124) << whole.err;
  const std::string opening = IntoTheGame();
  const auto lines = static_cast<std::size_t>(std::count(opening.begin(), opening.end(), '\n'));
  const auto resumed_answers = e2e::Answers(resumed), whole_answers = e2e::Answers(whole);
  ASSERT_GT(whole_answers.size(), lines);
  ASSERT_FALSE(resumed_answers.empty());
  EXPECT_EQ(resumed_answers[0], whole_answers[lines]) << "the resumed machine is at the emulated time it was left at";
  const e2e::Picture a = e2e::ReadPng(Path("resumed.png")), b = e2e::ReadPng(Path("whole.png"));
  ASSERT_EQ(a.width, 640);
  EXPECT_TRUE(a.width == b.width && a.rgb == b.rgb) << "the resumed run shows another picture";
  const auto games = Results(Path("resumed.tsv"));
  ASSERT_EQ(games.size(), 1u) << e2e::ReadAll(Path("resumed.tsv"));
  EXPECT_EQ(games, Results(Path("whole.tsv")));
  EXPECT_NE(games[0].find("\tabandoned\t3\t"), std::string::npos) << games[0];
}

// The program's own end clears the journal; the window's close in the middle of a game keeps it, outside a game not.
TEST_F(Journal, KeptOnlyForAGameLeftUnfinished) {
  const std::string journal = Path("journal.txt");
  struct Case {
    const char* name;
    std::string script;
    bool kept;
  };
  const Case cases[] = {
      {"quit from the main menu", e2e::ToMainMenu() + "key q\nidle 60000\nkey enter\nwait 3000\n", false},
      {"closed in a game", IntoTheGame() + "close\nwait 3000\n", true},
      {"closed at the menu", e2e::ToMainMenu() + "close\nwait 3000\n", false},
      {"input over in a game", IntoTheGame(), true},
  };
  for (const Case& c : cases) {
    fs::remove(journal);
    const auto run = e2e::RunTavelon(Args({"--journal", journal}), c.script);
    EXPECT_EQ(fs::exists(journal), c.kept) << c.name << ": " << run.err;
  }
  // Headless runs keep none without --journal.
  const auto run = e2e::RunTavelon(Args(), IntoTheGame());
  EXPECT_EQ(run.err.find("journal"), std::string::npos) << run.err;
}

// A journal whose check value differs when replayed (a damaged file, another version) is set aside, never half
// applied: the game starts again from power-on; so it does for a damaged header.
TEST_F(Journal, ADamagedJournalIsSetAside) {
  const std::string journal = Path("journal.txt");
  RunKilled(Args({"--journal", journal}), IntoTheGame());
  const std::string good = e2e::ReadAll(journal);
  const auto last_check = good.rfind("check ");
  ASSERT_NE(last_check, std::string::npos) << good;
  struct Case {
    const char* name;
    std::string text;
    const char* said;
  };
  std::string wrong_check = good, wrong_input = good, wrong_header = good;
  wrong_check[last_check + 6] = wrong_check[last_check + 6] == '0' ? '1' : '0';
  wrong_input.replace(wrong_input.find("click " + CardAt(3)), 6 + CardAt(3).size(), "click " + CardAt(8));
  wrong_header.replace(wrong_header.find("arg --clock"), 11, "arg --clack");
  const Case cases[] = {
      {"a check value", wrong_check, "does not replay as it was written"},
      {"an input", wrong_input, "does not replay as it was written"},
      {"the header", wrong_header, "cannot be resumed"},
  };
  const auto fresh = e2e::RunTavelon(Args(), "wait 100\ntime\n");
  ASSERT_EQ(fresh.out.size(), 2u);
  for (const Case& c : cases) {
    { std::ofstream(journal, std::ios::binary | std::ios::trunc) << c.text; }
    fs::remove(journal + ".set-aside");
    const auto run = e2e::RunTavelon(Args({"--resume", "--journal", journal}), "wait 100\ntime\n");
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << ": one line says it\n" << run.err;
    EXPECT_EQ(e2e::ReadAll(journal + ".set-aside"), c.text) << c.name;
    ASSERT_EQ(run.out.size(), 2u) << c.name;
    EXPECT_EQ(run.out[1], fresh.out[1]) << c.name << ": the game starts again from its beginning";
  }
}

// A run that imported icons wrote to the game directory: its journal says so, and resuming it, which would import
// them again, is refused; the game starts instead.
TEST_F(Journal, ARunThatImportedIsNotResumed) {
  std::string icon(766, '\0');
  icon[2] = 1;
  icon[4] = 1;
  std::ofstream(data / "A.ICO", std::ios::binary) << icon;
  const std::string journal = Path("journal.txt");
  RunKilled(Args({"--journal", journal, "!ICO"}), "wait 3000\n");
  EXPECT_NE(e2e::ReadAll(journal).find("\nresumable no\n"), std::string::npos) << e2e::ReadAll(journal);
  const auto imported = fs::file_size(data / "TAVELON.USR");
  EXPECT_GT(imported, 0u);
  const auto run = e2e::RunTavelon(Args({"--resume", "--journal", journal}), "wait 3000\ntime\n");
  EXPECT_NE(run.err.find("cannot be resumed"), std::string::npos) << run.err;
  EXPECT_EQ(fs::file_size(data / "TAVELON.USR"), imported) << "the import ran again";
  const auto fresh = e2e::RunTavelon(Args(), "wait 3000\ntime\n");
  ASSERT_EQ(run.out.size(), 2u);
  EXPECT_EQ(run.out[1], fresh.out[1]) << "the game, from its start";
}

// A journal whose last flush was cut short (a power cut) resumes from its last whole line.
TEST_F(Journal, ALastLineCutShortIsLeftOut) {
  const std::string journal = Path("journal.txt");
  RunKilled(Args({"--journal", journal}), IntoTheGame());
  std::string text = e2e::ReadAll(journal);
  const std::string whole = text;
  text += "click 5";
  std::ofstream(journal, std::ios::binary | std::ios::trunc) << text;
  const auto run = e2e::RunTavelon({"--resume", "--journal", journal}, "time\n");
  const auto straight = e2e::RunTavelon(Args(), IntoTheGame() + "time\n");
  ASSERT_FALSE(run.out.empty());
  EXPECT_EQ(run.out.back(), straight.out.back()) << run.err;
  EXPECT_EQ(e2e::ReadAll(journal).substr(0, whole.size()), whole);
}

}  // namespace
