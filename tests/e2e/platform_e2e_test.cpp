// The emulated PC seen through the protocol: video modes, text, keys, mouse, sound, halts, break, drives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "harness.h"

namespace {

using e2e::FindLine;
using e2e::RunProbe;
using e2e::TempDir;

using e2e::ReadPng;

// The session is one run of the MODES program, and each "key esc" moves it on to its next mode.
// The saved pictures are read only after the run, so each "shot" must come while its mode is still
// on screen.
TEST(PlatformE2E, VideoModesAreShownFromTheirMemoryAndPalettes) {
  TempDir dir;
  const auto shot = [&](const char* name) { return (dir.path / name).string(); };
  const std::vector<e2e::Exchange> session = {
      {"idle"},
      {"screen"},
      {"shot " + shot("m4.png"), "ok"},
      // Mode 4, palette 0 with the intensity the mode set left, background 1 (blue).
      {"pixel 0 0", "ok 0"},
      {"pixel 170 0", "ok 1"},
      {"pixel 639 1", "ok 3"},
      {"rgb 0 0", "ok 0000AA"},
      {"rgb 170 0", "ok 00AA00"},  // background call cleared the intensity
      {"rgb 330 0", "ok AA0000"},
      {"rgb 500 0", "ok AA5500"},
      // Mode 13h through the DAC: register 1 red, 2 blue, the rest the default colours.
      {"key esc"},
      {"idle"},
      {"shot " + shot("m13.png"), "ok"},
      {"pixel 2 0", "ok 1"},
      {"rgb 2 0", "ok FF0000"},
      {"rgb 4 0", "ok 0000FF"},
      {"rgb 30 0", "ok FFFFFF"},  // default register 15: white
      // Mode 10h through the palette registers: index 12 shows EGA value 57.
      {"key esc"},
      {"idle"},
      {"shot " + shot("m10.png"), "ok"},
      {"pixel 12 0", "ok 12"},
      {"rgb 12 0", "ok 5555FF"},
      {"rgb 3 0", "ok AA5500"},
      {"rgb 7 0", "ok 555555"},
      {"key esc"},
      {"idle"}};
  const auto r = RunProbe({"--dir", dir.path.string(), "MODES"}, e2e::ScriptOf(session));
  EXPECT_TRUE(e2e::Answered(r, session));
  ASSERT_GE(r.out.size(), 2u);
  EXPECT_EQ(r.out[1], "mode 4");
  const e2e::Picture m4 = ReadPng(dir.path / "m4.png");
  // The picture has the mode's own 320 columns, while the pixel and rgb commands count 640 across.
  // Command column 639 is therefore picture column 319, and column 2 in mode 13h is picture column
  // 1.
  ASSERT_EQ(m4.width, 320);
  ASSERT_EQ(m4.height, 200);
  EXPECT_EQ(m4.At(0, 0), 0x0000AAu);
  EXPECT_EQ(m4.At(319, 1), 0xAA5500u);
  const e2e::Picture png13 = ReadPng(dir.path / "m13.png");
  EXPECT_EQ(png13.width, 320);
  EXPECT_EQ(png13.At(1, 0), 0xFF0000u);
  const e2e::Picture png10 = ReadPng(dir.path / "m10.png");
  EXPECT_EQ(png10.width, 640);
  EXPECT_EQ(png10.height, 350);
  // Mode 10h is 640 wide, so command and picture columns agree here and nothing is halved.
  EXPECT_EQ(png10.At(4, 0), 0x0000AAu);
  EXPECT_EQ(r.status, 0);
}

TEST(PlatformE2E, TextCellsColoursWindowAndCursor) {
  TempDir dir;
  // Row 3 in driver coordinates (8x8 cells): a pixel of the Y, and one beside it.
  const std::vector<e2e::Exchange> session = {
      {"idle"},    {"screen"}, {"cursor", "ok 7 20 1 0 14"}, {"rgb 35 19", "ok FFFF55"}, {"rgb 33 19", "ok 0000AA"},
      {"key esc"}, {"idle"}};
  const auto r = RunProbe({"--dir", dir.path.string(), "--attr", "1E", "TEXT"}, e2e::ScriptOf(session));
  EXPECT_TRUE(e2e::Answered(r, session));
  ASSERT_GE(r.out.size(), 29u);
  EXPECT_EQ(r.out[1], "mode 3");
  const auto rows = e2e::ScreenRows(r, 1);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[2].substr(4, 14), "Yellow on blue");
  // The window 10..19 wraps the line and scrolls at its bottom (row 12).
  EXPECT_EQ(rows[9].substr(9, 10), "XYZ       ");
  EXPECT_EQ(rows[10].substr(9, 10), "scrolled  ");
  EXPECT_EQ(rows[11].substr(9, 10), "          ");
  // Twelve cells from index 8 cover the ten of the window and one neighbour on each side.
  EXPECT_EQ(rows[9].substr(8, 12), " XYZ        ");  // nothing written outside the window
}

