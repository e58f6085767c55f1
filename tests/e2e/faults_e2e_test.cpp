// Ctrl-Break and the window's close button at many moments of scripted runs: each run ends soon, with status 0, the farewell and whole records.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"
#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

namespace fs = std::filesystem;

constexpr long long kEndWithinMs = 2000;
constexpr std::size_t kRecord = 512;

// Where a run is taken before the fault arrives.
enum class Files {
  kBundled,       // the bundled data and the sample icons
  kNone,          // an empty game directory
  kFewIcons,      // the bundled data with a library of 27 icons
  kNoTitleIcons,  // the bundled data without TAVELON.NDX
  kUserLibrary,   // the bundled data and a user library of 40 icons
};

struct Setting {
  const char* name;
  Files files;
  std::vector<std::string> parameters;  // the program's
  std::string before;                   // commands that lead to the moment, before `wait at`, one a line
};

struct Fault {
  std::string setting_name;
  Setting setting;
  long long at_ms;      // emulated ms from the end of the setting's commands to the fault
  const char* command;  // "break" or "close"
};

// The program answers a fault only at its next operation; the commands
// after it are the keys a player would press at whatever still waits: the
// exit picture once the break's one-second tone is over (a key during the
// tone only cuts it short), a message screen.
const char* const kAfterFault = "wait 1050\nkey enter\nwait 250\nkey enter\nwait 1000\nkey enter\nwait 1000\n";

// Past the start picture and the title screen, to the main menu: each waits for a key.
const std::string kPastTitle = "idle 8000\nkey enter\nidle 8000\nkey enter\nidle 3000\n";
// Game 1.1 (eight identical pairs) up to its first pick.
const std::string kGame11 = kPastTitle + "key 1\nidle 3000\nkey 1\nidle 10000\n";

// Mouse coordinates of the middle of slot n of the 16-card board (4 x 4).
std::string SlotPoint(int n) {
  return std::to_string(24 + 88 * ((n - 1) % 4) + 32) + " " + std::to_string(83 + 83 * ((n - 1) / 4) - 31);
}

// The pairs of game 1.1's deal: the run is the same every time (the clock
// that seeds the deal starts where the command line says), so the faces
// shown during the show time tell which slots belong together.
std::vector<std::pair<int, int>> PairsOfTheDeal(const fs::path& data) {
  const e2e::TempDir dir;
  for (const auto& entry : fs::directory_iterator(data)) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), dir.path / entry.path().filename());
  }
  const std::string shot = (dir.path / "show.png").string();
  e2e::RunTavelon({"--dir", dir.path.string()},
                  kPastTitle + "key 1\nidle 3000\nkey 1\nwait 1500\nshot " + shot + "\nquit\n");
  const e2e::Picture p = e2e::ReadPng(shot);
  std::vector<std::pair<int, int>> pairs;
  if (p.width != 640) return pairs;
  const auto face = [&p](int n) {
    std::vector<std::uint32_t> pixels;
    const int x = 24 + 88 * ((n - 1) % 4);
    const int y = 83 + 83 * ((n - 1) / 4);
    for (int v = -62; v <= 1; ++v) {
      for (int u = 0; u <= 63; ++u) pixels.push_back(p.At(x + u, y + v));
    }
    return pixels;
  };
  std::vector<bool> taken(17, false);
  for (int a = 1; a <= 16; ++a) {
    for (int b = a + 1; b <= 16 && !taken[a]; ++b) {
      if (!taken[b] && face(a) == face(b)) {
        pairs.emplace_back(a, b);
        taken[a] = taken[b] = true;
      }
    }
  }
  return pairs;
}

// The commands of a setting: "@found" finds the deal's first pair, "@won"
// all eight, the last turn's pause left for the fault.
std::string Expand(const std::string& before) {
  if (before != "@found" && before != "@won") return before;
  static const std::vector<std::pair<int, int>> pairs = PairsOfTheDeal(e2e::BundledData());
  if (pairs.size() != 8) return "(the deal's pairs were not found)";
  std::string script = kGame11;
  const std::size_t count = before == "@found" ? 1 : pairs.size();
  for (std::size_t i = 0; i < count; ++i) {
    script += "click " + SlotPoint(pairs[i].first) + "\nidle 3000\nclick " + SlotPoint(pairs[i].second) + "\n";
    if (i + 1 < count) script += "idle 3000\n";
  }
  return script;
}

class FaultAtAnyMoment : public ::testing::TestWithParam<Fault> {};

