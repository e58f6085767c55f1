// Games of two end to end: the turns counted from the game's reports, the computer's play through the mouse, what the protocol shows of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "support/named_cases.h"

#ifdef TAVELON_WINDOW_TESTS
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "support/spawn.h"
#include "support/virtual_display.h"
#endif

namespace {

namespace fs = std::filesystem;
using test_support::PrintTo;

// A game directory with the bundled data.
struct GameDirectory {
  e2e::TempDir dir;
  GameDirectory() {
    for (const auto& entry : fs::directory_iterator(e2e::BundledData())) {
      if (entry.is_regular_file()) fs::copy_file(entry.path(), dir.path / entry.path().filename());
    }
  }
};

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The board as a player at the table sees it, from the reports: the places,
// the faces turned up so far, the groups taken, the cards of the turn.
struct Table {
  int cards = 0;
  int group_size = 0;
  std::vector<std::pair<int, int>> places;  // slot 1 first
  std::map<int, int> seen;                  // slot -> record, for the cards still in play
  std::set<int> taken;
  std::vector<int> turn;
  // Per computer click, whether it turned a card never seen while a known group was open to it.
  int computer_clicks = 0;
  int blind_with_known_group = 0;
  bool expect_computer_card = false;
  bool known_group_open = false;

  bool Open(int slot) const { return !taken.contains(slot) && std::find(turn.begin(), turn.end(), slot) == turn.end(); }
  // A card whose face is known and open that goes with the turn (or starts a whole known group).
  bool KnownGroupOpen() const {
    std::map<int, int> open_by_record;
    for (const auto& [slot, record] : seen) {
      if (Open(slot)) ++open_by_record[record];
    }
    if (turn.empty()) {
      for (const auto& [record, count] : open_by_record) {
        if (count >= group_size) return true;
      }
      return false;
    }
    const int first = seen.at(turn.front());
    for (const int s : turn) {
      if (seen.at(s) != first) return false;  // the turn is lost already
    }
    return open_by_record[first] > 0;
  }
  void Take(const std::string& line) {
    const auto w = Words(line);
    if (w.empty()) return;
    if (w[0] == "started") {
      *this = Table{};
      cards = std::stoi(w[3]);
      group_size = std::stoi(w[4]);
      for (std::size_t i = 5; i < w.size(); ++i) {
        const auto comma = w[i].find(',');
        places.emplace_back(std::stoi(w[i].substr(0, comma)), std::stoi(w[i].substr(comma + 1)));
      }
    } else if (w[0] == "computer") {
      ++computer_clicks;
      expect_computer_card = true;
      known_group_open = KnownGroupOpen();
    } else if (w[0] == "turned") {
      const int slot = std::stoi(w[2]);
      if (expect_computer_card && !seen.contains(slot) && known_group_open) ++blind_with_known_group;
      expect_computer_card = false;
      seen[slot] = std::stoi(w[3]);
      turn.push_back(slot);
    } else if (w[0] == "turn-ended") {
      if (w[2] == "matched") {
        for (const int s : turn) {
          taken.insert(s);
          seen.erase(s);
        }
      }
      turn.clear();
    }
  }
  std::string ClickOn(int slot) const {
    const auto [x, y] = places[static_cast<std::size_t>(slot - 1)];
    return "click " + std::to_string(x + 32) + " " + std::to_string(y - 32);
  }
};

// How the test's player picks: any open card, or with a perfect memory of
// the faces turned (its unknown cards at random, or in slot order).
enum class Strategy { kRandom, kPerfectMemory, kInOrder };

// The person's next card.
int PlayerChoice(const Table& t, Strategy strategy, std::mt19937& random) {
  std::vector<int> open, unknown;
  for (int s = 1; s <= t.cards; ++s) {
    if (!t.Open(s)) continue;
    open.push_back(s);
    if (!t.seen.contains(s)) unknown.push_back(s);
  }
  if (open.empty()) return 0;
  // In order: the first card that serves (the script's turns are known beforehand).
  const auto any = [&](const std::vector<int>& v) {
    return strategy == Strategy::kInOrder ? v.front() : v[random() % v.size()];
  };
  if (strategy == Strategy::kRandom) return any(open);
  std::map<int, std::vector<int>> by_record;
  for (const auto& [slot, record] : t.seen) {
    if (t.Open(slot)) by_record[record].push_back(slot);
  }
  if (!t.turn.empty()) {
    const auto mates = by_record.find(t.seen.at(t.turn.front()));
    if (mates != by_record.end() && !mates->second.empty()) return mates->second.front();
  } else {
    for (const auto& [record, slots] : by_record) {
      if (static_cast<int>(slots.size()) >= t.group_size) return slots.front();
    }
  }
  return unknown.empty() ? any(open) : any(unknown);
}

struct Outcome {
  std::string line;  // the last progress line
  std::map<std::string, int> groups;
  Table table;
  std::vector<std::string> log;  // every report line
};

// Each player's groups from a progress line: its parts "NAME N" after the variant.
std::map<std::string, int> Scores(const std::string& line) {
  std::map<std::string, int> scores;
  static const std::regex kScore("(.+) ([0-9]+)");
  std::vector<std::string> parts;
  for (std::size_t at = 0;;) {
    const std::size_t dash = line.find(" - ", at);
    parts.push_back(line.substr(at, dash == std::string::npos ? std::string::npos : dash - at));
    if (dash == std::string::npos) break;
    at = dash + 3;
  }
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::smatch m;
    if (parts[i].find(" won by ") == std::string::npos && std::regex_match(parts[i], m, kScore)) {
      scores[m[1]] = std::stoi(m[2]);
    }
  }
  return scores;
}

