// The console toolkit end to end: the message screen cell by cell, exit codes, the break tone, a pause cut short by a key.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

using e2e::FindLine;
using e2e::RunTavelon;
using e2e::TempDir;

std::string Repeat(const std::string& piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

// A message screen with the text and no number, row by row in UTF-8.
std::vector<std::string> MessageScreen(const std::string& text) {
  const std::string blank(80, ' ');
  const std::string margin(7, ' ');
  const std::string right(9, ' ');  // the shadow cells are blanks too
  const std::string side = margin + " \u2551" + std::string(60, ' ') + "\u2551 " + right;
  std::vector<std::string> rows(25, blank);
  rows[9] = margin + " \u2554" + Repeat("\u2550", 60) + "\u2557 " + right;
  for (int r = 10; r <= 14; ++r) rows[static_cast<std::size_t>(r)] = side;
  // From column 40 - (length div 2); the frame's inside starts at column 10.
  const std::size_t before = 30 - text.size() / 2;
  rows[12] = margin + " \u2551" + std::string(before, ' ') + text + std::string(60 - before - text.size(), ' ') +
             "\u2551 " + right;
  rows[15] = margin + " \u255A" + Repeat("\u2550", 60) + "\u255D " + right;
  return rows;
}

// A cell's colour: the middle of a blank cell shows its background (8x8 cells in driver coordinates).
std::string CellRgb(int col, int row) {
  return "rgb " + std::to_string((col - 1) * 8 + 4) + " " + std::to_string((row - 1) * 8 + 4);
}

TEST(ToolkitE2E, MessageScreenCellByCell) {
  const TempDir dir;
  const std::vector<e2e::Exchange> session = {
      {"idle"},
      {"screen"},
      {"cursor", "ok 1 24 0 32 0"},   // waiting with the cursor hidden at column 1 of row 24
      {CellRgb(1, 1), "ok AAAAAA"},   // light grey screen
      {CellRgb(8, 12), "ok AA0000"},  // the blank margin beside the frame is red
      {CellRgb(71, 14), "ok AA0000"},
      {CellRgb(72, 10), "ok AAAAAA"},  // the top border row has no shadow
      {CellRgb(72, 11), "ok 000000"},  // shadow on the right
      {CellRgb(73, 17), "ok 000000"},  // and below
      {CellRgb(10, 17), "ok 000000"},
      {CellRgb(9, 17), "ok AAAAAA"},   // the bottom shadow starts at the box's inner left column
      {CellRgb(40, 12), "ok AA0000"},  // inside the box
      {"key enter"},
      {"idle", "exited 1"}};
  const auto r = RunTavelon({"--dir", dir.path.string()}, e2e::ScriptOf(session));
  EXPECT_TRUE(e2e::Answered(r, session));
  ASSERT_GE(r.out.size(), 40u);
  EXPECT_EQ(r.out[1], "mode 3");
  const auto rows = e2e::ScreenRows(r, 1);
  const auto expected = MessageScreen("Fichier TAVELON.LIB absent !");
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], expected[i]) << "row " << i + 1;
  EXPECT_EQ(r.status, 1);
}

struct ShownCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  std::vector<std::string> parameters;
  std::string text;
};

class MessageCells : public ::testing::TestWithParam<ShownCase> {};

// The messages shown once the language is known are in that language; the
// first open of the library comes before it and stays French.
TEST_P(MessageCells, InTheLanguageKnownWhenShown) {
  const ShownCase& c = GetParam();
  const TempDir dir;
  for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
  std::vector<std::string> args = {"--dir", dir.path.string(), "--"};
  args.insert(args.end(), c.parameters.begin(), c.parameters.end());
  const auto r = RunTavelon(args, "idle 60000\nscreen\nkey enter\nidle\n");
  const std::size_t at = FindLine(r, "mode 3");
  ASSERT_NE(at, std::string::npos);
  const auto rows = e2e::ScreenRows(r, at);
  const auto expected = MessageScreen(c.text);
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], expected[i]) << "row " << i + 1;
}

const std::string kLibrary(28 * 512, '\x11');