TEST_P(FaultAtAnyMoment, EndsSoonWithStatusZeroTheFarewellAndWholeRecords) {
  const Fault& f = GetParam();
  const e2e::TempDir dir;
  if (f.setting.files != Files::kNone) {
    for (const auto& entry : fs::directory_iterator(e2e::BundledData())) {
      if (entry.is_regular_file()) fs::copy_file(entry.path(), dir.path / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(e2e::BundledData() / "samples")) {
      fs::copy_file(entry.path(), dir.path / entry.path().filename());
    }
  }
  if (f.setting.files == Files::kFewIcons) fs::resize_file(dir.path / "TAVELON.LIB", 27 * kRecord);
  if (f.setting.files == Files::kNoTitleIcons) fs::remove(dir.path / "TAVELON.NDX");
  if (f.setting.files == Files::kUserLibrary) fs::copy_file(dir.path / "TAVELON.LIB", dir.path / "TAVELON.USR");
  if (f.setting.files == Files::kUserLibrary) fs::resize_file(dir.path / "TAVELON.USR", 40 * kRecord);
  std::vector<std::string> args = {"--dir", dir.path.string(), "--"};
  args.insert(args.end(), f.setting.parameters.begin(), f.setting.parameters.end());
  // The time is asked right after the fault's own command and after the end.
  const std::string before = Expand(f.setting.before);
  ASSERT_EQ(before.find("(the deal"), std::string::npos) << before;
  const std::string script =
      before + "wait " + std::to_string(f.at_ms) + "\ntime\n" + f.command + "\ntime\n" + kAfterFault + "time\n";
  const auto r = e2e::RunTavelon(args, script);
  ASSERT_FALSE(r.out.empty());

  // One final line a command: the first time answer follows the lines of before and the wait.
  std::size_t commands = 0;
  for (std::size_t at = 0; at < before.size(); at = before.find('\n', at) + 1) {
    ++commands;
  }
  ASSERT_GT(r.out.size(), commands + 2);
  ASSERT_EQ(r.out[commands + 1].rfind("ok ", 0), 0u) << r.out[commands + 1];
  const long long fault_at = std::stoll(r.out[commands + 1].substr(3));
  ASSERT_EQ(r.out.back().rfind("ok ", 0), 0u) << "the last time answer: " << r.out.back();
  const long long ended_at = std::stoll(r.out.back().substr(3));
  // A run that ended of itself before the moment met no fault.
  if (r.out[commands] != "exited 0") {
    EXPECT_GE(fault_at, f.at_ms);
    EXPECT_LE(ended_at - fault_at, kEndWithinMs) << "the run went on after the fault";
  }
  EXPECT_NE(e2e::FindLine(r, "exited 0"), std::string::npos) << "the run ended";
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("Thanks for playing TAVELON"), std::string::npos) << r.err;
  std::error_code ec;
  if (fs::exists(dir.path / "TAVELON.USR", ec)) {
    EXPECT_EQ(fs::file_size(dir.path / "TAVELON.USR") % kRecord, 0u) << "TAVELON.USR holds a part of a record";
  }
}

std::vector<Fault> Faults() {
  const std::vector<Setting> settings = {
      // Start-up and the start picture's colour cycle; past it, the deal of
      // the title board and the title screen with its pauses; the exit picture.
      {"StartPicture", Files::kBundled, {}, ""},
      {"TitleScreen", Files::kBundled, {}, "idle 8000\nkey enter\n"},
      {"ExitPicture", Files::kBundled, {}, kPastTitle + "key q\nidle 3000\n"},
      // The message screens: a library missing or too small, title icons missing.
      {"MissingLibrary", Files::kNone, {}, ""},
      {"FewIcons", Files::kFewIcons, {}, ""},
      {"NoTitleIcons", Files::kNoTitleIcons, {}, ""},
      // The menus with their ring, a game's deal and show time, the pick, a
      // turn's pause (a mismatch, or a found pair's tone) and the reveal.
      {"MainMenu", Files::kBundled, {}, kPastTitle},
      {"Submenu", Files::kBundled, {}, kPastTitle + "key 2\nidle 3000\n"},
      {"DealAndShowTime", Files::kBundled, {}, kPastTitle + "key 1\nidle 3000\nkey 1\n"},
      {"Pick", Files::kBundled, {}, kPastTitle + "key 1\nidle 3000\nkey 3\nidle 10000\n"},
      {"TurnPause", Files::kBundled, {}, kGame11 + "click 40 40\nidle 3000\nclick 130 40\n"},
      {"Reveal", Files::kBundled, {}, kPastTitle + "key 2\nidle 3000\nkey 1\nidle 10000\nkey esc\nidle 3000\n"},
      // A found pair's tone; the last pair's long tones, the bell and the wait after them.
      {"FoundTone", Files::kBundled, {}, "@found"},
      {"Won", Files::kBundled, {}, "@won"},
      // The slideshows of the two libraries and the icon import.
      {"Demo", Files::kBundled, {"/DEMO"}, ""},
      {"User", Files::kUserLibrary, {"/USER"}, ""},
      {"Import", Files::kBundled, {"!ICO"}, ""},
  };
  const std::vector<long long> game_moments = {100,  150,  230,  370,  600,  800,  1000, 1250,
                                               1500, 1800, 2200, 2700, 3300, 4100, 5200, 7000};
  const std::vector<long long> short_moments = {100, 120, 500, 1300, 3000};
  std::vector<Fault> faults;
  for (const Setting& s : settings) {
    const std::string name = s.name;
    const bool long_run = name == "StartPicture" || name == "TitleScreen" || name == "DealAndShowTime" || name == "Won";
    const auto& moments = long_run ? game_moments : short_moments;
    for (const long long at : moments) {
      for (const char* command : {"break", "close"}) {
        faults.push_back({s.name, s, at, command});
      }
    }
  }
  return faults;
}

std::string CaseName(const Fault& f) {
  return f.setting_name + "_" + std::string(f.command) + "_at_" + std::to_string(f.at_ms) + "ms";
}

INSTANTIATE_TEST_SUITE_P(Moments, FaultAtAnyMoment, ::testing::ValuesIn(Faults()), test_support::CaseNames());

// A quit key on a message screen is the one way to status 3; Enter or Escape leaves with 1, a failure.
TEST(FaultAtAnyMoment, MessageScreenLeftWithAQuitKeyGivesThree) {
  for (const auto& [key, status] :
       std::vector<std::pair<std::string, int>>{{"ctrl+x", 3}, {"alt+q", 3}, {"ctrl+q", 3}, {"enter", 1}, {"esc", 1}}) {
    const e2e::TempDir dir;
    const auto r = e2e::RunTavelon({"--dir", dir.path.string()}, "idle\nkey " + key + "\nwait 2000\n");
    EXPECT_EQ(r.status, status) << key;
    EXPECT_NE(r.err.find("Thanks for playing TAVELON"), std::string::npos) << key;
  }
}

}  // namespace