bool Over(const std::string& line) {
  return line.find(" won by ") != std::string::npos || line.ends_with(" - a draw") ||
         line.ends_with("abandoned, no winner");
}

// Plays a whole game of variant (menu key, row key) with args: the player
// `me` picks by strategy on its turns; the others are either the computer
// or played by the same strategy (a second person at the table).
Outcome Play(const std::vector<std::string>& args, char menu, char row, Strategy strategy, unsigned seed,
             int most_turns = 400) {
  GameDirectory d;
  std::vector<std::string> all = {"--dir", d.dir.path.string()};
  all.insert(all.end(), args.begin(), args.end());
  e2e::Session s(all);
  Outcome o;
  for (const std::string command : {"key enter", "wait 2500", "idle", "key space", "idle"}) s.Send(command);
  s.Send(std::string("key ") + menu);
  s.Send("idle 60000");
  s.Send(std::string("key ") + row);
  s.Send("idle 60000");
  std::mt19937 random(seed);
  const auto take = [&]() {
    auto lines = s.Send("reports");
    lines.pop_back();
    for (const auto& l : lines) {
      o.table.Take(l);
      o.log.push_back(l);
    }
  };
  take();
  for (int step = 0; step < most_turns * 8; ++step) {
    o.line = s.Ask("progress");
    if (Over(o.line)) break;
    if (o.line.find("Computer's turn") != std::string::npos) {
      s.Send("idle 120000");  // the computer plays
    } else {
      const int slot = PlayerChoice(o.table, strategy, random);
      if (slot == 0) break;
      s.Send(o.table.ClickOn(slot));
      s.Send("idle 60000");
    }
    take();
  }
  o.groups = Scores(o.line);
  s.Quit();
  return o;
}

std::string ClockOf(int game) { return "12:0" + std::to_string(game % 10) + ":1" + std::to_string(game % 7) + ".00"; }

TEST(PlayersProtocol, ProgressAnswersNothingBeforeAGameAndTheLineInOne) {
  GameDirectory d;
  e2e::Session s({"--dir", d.dir.path.string()});
  EXPECT_EQ(s.Ask("progress"), "ok");
  for (const std::string command :
       {"key enter", "wait 2500", "idle", "key space", "idle", "key 1", "idle 60000", "key 1", "idle 60000"}) {
    s.Send(command);
  }
  EXPECT_EQ(s.Ask("progress"), "ok 1.1 pairs, identical - turn 1 - 0 of 8 groups - no win yet");
  const auto reports = s.Send("reports");
  ASSERT_EQ(reports.size(), 2u);
  // Each slot's place, the 16-card layout: four rows of four.
  EXPECT_TRUE(
      reports[0].ends_with(" 11 16 2 24,83 112,83 200,83 288,83 24,166 112,166 200,166 288,166 24,249 "
                           "112,249 200,249 288,249 24,332 112,332 200,332 288,332"))
      << reports[0];
  s.Send("click 56 51");
  const auto turned = s.Send("reports");
  ASSERT_EQ(turned.size(), 2u);
  EXPECT_TRUE(std::regex_match(turned[0], std::regex("turned [0-9]+ 1 [0-9]+ as-drawn"))) << turned[0];
  EXPECT_EQ(s.Quit(), 124);
}