INSTANTIATE_TEST_SUITE_P(
    Languages, MessageCells,
    ::testing::Values(
        ShownCase{"IndexMissingInEnglish", {{"TAVELON.LIB", kLibrary}}, {"/EN"}, "File TAVELON.NDX missing !"},
        ShownCase{"IndexMissingEnglishFile",
                  {{"TAVELON.LIB", kLibrary}, {"TAVELON.1FO", "EN"}},
                  {},
                  "File TAVELON.NDX missing !"},
        ShownCase{"IndexMissingInFrench", {{"TAVELON.LIB", kLibrary}}, {"/EN", "/FR"}, "Fichier TAVELON.NDX absent !"},
        ShownCase{"IndexMissingInGreek", {{"TAVELON.LIB", kLibrary}}, {"/GR"}, "Fichier TAVELON.NDX absent !"},
        ShownCase{"DriverUnknownInEnglish",
                  {{"TAVELON.LIB", kLibrary}, {"GRPILOTE.1FO", "ega"}},
                  {"/EN"},
                  "Driver ega unknown"},
        ShownCase{
            "DriverUnknownInFrench", {{"TAVELON.LIB", kLibrary}, {"GRPILOTE.1FO", "ega"}}, {}, "Pilote ega inconnu"},
        ShownCase{"LibraryBeforeTheLanguage", {}, {"/EN"}, "Fichier TAVELON.LIB absent !"},
        ShownCase{"UserLibraryBeforeTheLanguage", {{"TAVELON.1FO", "EN"}}, {"/USER"}, "Fichier TAVELON.USR absent !"}),
    test_support::CaseNames());

struct LeaveCase {
  const char* name;
  std::vector<std::string> keys;
  int status;
};

class MessageLeave : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(MessageLeave, ExitStatusByTheKeyThatLeavesIt) {
  const LeaveCase& c = GetParam();
  const TempDir dir;
  std::string script = "idle\n";
  for (const auto& k : c.keys) script += "key " + k + "\nidle\n";
  script += "screen\n";
  const auto r = RunTavelon({"--dir", dir.path.string()}, script);
  EXPECT_EQ(r.status, c.status);
  ASSERT_FALSE(r.out.empty());
  const std::size_t end = FindLine(r, "exited " + std::to_string(c.status));
  ASSERT_NE(end, std::string::npos);
  // Every key before the last one was read and ignored: the run ended only at the last.
  EXPECT_EQ(end, 2 * c.keys.size());
  // The farewell screen either way.
  const auto rows = e2e::ScreenRows(r, FindLine(r, "mode 3"));
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[13].substr(26, 26), "Thanks for playing TAVELON");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MessageLeave,
    ::testing::Values(LeaveCase{"Enter", {"enter"}, 1}, LeaveCase{"Escape", {"esc"}, 1},
                      LeaveCase{"CtrlX", {"ctrl+x"}, 3}, LeaveCase{"CtrlQ", {"ctrl+q"}, 3},
                      LeaveCase{"AltQ", {"alt+q"}, 3},
                      LeaveCase{"OtherKeysIgnoredThenEnter", {"a", "up", "f1", "ins", "Q", "X", "space", "enter"}, 1},
                      LeaveCase{"OtherKeysIgnoredThenCtrlX", {"left", "alt+x", "ctrl+home", "ctrl+x"}, 3}),
    test_support::CaseNames());

// A click on the message screen: with the assist the left button counts as
// Enter and the right one as Escape (the run ends, status 1 as the missing
// library is a failure); without it, or
// with the middle button, the screen stays.
struct MessageClick {
  const char* name;
  const char* click;  // the script line
  bool assist;
  bool ends;
};

class MessageClicks : public ::testing::TestWithParam<MessageClick> {};

TEST_P(MessageClicks, LeaveTheScreenOnlyWithTheAssist) {
  const MessageClick& c = GetParam();
  const TempDir dir;
  std::vector<std::string> args = {"--dir", dir.path.string()};
  if (c.assist) args.emplace_back("--assist");
  const auto r = RunTavelon(args, std::string("idle\n") + c.click + "\nidle\nscreen\n");
  const std::size_t end = FindLine(r, "exited 1");
  if (c.ends) {
    EXPECT_LE(end, 2u) << "the click ends the run";
    EXPECT_EQ(r.status, 1);
  } else {
    EXPECT_EQ(end, std::string::npos);
    EXPECT_EQ(e2e::MessageLine(r, FindLine(r, "mode 3")), "Fichier TAVELON.LIB absent !");
  }
}

INSTANTIATE_TEST_SUITE_P(Clicks, MessageClicks,
                         ::testing::Values(MessageClick{"Left", "click 320 100", true, true},
                                           MessageClick{"Right", "click 320 100 right", true, true},
                                           MessageClick{"Middle", "click 320 100 middle", true, false},
                                           MessageClick{"LeftWithoutTheAssist", "click 320 100", false, false},
                                           MessageClick{"RightWithoutTheAssist", "click 320 100 right", false, false}),
                         test_support::CaseNames());

// "tone HZ START LENGTH" -> LENGTH, or -1.
int ToneLength(const std::string& line, const std::string& hz) {
  if (line.rfind("tone " + hz + " ", 0) != 0) return -1;
  return std::stoi(line.substr(line.rfind(' ') + 1));
}