// Each row holds the BIOS word, scan code then ASCII, and a flags word. "key a" gives 1E61, while
// Alt+Q has no character and gives 1000. The first "idle" comes before Insert is pressed, so the
// first eight rows show 0000 and those from Insert on show 0080, the BIOS bit for Insert being on.
// "type Hi!" accounts for three rows.
TEST(PlatformE2E, KeysArriveWithTheirBiosCodes) {
  TempDir dir;
  const auto r = RunProbe({"--dir", dir.path.string(), "KEYS"},
                          "key a\nkey Q\nkey enter\nkey alt+q\nkey ctrl+x\nkey ctrl+home\nkey f1\nkey left\nidle\n"
                          "key ins\nkey ctrl+backspace\ntype Hi!\nkey esc\nidle\nscreen\n");
  // The screen's answer is found by its mode line, so the test need not count the answers before
  // it. A missing line gives npos, which must not be used as a position.
  const std::size_t at = FindLine(r, "mode 3");
  ASSERT_NE(at, std::string::npos);
  const auto rows = e2e::ScreenRows(r, at);
  const std::vector<std::string> expected{"1E61 0000", "1051 0000", "1C0D 0000", "1000 0000", "2D18 0000",
                                          "7700 0000", "3B00 0000", "4B00 0000", "5200 0080", "0E7F 0080",
                                          "2348 0080", "1769 0080", "0221 0080", "011B 0080"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(rows[i].substr(0, 9), expected[i]) << "row " << i;
  }
  EXPECT_EQ(r.status, 0);
}

// The program prints the pointer when it reads a key, so each move is followed by a key and an
// "idle" before the next one. 700,10 comes back as 600,50 and 50,400 as 100,150; the last 1 is the
// held left button.
TEST(PlatformE2E, MouseIsClampedToTheDriverRange) {
  TempDir dir;
  const auto r = RunProbe(
      {"--dir", dir.path.string(), "MOUSE"},
      "idle\nmouse 700 10\nkey a\nidle\nmouse 50 400\npress left\nkey a\nidle\nrelease left\nkey esc\nidle\nscreen\n");
  const std::size_t at = FindLine(r, "mode 3");
  ASSERT_NE(at, std::string::npos);
  const auto rows = e2e::ScreenRows(r, at);
  EXPECT_EQ(rows[0].substr(0, 9), "reset 1 2");
  EXPECT_EQ(rows[1].substr(0, 8), "600 50 0");
  EXPECT_EQ(rows[2].substr(0, 9), "100 150 1");

  const auto none = RunProbe({"--dir", dir.path.string(), "--no-mouse", "MOUSE"}, "key esc\nidle\nscreen\n");
  const auto rows_none = e2e::ScreenRows(none, FindLine(none, "mode 3"));
  EXPECT_EQ(rows_none[0].substr(0, 9), "reset 0 0");
}

TEST(PlatformE2E, TonesAndBellAreReported) {
  TempDir dir;
  const std::vector<e2e::Exchange> session = {{"wait 2000", "exited 0"}, {"tones", "ok"}, {"tones", "ok"}};
  const auto r = RunProbe({"--dir", dir.path.string(), "TONES"}, e2e::ScriptOf(session));
  // A failed match stops the test here, because the answers are indexed below.
  ASSERT_TRUE(e2e::Answered(r, session));
  const auto answers = e2e::Answers(r);
  const std::vector<std::string>& tones = answers[1];
  // Four sounds and the closing "ok".
  ASSERT_EQ(tones.size(), 5u);
  // One 250 ms tone although the program slept in three slices.
  EXPECT_EQ(tones[0].substr(0, 9), "tone 440 ");
  // The last field is the length. Keeping the blank before it stops a longer number with the same
  // ending from matching.
  EXPECT_EQ(tones[0].substr(tones[0].rfind(' ')), " 250");
  EXPECT_EQ(tones[1].substr(0, 5), "bell ");
  EXPECT_EQ(tones[2].substr(0, 9), "tone 880 ");
  EXPECT_EQ(tones[2].substr(tones[2].rfind(' ')), " 30");
  EXPECT_EQ(tones[3].substr(0, 9), "tone 660 ");
  EXPECT_EQ(answers[2], std::vector<std::string>{"ok"});  // nothing new since the last report
}

