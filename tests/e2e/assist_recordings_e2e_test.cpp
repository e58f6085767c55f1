// Two recordings of assist mode made in the window, replayed: quick clicks that must not act after the game, and Enters that must each turn a card.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

const std::filesystem::path kRecordings = std::filesystem::path(TAVELON_SOURCE_DIR) / "tests" / "e2e" / "recordings";

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& entry : std::filesystem::directory_iterator(e2e::BundledData())) {
      if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), dir.path / entry.path().filename());
    }
  }
  static std::vector<std::string> Recorded(const std::string& name) {
    return LinesOf(e2e::ReadAll(kRecordings / name));
  }
  e2e::TempDir dir;
};

// Quick clicks in a game of pairs (on cards already turned, on cards turning), then slow ones. The game is won, and
// with no further input for 16 s the board still waits: no click kept from the game ends the wait after it (they
// once pressed "Return to the main menu" on their own).
TEST_F(Recording, QuickClicksInAGameActOnNothingAfterIt) {
  const std::vector<std::string> recorded = Recorded("assist_stale_clicks.txt");
  std::string script;
  bool reached = false;
  for (const auto& line : recorded) {
    script += line + "\n";
    if (line == "wait 16300") {
      reached = true;
      break;
    }
  }
  ASSERT_TRUE(reached) << "the recording's long wait with no input";
  const auto shot = (dir.path / "board.png").string();
  const auto r = e2e::RunTavelon({"--dir", dir.path.string(), "--assist", "--", "/EN"},
                                 script + "tones\nshot " + shot + "\nwait 10000\nscreen\nquit\n");
  const auto answers = e2e::Answers(r);
  bool bell = false;
  for (const auto& answer : answers) {
    for (const auto& line : answer) bell = bell || line.rfind("bell ", 0) == 0;
  }
  EXPECT_TRUE(bell) << "the game was won";
  const e2e::Picture board = e2e::ReadPng(shot);
  ASSERT_EQ(board.width, 640);
  // Right of the 16 cards' four columns, where every menu has its boxes: white, the board still shown.
  for (const int y : {116, 157, 198, 239}) EXPECT_EQ(board.At(420, y), 0xFFFFFFu) << "y " << y;
  EXPECT_EQ(e2e::FindLine(r, "exited 0"), std::string::npos);
}

// A game by keys alone, Enter often pressed 0.1-0.5 s after the previous pick (once lost: the hand moved, the card
// did not turn, and each later turn paired the wrong cards). Every Enter of the game now turns a card: the game
// given up at the end counts half as many turns as it had Enters.
TEST_F(Recording, EveryEnterOfAKeyboardGameTurnsACard) {
  const std::vector<std::string> recorded = Recorded("assist_lost_enter.txt");
  int hot_keys = 0;
  int enters = 0;
  for (const auto& line : recorded) {
    if (line == "key 1") ++hot_keys;
    if (line == "key esc") break;
    if (hot_keys == 2 && line == "key enter") ++enters;
  }
  ASSERT_EQ(enters, 32) << "the Enters between the choice of the game and its Escape";
  std::string script;
  for (const auto& line : recorded) script += line + "\n";
  const auto results = dir.path / "results.tsv";
  const auto r =
      e2e::RunTavelon({"--dir", dir.path.string(), "--no-mouse", "--assist", "--results", results.string()}, script);
  EXPECT_EQ(r.status, 0) << "the recording ends by quitting the program";
  // when, variant, language, won or abandoned, turns, mismatches, seconds
  std::vector<std::string> fields;
  std::istringstream cells(e2e::ReadAll(results));
  for (std::string f; std::getline(cells, f, '\t');) fields.push_back(f);
  ASSERT_EQ(fields.size(), 7u) << e2e::ReadAll(results);
  EXPECT_EQ(fields[3], "abandoned");
  EXPECT_EQ(std::stoi(fields[4]), enters / 2) << "turns";
}

}  // namespace