TEST(ToolkitE2E, CtrlBreakPlaysOneHalfSecondToneThenTheFarewell) {
  const TempDir dir;
  const std::vector<e2e::Exchange> session = {
      {"idle"}, {"tones", "ok"}, {"break", "ok"}, {"wait 3000", "exited 0"}, {"tones", "ok"}, {"screen", "ok"}};
  const auto r = RunTavelon({"--dir", dir.path.string()}, e2e::ScriptOf(session));
  ASSERT_TRUE(e2e::Answered(r, session));
  const auto answers = e2e::Answers(r);
  EXPECT_EQ(answers[1].size(), 1u) << "no tone before";
  // Played in slices of 100 ms with a key test after each: heard as one tone.
  ASSERT_EQ(answers[4].size(), 2u);
  const int length = ToneLength(answers[4][0], "500");
  EXPECT_GE(length, 500) << answers[4][0];
  EXPECT_LE(length, 510) << answers[4][0];
  const auto rows = e2e::ScreenRows(r, FindLine(r, "mode 3"));
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[13].substr(26, 26), "Thanks for playing TAVELON");
  EXPECT_EQ(r.status, 0);
}

// Escape cuts the break tone short; a quit key ends the program from it with
// code 0 (not 3: only the message screen's quit key gives 3).
struct CutKey {
  const char* name;
  const char* key;
};

class BreakToneCut : public ::testing::TestWithParam<CutKey> {};

TEST_P(BreakToneCut, AtTheEndOfTheSliceTheKeyWasTypedIn) {
  const TempDir dir;
  const std::vector<e2e::Exchange> session = {{"idle"},
                                              {"break", "ok"},
                                              {"wait 150", "ok"},
                                              {std::string("key ") + GetParam().key, "ok"},
                                              {"wait 3000", "exited 0"},
                                              {"tones", "ok"}};
  const auto r = RunTavelon({"--dir", dir.path.string()}, e2e::ScriptOf(session));
  ASSERT_TRUE(e2e::Answered(r, session));
  // Typed 150 ms into the tone: it stops after the second slice.
  const auto answers = e2e::Answers(r);
  const std::vector<std::string>& tones = answers[5];
  ASSERT_EQ(tones.size(), 2u);
  const int length = ToneLength(tones[0], "500");
  EXPECT_GE(length, 200) << tones[0];
  EXPECT_LT(length, 300) << tones[0];
  EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, BreakToneCut, ::testing::Values(CutKey{"Escape", "esc"}, CutKey{"CtrlX", "ctrl+x"}),
                         test_support::CaseNames());

// The start-up pause waits for about one clock tick unless a key is waiting;
// that key stays for the next reader, here the message screen.
TEST(ToolkitE2E, APauseCutShortByAKeyThatIsThenStillRead) {
  const TempDir dir;
  // The message screen reads the Enter typed before it.
  const std::vector<e2e::Exchange> first_session = {{"key enter", "ok"}, {"wait 5000", "exited 1"}, {"time"}};
  const auto typed_first = RunTavelon({"--dir", dir.path.string()}, e2e::ScriptOf(first_session));
  ASSERT_TRUE(e2e::Answered(typed_first, first_session));
  const std::vector<e2e::Exchange> later_session = {{"idle"}, {"key enter", "ok"}, {"wait 5000", "exited 1"}, {"time"}};
  const auto typed_later = RunTavelon({"--dir", dir.path.string()}, e2e::ScriptOf(later_session));
  ASSERT_TRUE(e2e::Answered(typed_later, later_session));
  const long long first = std::stoll(e2e::Answers(typed_first)[2].back().substr(3));
  const long long later = std::stoll(e2e::Answers(typed_later)[3].back().substr(3));
  // The whole run was shorter by most of a clock tick (55 ms): the pause took one 10 ms step.
  EXPECT_GT(later - first, 40) << first << " " << later;
  EXPECT_LT(later - first, 80) << first << " " << later;
}

TEST(ToolkitE2E, StartColoursComeBackAfterTheMessage) {
  const TempDir dir;
  // Blinking yellow on blue: the blink is not restored.
  // The farewell screen in the start-up colours.
  const std::vector<e2e::Exchange> session = {
      {"idle"}, {CellRgb(1, 1), "ok AAAAAA"}, {"key enter", "ok"}, {"idle", "exited 1"}, {CellRgb(1, 1), "ok 0000AA"}};
  const auto r = RunTavelon({"--dir", dir.path.string(), "--attr", "9E"}, e2e::ScriptOf(session));
  EXPECT_TRUE(e2e::Answered(r, session));
}

}  // namespace