// B runs first and sees code 3, A then sees 7, and 7 is also the status the process ends with.
TEST(PlatformE2E, HaltRunsExitProceduresLastInstalledFirst) {
  TempDir dir;
  // Commands that act answer with the end; looking still works.
  const std::vector<e2e::Exchange> session = {
      {"wait 100", "exited 7"}, {"screen", "ok"}, {"wait 10", "exited 7"}, {"key a", "exited 7"}, {"time"}};
  const auto r = RunProbe({"--dir", dir.path.string(), "HALTS"}, e2e::ScriptOf(session));
  EXPECT_TRUE(e2e::Answered(r, session));
  ASSERT_GE(r.out.size(), 3u);
  const auto rows = e2e::ScreenRows(r, 1);
  EXPECT_EQ(rows[0].substr(0, 11), "exit B with");
  EXPECT_EQ(rows[0].substr(0, 13), "exit B with 3");
  EXPECT_EQ(rows[1].substr(0, 13), "exit A with 7");
  ASSERT_EQ(e2e::Answers(r).size(), session.size());
  // The clock can still be asked after the end; only the form of the answer is checked, not the
  // time.
  EXPECT_EQ(e2e::Answers(r).back().back().substr(0, 3), "ok ");
  EXPECT_EQ(r.status, 7);
  EXPECT_NE(r.err.find("exit A with 7"), std::string::npos);  // the final text screen on stderr
}

// "break" only answers "ok"; the handler runs in the wait that follows. It must print 2500, the
// time of the break, since a break held back until the delay was over would show a later one.
TEST(PlatformE2E, CtrlBreakReachesTheInstalledHandler) {
  TempDir dir;
  const std::vector<e2e::Exchange> session = {
      {"wait 2500", "ok"}, {"break", "ok"}, {"wait 3000", "exited 5"}, {"screen", "ok"}};
  const auto r = RunProbe({"--dir", dir.path.string(), "BREAK"}, e2e::ScriptOf(session));
  EXPECT_TRUE(e2e::Answered(r, session));
  ASSERT_GE(r.out.size(), 4u);
  const auto rows = e2e::ScreenRows(r, 3);
  // Delivered as the program goes on: inside its current delay, as the interrupt would.
  EXPECT_EQ(rows[0].substr(0, 13), "break at 2500");
  EXPECT_EQ(r.status, 5);
}

TEST(PlatformE2E, DrivesIgnoreCaseAndKeepTheReadOnlyAttribute) {
  TempDir dir;
  dir.Write("games/tavelon.lib", "HELLO WORLD");
  const auto locked = dir.Write("games/Locked.dat", "x");
  std::filesystem::permissions(
      locked,
      std::filesystem::perms::owner_write | std::filesystem::perms::group_write | std::filesystem::perms::others_write,
      std::filesystem::perm_options::remove);
  const auto r = RunProbe({"--dir", dir.path.string(), "FILES"}, "wait 1000\nscreen\n");
  const auto rows = e2e::ScreenRows(r, 1);
  ASSERT_EQ(rows.size(), 25u);
  // The numbers are DOS error codes: 5 access denied, 2 file not found, 3 path not found, 0
  // success. Attribute 33 is archive (32) plus read-only (1).
  const std::vector<std::string> expected{"open 0",    "read 5 HELLO", "write ro 5", "create ro 5",
                                          "attr 0 33", "missing 2",    "no dir 3",   "cd 0 C:\\GAMES"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(rows[i].substr(0, expected[i].size()), expected[i]) << "row " << i;
  }
  std::vector<std::string> found;
  for (std::size_t i = expected.size(); i < rows.size() && rows[i].rfind("found ", 0) == 0; ++i) {
    // The name starts after the six characters of "found " and runs to the next blank: for
    // LOCKED.DAT that blank is at 16, giving 10 characters.
    const std::string name = rows[i].substr(6, rows[i].find(' ', 6) - 6);
    if (name != "." && name != "..") {  // a subdirectory's own entries
      found.push_back(name);
    }
  }
  // The order in which the host lists a directory is not fixed, so the names are sorted before
  // comparing.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"LOCKED.DAT", "TAVELON.LIB"}));
}

TEST(PlatformE2E, HostOptionsAndTheEndOfInput) {
  TempDir dir;
  // Unknown host options: one line on stderr, status 2.
  const auto bad = RunProbe({"--bogus"}, "");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--bogus"), std::string::npos);
  // End of input before the program ended: status 124.
  const auto cut = RunProbe({"--dir", dir.path.string(), "BREAK"}, "wait 10\n");
  EXPECT_EQ(cut.status, 124);
  // Errors keep the protocol going.
  const auto errors = RunProbe({"--dir", dir.path.string(), "KEYS"},
                               "key nosuchkey\nfrobnicate\nwait x\n\n# comment\nwait 9223372036854775807\n"
                               "pixel 4294967301 0\nmouse 1 2 3\ntime\n");
  // Nine lines give seven answers, as the empty line and the comment get none.
  ASSERT_EQ(errors.out.size(), 7u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(errors.out[i].substr(0, 6), "error ") << errors.out[i];
  }
  // The clock still stands at 0, so none of the refused waits moved it.
  EXPECT_EQ(errors.out[6], "ok 0");
}

}  // namespace