// Two people taking turns: the host counts whose turn it is by the card
// game's rule and the groups of each, from the reports alone.
struct TwoCase {
  std::string name;
  char menu;
  char row;
  Strategy strategy;
  bool symmetric = false;  // the reports name the turned forms
};

class TwoPlayers : public ::testing::TestWithParam<TwoCase> {};

TEST_P(TwoPlayers, EachTurnGoesToTheRightPlayerAndTheScoresAddUp) {
  const TwoCase& c = GetParam();
  GameDirectory d;
  e2e::Session s({"--dir", d.dir.path.string(), "--players", "Ann,Bob", "--clock", "09:30:00.00"});
  for (const std::string command : {"key enter", "wait 2500", "idle", "key space", "idle"}) s.Send(command);
  s.Send(std::string("key ") + c.menu);
  s.Send("idle 60000");
  s.Send(std::string("key ") + c.row);
  s.Send("idle 60000");
  Table table;
  std::mt19937 random(7);
  const std::vector<std::string> names = {"Ann", "Bob"};
  std::size_t turn_of = 0;
  std::map<std::string, int> groups = {{"Ann", 0}, {"Bob", 0}};
  int turns = 0;
  std::string line;
  std::set<std::string> forms;
  for (int step = 0; step < 3000; ++step) {
    for (auto l : s.Send("reports")) {
      if (l.starts_with("turned ")) forms.insert(Words(l).back());
      if (l.starts_with("turn-ended")) {
        ++turns;
        if (l.ends_with("matched")) {
          ++groups[names[turn_of]];
        } else {
          turn_of = 1 - turn_of;
        }
      }
      table.Take(l);
    }
    line = s.Ask("progress");
    if (Over(line)) break;
    ASSERT_TRUE(line.ends_with(" - " + names[turn_of] + "'s turn")) << line << " after " << turns << " turns";
    const int slot = PlayerChoice(table, c.strategy, random);
    ASSERT_NE(slot, 0);
    s.Send(table.ClickOn(slot));
    s.Send("idle 60000");
  }
  EXPECT_GT(turns, 1);
  const std::set<std::string> turned_forms =
      c.symmetric ? std::set<std::string>{"as-drawn", "upside-down", "mirrored", "half-turned"}
                  : std::set<std::string>{"as-drawn"};
  EXPECT_EQ(forms, turned_forms);
  EXPECT_EQ(Scores(line), groups) << line;
  const int total = groups["Ann"] + groups["Bob"];
  EXPECT_EQ(total, table.cards / table.group_size);
  if (groups["Ann"] == groups["Bob"]) {
    EXPECT_TRUE(line.ends_with(" - a draw")) << line;
  } else {
    const std::string winner = groups["Ann"] > groups["Bob"] ? "Ann" : "Bob";
    EXPECT_TRUE(line.ends_with(winner + " won by " + std::to_string(std::abs(groups["Ann"] - groups["Bob"])))) << line;
  }
  EXPECT_EQ(s.Quit(), 124);
}

INSTANTIATE_TEST_SUITE_P(Games, TwoPlayers,
                         ::testing::Values(TwoCase{"PairsInOrder", '1', '1', Strategy::kInOrder},
                                           TwoCase{"PairsRandom", '1', '1', Strategy::kRandom},
                                           TwoCase{"QuadrupletsSymmetricMemory", '2', '2', Strategy::kPerfectMemory,
                                                   true},
                                           TwoCase{"SeptupletsMemory", '3', '1', Strategy::kPerfectMemory}),
                         [](const auto& info) { return info.param.name; });

// The computer at "hard" turns a card it has not seen only when no known
// group is open to it, in pairs, quadruplets and septuplets.
struct VariantCase {
  std::string name;
  char menu;
  char row;
};

class HardComputer : public ::testing::TestWithParam<VariantCase> {};

TEST_P(HardComputer, TurnsAnUnseenCardOnlyWhenNoKnownGroupIsOpen) {
  const VariantCase& c = GetParam();
  for (int game = 0; game < 2; ++game) {
    const Outcome o = Play({"--opponent", "hard", "--clock", ClockOf(game), "--opponent-seed", std::to_string(game)},
                           c.menu, c.row, Strategy::kRandom, 100 + game);
    EXPECT_TRUE(Over(o.line)) << o.line;
    EXPECT_GT(o.table.computer_clicks, 0) << o.line;
    EXPECT_EQ(o.table.blind_with_known_group, 0) << o.line;
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, HardComputer,
                         ::testing::Values(VariantCase{"Pairs", '1', '1'}, VariantCase{"Quadruplets", '2', '1'},
                                           VariantCase{"Septuplets", '3', '1'},
                                           VariantCase{"QuadrupletsSymmetric", '2', '2'},
                                           VariantCase{"PairsSymmetric", '1', '2'}),
                         [](const auto& info) { return info.param.name; });

// The levels over seeded games: hard beats a player who picks at random,
// easy loses to a player with a perfect memory, each in 9 of 10 at least.
struct LevelCase {
  std::string name;
  std::string level;
  Strategy player;
  bool computer_ahead;
};

class Levels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(Levels, TheStrongerSideIsAheadInNineOfTenSeededGames) {
  const LevelCase& c = GetParam();
  int stronger_ahead = 0;
  std::string lines;
  for (int game = 0; game < 10; ++game) {
    const Outcome o = Play({"--opponent", c.level, "--clock", ClockOf(game), "--opponent-seed", std::to_string(game)},
                           '1', '1', c.player, 1000 + game);
    ASSERT_TRUE(Over(o.line)) << o.line;
    const int computer = o.groups.count("Computer") ? o.groups.at("Computer") : 0;
    const int you = o.groups.count("You") ? o.groups.at("You") : 0;
    stronger_ahead += c.computer_ahead ? computer > you : you > computer;
    lines += o.line + "\n";
  }
  EXPECT_GE(stronger_ahead, 9) << lines;
}

INSTANTIATE_TEST_SUITE_P(Seeded, Levels,
                         ::testing::Values(LevelCase{"HardAgainstRandom", "hard", Strategy::kRandom, true},
                                           LevelCase{"EasyAgainstPerfectMemory", "easy", Strategy::kPerfectMemory,
                                                     false}),
                         [](const auto& info) { return info.param.name; });

// The player's clicks and card keys on the computer's turn change nothing;
// Escape then abandons the game at once, with no winner.
// With the assist too: its board keys and kept clicks are dropped, never delivered later.
class ComputersTurn : public ::testing::TestWithParam<bool> {};

TEST_P(ComputersTurn, ThePlayersClicksChangeNothingAndEscapeAbandons) {
  const bool assist = GetParam();
  const auto run = [assist](bool interfere, bool escape) {
    GameDirectory d;
    std::vector<std::string> args = {"--dir", d.dir.path.string(), "--opponent", "fair", "--clock", "10:00:00.00"};
    if (assist) args.emplace_back("--assist");
    e2e::Session s(args);
    for (const std::string command :
         {"key enter", "wait 2500", "idle", "key space", "idle", "key 1", "idle 60000", "key 1", "idle 60000"}) {
      s.Send(command);
    }
    Table table;
    for (const auto& l : s.Send("reports")) table.Take(l);
    // The player's cards in slot order until a miss passes the turn.
    std::string during;
    const auto now = [&s] { return std::stoll(s.Ask("time").substr(3)); };
    std::mt19937 random(1);
    for (int tries = 0; tries < 16 && !during.ends_with("Computer's turn"); ++tries) {
      s.Send(table.ClickOn(PlayerChoice(table, Strategy::kInOrder, random)));
      for (const auto& l : s.Send("reports")) table.Take(l);
      during = s.Ask("progress");
    }
    const long long turn_passed = now();
    if (interfere && during.ends_with("Computer's turn")) {
      for (int slot = 1; slot <= 6; ++slot) {
        s.Send(table.ClickOn(slot));
        s.Send("key right");
        s.Send("key enter");
        // A gamepad's stick and button too.
        for (const std::string pad : {"pad stick 100 40", "wait 150", "pad stick 0 0", "pad a down", "pad a up"}) {
          s.Send(pad);
        }
      }
    }
    if (escape && during.ends_with("Computer's turn")) {
      s.Send("key esc");
      s.Send("wait 2000");
      const std::string after = s.Ask("progress");
      s.Quit();
      return during + "\n" + after;
    }
    // The same moment of the game in every run, whatever the player did meanwhile.
    s.Send("wait " + std::to_string(turn_passed + 8000 - now()));
    std::string log;
    for (const auto& l : s.Send("reports")) {
      if (!l.starts_with("ok")) log += l + "\n";
    }
    s.Quit();
    return during + "\n" + log;
  };
  const std::string quiet = run(false, false);
  ASSERT_NE(quiet.find("Computer's turn"), std::string::npos) << quiet;
  EXPECT_EQ(run(true, false), quiet);
  const std::string abandoned = run(false, true);
  EXPECT_TRUE(abandoned.ends_with("abandoned, no winner")) << abandoned;
}

INSTANTIATE_TEST_SUITE_P(Modes, ComputersTurn, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Assist" : "Period"; });

}  // namespace

namespace {

// A recording says with which seed the computer replays.
TEST(PlayersResults, ARecordingNotesTheComputersSeed) {
  const e2e::TempDir kept;
  const fs::path file = kept.path / "run.txt";
  e2e::RunTavelon(
      {"--dir", kept.path.string(), "--opponent", "easy", "--opponent-seed", "5", "--record", file.string()},
      "wait 10\nquit\n");
  EXPECT_NE(e2e::ReadAll(file).find("# the computer plays: replay with --opponent easy --opponent-seed 5\n"),
            std::string::npos)
      << e2e::ReadAll(file);
}

// A game against the computer is a line of the results file with the players
// and their groups at its end, and a row of --stats under the computer's level.
TEST(PlayersResults, AGameAgainstTheComputerIsKeptWithItsPlayersAndCounted) {
  const e2e::TempDir kept;
  const std::string file = (kept.path / "results.tsv").string();
  const Outcome o = Play({"--opponent", "hard", "--players", "Ann", "--results", file, "--clock", ClockOf(3)}, '1', '1',
                         Strategy::kRandom, 3);
  ASSERT_TRUE(Over(o.line)) << o.line;
  const std::string line = e2e::ReadAll(file);
  const std::string players = "\tplayers=Ann:" + std::to_string(o.groups.at("Ann")) +
                              ",computer:hard:" + std::to_string(o.groups.at("Computer")) + "\n";
  EXPECT_TRUE(line.ends_with(players)) << line;
  const auto stats = e2e::RunTavelon({"--stats", "--results", file}, "");
  const bool ann_won = o.groups.at("Ann") > o.groups.at("Computer");
  std::ostringstream row;
  row << "hard                      1    " << (ann_won ? 1 : 0) << "     " << (ann_won ? 0 : 1) << "      0          0";
  EXPECT_NE(std::find(stats.out.begin(), stats.out.end(), row.str()), stats.out.end()) << e2e::ReadAll(file) << "\n"
                                                                                       << stats.out.size();
}

}  // namespace

#ifdef TAVELON_WINDOW_TESTS
namespace {

std::string WindowName(Display* display, Window window) {
  char* name = nullptr;
  std::string text;
  if (XFetchName(display, window, &name) != 0 && name != nullptr) {
    text = name;
    XFree(name);
  }
  return text;
}

e2e::Picture WindowShot(Display* display, Window window) {
  XWindowAttributes a{};
  e2e::Picture p;
  if (XGetWindowAttributes(display, window, &a) == 0) return p;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return p;
  p.width = a.width;
  p.height = a.height;
  p.rgb.resize(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height));
  const bool direct = image->bits_per_pixel == 32;  // the server's usual 24-bit depth: read the words straight
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      std::uint32_t pixel = 0;
      if (direct) {
        std::memcpy(&pixel, image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line + 4 * x, 4);
      } else {
        pixel = static_cast<std::uint32_t>(XGetPixel(image, x, y));
      }
      p.rgb[static_cast<std::size_t>(y * a.width + x)] = pixel & 0xFFFFFF;
    }
  }
  XDestroyImage(image);
  return p;
}

// Where two pictures differ: the box's centre and size, or size 0 when they do not.
struct Change {
  int x = 0, y = 0, width = 0, height = 0;
};
Change Changed(const e2e::Picture& a, const e2e::Picture& b) {
  if (a.width != b.width || a.height != b.height || a.width == 0) return {};
  int left = a.width, right = -1, top = a.height, bottom = -1;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (a.At(x, y) == b.At(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  return {(left + right) / 2, (top + bottom) / 2, right - left + 1, bottom - top + 1};
}

// In the window the computer's turn shows in the title, and its hand travels
// to the card it turns: pictures taken meanwhile show the hand (a change
// smaller than a card) at several places on its way.
TEST(PlayersWindow, TheComputersHandTravelsToItsCardAndTheTitleSaysWhoseTurnItIs) {
  if (!test_support::OnPath("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool here";
  // The player's first turn, learnt headless: cards in slot order until a miss passes the turn.
  GameDirectory d;
  const std::vector<std::string> args = {"--dir", d.dir.path.string(), "--opponent", "hard", "--clock", "12:00:00.00"};
  std::string script;
  {
    e2e::Session s(args);
    for (const std::string command :
         {"key enter", "wait 2500", "idle", "key space", "idle", "key 1", "idle 60000", "key 1", "idle 60000"}) {
      s.Send(command);
      script += command + "\n";
    }
    Table table;
    for (const auto& l : s.Send("reports")) table.Take(l);
    std::mt19937 random(1);
    for (int tries = 0; tries < 16 && !s.Ask("progress").ends_with("Computer's turn"); ++tries) {
      const std::string click = table.ClickOn(PlayerChoice(table, Strategy::kInOrder, random));
      s.Send(click);
      script += click + "\n";
      for (const auto& l : s.Send("reports")) table.Take(l);
    }
    ASSERT_TRUE(s.Ask("progress").ends_with("Computer's turn"));
    s.Quit();
  }
  test_support::VirtualDisplay x = test_support::StartVirtualDisplay("1024x768x24", "players");
  if (x.display == nullptr) GTEST_SKIP() << "no Xvfb here (tools/install_dependencies.sh installs it)";
  const fs::path script_file = d.dir.path / "script.txt";
  std::ofstream(script_file) << script;
  std::vector<std::string> argv = {TAVELON_BINARY, "--scale", "1", "--script", script_file.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  const char* asan = std::getenv("ASAN_OPTIONS");
  const pid_t pid = test_support::Spawn(
      argv,
      {"DISPLAY=" + x.name, "XDG_CONFIG_HOME=" + (d.dir.path / "config").string(),
       "XDG_DATA_HOME=" + (d.dir.path / "home").string(), "SDL_AUDIODRIVER=dummy",
       std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") + "detect_leaks=0"},
      d.dir.path / "out.txt", d.dir.path / "err.txt");
  ASSERT_GT(pid, 0);
  const Window window = test_support::FindProgramWindow(x.display);
  std::string title;
  std::vector<Change> hand;  // the hand's places, as they changed
  int card_width = 0;
  if (window != 0) {
    const auto end = std::chrono::steady_clock::now() + 2 * test_support::kWindowPatience;
    e2e::Picture before;
    while (std::chrono::steady_clock::now() < end && hand.size() < 6) {
      const std::string now_title = WindowName(x.display, window);
      if (!now_title.ends_with("Computer's turn")) {
        if (!title.empty()) break;  // its turn is over
        before = {};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        continue;
      }
      title = now_title;
      const e2e::Picture now = WindowShot(x.display, window);
      card_width = now.width * 64 / 640;
      const Change c = Changed(before, now);
      // The hand alone: a change smaller than a card, away from the last place seen.
      const bool small = c.width > 0 && c.width < card_width && c.height < card_width;
      if (small && (hand.empty() || std::abs(c.x - hand.back().x) + std::abs(c.y - hand.back().y) > 4)) {
        hand.push_back(c);
      }
      before = now;
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  test_support::StopVirtualDisplay(x);
  EXPECT_TRUE(std::regex_match(title, std::regex("TAVELON - 1\\.1 pairs, identical - You 0 - Computer [0-9] - "
                                                 "Computer's turn")))
      << title;
  ASSERT_GE(hand.size(), 3u) << "the hand was seen at " << hand.size() << " places";
  // On its way, not jumping: the places lie apart from each other.
  const Change& first = hand.front();
  const Change& last = hand.back();
  EXPECT_GT(std::abs(first.x - last.x) + std::abs(first.y - last.y), 8);
}

}  // namespace
#endif
