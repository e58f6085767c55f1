// The start and exit pictures end to end: the CGA form's first frame, the 256-colour form's palette, the exit picture by adapter, a file from another program, Ctrl-Break and the close button.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "support/area_skip.h"
#include "support/named_cases.h"
#include "support/pcx_files.h"

namespace {

using test_support::PrintTo;

using e2e::FindLine;
using e2e::TempDir;
using pcx::Bytes;

std::string Records(int count) { return std::string(static_cast<std::size_t>(count) * 512, '\x12'); }

// The answer to the command at index i of a script of one-line answers.
std::string Value(const e2e::RunResult& r, std::size_t i) { return i < r.out.size() ? r.out[i] : "(missing)"; }

// The farewell screen from the "mode 3" line at out[at]: row 14 from column 27, every other row blank.
void ExpectFarewell(const e2e::RunResult& r, std::size_t at) {
  ASSERT_LT(at, r.out.size());
  ASSERT_EQ(r.out[at], "mode 3");
  const auto rows = e2e::ScreenRows(r, at);
  ASSERT_EQ(rows.size(), 25u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string expected =
        i == 13 ? std::string(26, ' ') + "Thanks for playing TAVELON" + std::string(28, ' ') : std::string(80, ' ');
    EXPECT_EQ(rows[i], expected) << "row " << i + 1;
  }
}

// Line 0: the values 0, 5, 251, 255, 6, 254, 7, 1 in blocks of 40 pixels; line 1 all 5; line 2 all 251; then
// lines of 255 and 0 by turns. The palette: colour c is (c, 255 - c, 7c).
Bytes TestPicture() {
  const Bytes values = {0, 5, 251, 255, 6, 254, 7, 1};
  Bytes line0;
  for (std::uint8_t v : values) line0.insert(line0.end(), 40, v);
  line0[319] = 0;  // shown as pixel 318
  Bytes data = pcx::Concat({pcx::Literal(line0), pcx::Runs(320, 5), pcx::Runs(320, 251)});
  for (int y = 3; y < pcx::kHeight; ++y) data = pcx::Concat({data, pcx::Runs(320, y % 2 ? 255 : 0)});
  return pcx::Concat({pcx::Header(), data, pcx::PaletteBlock()});
}

// What the display shows of a 6-bit colour register.
std::uint32_t Shown(std::uint8_t eight) {
  const std::uint32_t six = eight >> 2;
  return (six << 2) | (six >> 4);
}
std::string Hex(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", rgb);
  return text;
}
std::string PaletteColour(int c) {
  return Hex((Shown(static_cast<std::uint8_t>(c)) << 16) | (Shown(static_cast<std::uint8_t>(255 - c)) << 8) |
             Shown(static_cast<std::uint8_t>((c * 7) & 0xFF)));
}

TEST(StartPicture, CgaFormFirstFrameThenTheCountMessageThenTheExitPicture) {
  const TempDir dir;
  // 27 records: the start picture, then the count message and the end.
  dir.Write("TAVELON.LIB", Records(27));
  dir.Write("TAVELON.PCZ", pcx::AsString(TestPicture()));
  std::string script = "idle\nscreen\n";
  // Line 0, one point in each block of 40 (x in driver coordinates, doubled); lines 1 to 4.
  for (int block = 0; block < 8; ++block) script += "pixel " + std::to_string(block * 80 + 41) + " 0\n";
  script += "pixel 100 1\npixel 100 2\npixel 100 3\npixel 100 4\npixel 638 0\nrgb 100 3\n";
  script += "key enter\nidle\nscreen\n";
  const auto r = e2e::RunTavelon({"--dir", dir.path.string()}, script);
  EXPECT_EQ(Value(r, 1), "mode 4");
  // 0 -> 3, 5 -> 2, 251 -> 1, 255 -> 0; 6, 254 and 7 by their low two bits; 1 stays 1.
  const std::vector<std::string> line0 = {"ok 3", "ok 2", "ok 1", "ok 0", "ok 2", "ok 2", "ok 3", "ok 1"};
  for (std::size_t i = 0; i < line0.size(); ++i) EXPECT_EQ(Value(r, 3 + i), line0[i]) << "block " << i;
  // The odd lines come from the second bank, the even ones from the first.
  EXPECT_EQ(Value(r, 11), "ok 2");
  EXPECT_EQ(Value(r, 12), "ok 1");
  EXPECT_EQ(Value(r, 13), "ok 0");
  EXPECT_EQ(Value(r, 14), "ok 3");
  EXPECT_EQ(Value(r, 15), "ok 1") << "the last pixel of a line repeats the one before it";
  EXPECT_EQ(Value(r, 16), "ok 000000") << "colour 0 shows the background, black on the first frame";
  // Enter: the count message on the text screen.
  const std::size_t message = FindLine(r, "mode 3");
  ASSERT_NE(message, std::string::npos);
  const auto rows = e2e::ScreenRows(r, message);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_NE(rows[12].find("Nb_TVN = 27"), std::string::npos);
}

TEST(StartPicture, TheColourCycleChangesTheBackgroundAndThePaletteUntilAKey) {
  const TempDir dir;
  dir.Write("TAVELON.LIB", Records(27));
  dir.Write("TAVELON.PCZ", pcx::AsString(TestPicture()));
  // Colour 0 (value 255, line 3) shows the background; colour 1 (value 251, line 2) the palette.
  std::string script = "idle\n";
  for (int i = 0; i < 150; ++i) script += "wait 10\nrgb 100 3\nrgb 100 2\n";
  script += "key a\nwait 200\nscreen\nkey space\nidle\nscreen\n";
  const auto r = e2e::RunTavelon({"--dir", dir.path.string()}, script);
  std::vector<std::string> backgrounds;
  std::vector<std::string> colours;
  for (int i = 0; i < 150; ++i) {
    const std::string b = Value(r, 2 + 3 * static_cast<std::size_t>(i));
    const std::string c = Value(r, 3 + 3 * static_cast<std::size_t>(i));
    if (backgrounds.empty() || backgrounds.back() != b) backgrounds.push_back(b);
    if (colours.empty() || colours.back() != c) colours.push_back(c);
  }
  EXPECT_GE(backgrounds.size(), 10u) << "the background goes through the colours";
  EXPECT_GE(colours.size(), 2u) << "the palette changes";
  EXPECT_EQ(Value(r, 453), "mode 4") << "a key other than Enter, Escape or Space is dropped";
  EXPECT_NE(FindLine(r, "mode 3", 455), std::string::npos) << "Space ends it";
}

TEST(ExitPicture, VgaFormShowsTheFilesPalette) {
  const TempDir dir;
  dir.Write("TAVELON.LIB", Records(28));
  Bytes line0;
  for (int c = 0; c < 256; ++c) line0.push_back(static_cast<std::uint8_t>(c));
  line0.insert(line0.end(), 64, 17);
  Bytes file = pcx::Concat({pcx::Header(), pcx::Literal(line0), pcx::Runs(320 * 199, 3), pcx::PaletteBlock()});
  dir.Write("TAVELON.PCZ", pcx::AsString(file));
  // "/?" ends after the driver choice: the VGA adapter's exit picture, no start picture.
  std::string script = "idle\nscreen\n";
  for (int c = 0; c < 256; c += 5) script += "rgb " + std::to_string(2 * c) + " 0\n";
  script += "pixel 200 0\nkey enter\nidle\nscreen\ncursor\n";
  const auto r = e2e::RunTavelon({"--dir", dir.path.string(), "--", "/?"}, script);
  EXPECT_EQ(Value(r, 1), "mode 19");
  std::size_t at = 3;
  for (int c = 0; c < 256; c += 5, ++at) EXPECT_EQ(Value(r, at), "ok " + PaletteColour(c)) << "colour " << c;
  EXPECT_EQ(Value(r, at), "ok 100");
  const std::size_t farewell = FindLine(r, "mode 3");
  ExpectFarewell(r, farewell);
  EXPECT_EQ(Value(r, farewell + 27), "ok 1 23 1 0 14") << "the cursor at column 1, row 23";
  EXPECT_EQ(r.status, 0);

  // Without the marker 12 the mode's default colours stay.
  file[file.size() - 769] = 0;
  dir.Write("TAVELON.PCZ", pcx::AsString(file));
  const auto plain = e2e::RunTavelon({"--dir", dir.path.string(), "--", "/?"}, "idle\nrgb 2 0\nrgb 30 0\n");
  EXPECT_EQ(Value(plain, 1), "ok 0000AA");
  EXPECT_EQ(Value(plain, 2), "ok FFFFFF");
}

struct ExitCase {
  const char* name;
  std::vector<std::string> args;  // after the game directory
  const char* mode;               // the exit picture's mode, or "" for none
  bool library = true;            // without one the run ends on a message before the configuration
};

class ExitByAdapter : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitByAdapter, TheExitPictureThenTheFarewellScreen) {
  const ExitCase& c = GetParam();
  const TempDir dir;
  if (c.library) dir.Write("TAVELON.LIB", Records(28));
  dir.Write("TAVELON.PCZ", pcx::AsString(TestPicture()));
  std::vector<std::string> args = {"--dir", dir.path.string()};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const auto r = e2e::RunTavelon(args, "idle\nscreen\nkey esc\nidle\nscreen\ncursor\n");
  ASSERT_GE(r.out.size(), 2u);
  if (*c.mode == '\0') {
    // The message screen, then straight to the farewell screen.
    EXPECT_EQ(r.out[1], "mode 3");
    const std::size_t farewell = FindLine(r, "exited 1");
    ASSERT_NE(farewell, std::string::npos);
    ExpectFarewell(r, farewell + 1);
  } else {
    EXPECT_EQ(r.out[1], std::string("mode ") + c.mode);
    const std::size_t farewell = FindLine(r, "mode 3");
    ExpectFarewell(r, farewell);
    EXPECT_EQ(Value(r, farewell + 27), "ok 1 23 1 0 14");
  }
  // The failure says why before the farewell.
  EXPECT_EQ(r.err, std::string(c.library ? "" : "Fichier TAVELON.LIB absent !\n") + "Thanks for playing TAVELON\n");
  // "/?" is a normal end; the missing library, a failure.
  EXPECT_EQ(r.status, c.library ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitByAdapter,
                         ::testing::Values(ExitCase{"Vga", {"--", "/?"}, "19"},
                                           ExitCase{"Ega", {"--adapter", "ega", "--", "/?"}, "4"},
                                           ExitCase{"Cga", {"--adapter", "cga", "--", "/?"}, "4"},
                                           ExitCase{"VgaOption", {"--adapter", "cga", "--", "/vga", "/?"}, "19"},
                                           ExitCase{"EgaOption", {"--", "/EGA", "/?"}, "4"},
                                           // "/?" ends the program where it stands: later options are not applied.
                                           ExitCase{"OptionAfterTheHelpOption", {"--", "/?", "/CGA"}, "19"},
                                           // A missing library ends the run before any adapter is chosen.
                                           ExitCase{"NoAdapterChosenYet", {"--", "/?"}, "", false}),
                         test_support::CaseNames());

// A click on a picture that waits for Enter, Escape or Space: with the assist
// the left button counts as Enter and the right one as Escape; without it
// (and with the middle button) the picture stays.
struct PictureClick {
  const char* name;
  std::vector<std::string> args;  // after the game directory
  const char* mode;               // the picture's mode
  const char* click;              // the script line
  bool assist;
  bool ends;
};

class PictureClicks : public ::testing::TestWithParam<PictureClick> {};

TEST_P(PictureClicks, EndThePictureOnlyWithTheAssist) {
  const PictureClick& c = GetParam();
  const TempDir dir;
  // 27 records: after the start picture, the count message.
  dir.Write("TAVELON.LIB", Records(27));
  dir.Write("TAVELON.PCZ", pcx::AsString(TestPicture()));
  std::vector<std::string> args = {"--dir", dir.path.string()};
  if (c.assist) args.emplace_back("--assist");
  args.insert(args.end(), c.args.begin(), c.args.end());
  const auto r = e2e::RunTavelon(args, std::string("idle\nscreen\n") + c.click + "\nidle\nscreen\n");
  EXPECT_EQ(Value(r, 1), std::string("mode ") + c.mode);
  // The second screen's mode line.
  std::string after = "(missing)";
  for (std::size_t i = 2; i < r.out.size(); ++i) {
    if (r.out[i].rfind("mode ", 0) == 0) after = r.out[i];
  }
  EXPECT_EQ(after, c.ends ? "mode 3" : std::string("mode ") + c.mode);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureClicks,
    ::testing::Values(
        PictureClick{"StartLeft", {}, "4", "click 160 100", true, true},
        PictureClick{"StartRight", {}, "4", "click 160 100 right", true, true},
        PictureClick{"StartMiddle", {}, "4", "click 160 100 middle", true, false},
        PictureClick{"StartLeftWithoutTheAssist", {}, "4", "click 160 100", false, false},
        PictureClick{"StartRightWithoutTheAssist", {}, "4", "click 160 100 right", false, false},
        PictureClick{"VgaExitLeft", {"--", "/?"}, "19", "click 160 100", true, true},
        PictureClick{"VgaExitRight", {"--", "/?"}, "19", "click 160 100 right", true, true},
        PictureClick{"VgaExitLeftWithoutTheAssist", {"--", "/?"}, "19", "click 160 100", false, false},
        PictureClick{"EgaExitLeft", {"--adapter", "ega", "--", "/?"}, "4", "click 160 100", true, true},
        PictureClick{
            "EgaExitLeftWithoutTheAssist", {"--adapter", "ega", "--", "/?"}, "4", "click 160 100", false, false}),
    test_support::CaseNames());

// Two quick clicks on the count message: the first leaves it, the second goes
// with the type-ahead the message screen flushes, so the exit picture waits
// for a click of its own.
TEST(ExitPicture, WithTheAssistASecondClickOnTheMessageDoesNotEndIt) {
  const TempDir dir;
  dir.Write("TAVELON.LIB", Records(27));
  dir.Write("TAVELON.PCZ", pcx::AsString(TestPicture()));
  const auto r = e2e::RunTavelon({"--dir", dir.path.string(), "--assist"},
                                 "idle\nkey enter\nidle\nscreen\npress left\nrelease left\npress left\nrelease left\n"
                                 "idle\nscreen\nclick 160 100\nidle\nscreen\n");
  std::vector<std::string> modes;
  for (const std::string& line : r.out) {
    if (line.rfind("mode ", 0) == 0) modes.push_back(line);
  }
  EXPECT_EQ(modes, (std::vector<std::string>{"mode 3", "mode 19", "mode 3"})) << "message, exit picture, farewell";
}

// After an unknown driver the adapter is still the configuration's first guess, CGA.
TEST(ExitPicture, AfterAnUnknownDriverTheCgaForm) {
  const TempDir dir;
  dir.Write("TAVELON.LIB", Records(28));
  dir.Write("TAVELON.PCZ", pcx::AsString(TestPicture()));
  dir.Write("GRPILOTE.1FO", "vga");
  const auto r =
      e2e::RunTavelon({"--dir", dir.path.string()}, "idle\nscreen\nkey enter\nidle\nscreen\nkey enter\nidle\n");
  ASSERT_GE(r.out.size(), 2u);
  EXPECT_EQ(r.out[1], "mode 3");
  const std::size_t after = FindLine(r, "ok", 2);
  ASSERT_NE(after, std::string::npos);
  EXPECT_EQ(Value(r, after + 3), "mode 4");
  EXPECT_EQ(r.out.back(), "exited 1");
}

struct BreakCase {
  const char* name;
  int records;
  const char* before;  // commands that bring the run to the moment of the break, each answered by one line
  std::size_t answers;
};

class BreakMoment : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakMoment, CtrlBreakEndsThroughTheExitSequence) {
  const BreakCase& c = GetParam();
  const TempDir dir;
  dir.Write("TAVELON.LIB", Records(c.records));
  dir.Write("TAVELON.PCZ", pcx::AsString(TestPicture()));
  const auto r = e2e::RunTavelon(
      {"--dir", dir.path.string()},
      std::string(c.before) + "tones\nbreak\nwait 1500\ntones\nscreen\nkey enter\nidle\nscreen\ncursor\n");
  // The answers after the setting's: tones, break, wait, tones, screen.
  const std::size_t at = c.answers;
  const auto answers = e2e::Answers(r);
  ASSERT_GE(answers.size(), at + 5);
  EXPECT_EQ(answers[at], std::vector<std::string>{"ok"}) << "no tone before the break";
  // One tone of 500 Hz for about half a second.
  ASSERT_EQ(answers[at + 3].size(), 2u);
  EXPECT_EQ(answers[at + 3][0].rfind("tone 500 ", 0), 0u) << answers[at + 3][0];
  EXPECT_EQ(answers[at + 4].front(), "mode 19") << "the VGA adapter's exit picture";
  const std::size_t farewell = FindLine(r, "mode 3", at + 6);
  ExpectFarewell(r, farewell);
  EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Moments, BreakMoment,
                         ::testing::Values(BreakCase{"StartPicture", 28, "idle\n", 1},
                                           // The count message after the start picture.
                                           BreakCase{"MessageScreen", 27, "idle\nkey enter\nidle\n", 3}),
                         test_support::CaseNames());

// During a game of the bundled data: the tone, the exit picture of the VGA adapter, the farewell screen.
TEST(PictureBreak, CtrlBreakDuringAGameEndsThroughTheExitSequence) {
  const TempDir dir;
  for (const auto& entry : std::filesystem::directory_iterator(e2e::BundledData())) {
    if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), dir.path / entry.path().filename());
  }
  // Pairs, then the first variant; its faces are on show.
  const std::string to_game = e2e::ToMainMenu() + "key 1\nidle\nkey 1\nwait 1000\n";
  const auto r = e2e::RunTavelon({"--dir", dir.path.string()},
                                 to_game + "screen\ntones\nbreak\nwait 1500\ntones\nscreen\nkey enter\nidle\nscreen\n");
  const std::size_t game = FindLine(r, "mode 16");
  ASSERT_NE(game, std::string::npos) << "a game on the 640 x 350 screen";
  ASSERT_GE(r.out.size(), game + 9);
  EXPECT_EQ(r.out[game + 5].rfind("tone 500 ", 0), 0u) << r.out[game + 5];
  EXPECT_EQ(r.out[game + 6], "ok");
  EXPECT_EQ(r.out[game + 7], "mode 19");
  ExpectFarewell(r, FindLine(r, "mode 3", game + 8));
  EXPECT_EQ(r.status, 0);
}

TEST(PictureBreak, CtrlBreakOrTheCloseButtonDuringTheExitPictureStillEndsOnTheFarewellScreen) {
  for (const std::string command : {"break\nwait 1500", "close\nwait 100"}) {
    const TempDir dir;
    dir.Write("TAVELON.LIB", Records(28));
    dir.Write("TAVELON.PCZ", pcx::AsString(TestPicture()));
    const auto r = e2e::RunTavelon({"--dir", dir.path.string(), "--start-dir", "C:\\", "--", "/?"},
                                   "idle\nscreen\n" + command + "\nscreen\ncursor\n");
    // idle, screen, the fault, the wait, screen, cursor.
    const auto answers = e2e::Answers(r);
    ASSERT_EQ(answers.size(), 6u) << command;
    EXPECT_EQ(answers[1].front(), "mode 19");
    EXPECT_EQ(answers[3], std::vector<std::string>{"exited 0"}) << command;
    ExpectFarewell(r, 5);
    EXPECT_EQ(answers[5], std::vector<std::string>{"ok 1 23 1 0 14"});
    EXPECT_EQ(r.status, 0);
  }
}

TEST(PictureBreak, TheCloseButtonDuringTheStartPictureEndsTheRun) {
  const TempDir dir;
  dir.Write("TAVELON.LIB", Records(28));
  dir.Write("TAVELON.PCZ", pcx::AsString(TestPicture()));
  const std::vector<e2e::Exchange> session = {{"idle"}, {"close", "ok"}, {"wait 2000", "exited 0"}, {"screen", "ok"}};
  const auto r = e2e::RunTavelon({"--dir", dir.path.string()}, e2e::ScriptOf(session));
  EXPECT_TRUE(e2e::Answered(r, session));
  ASSERT_GE(r.out.size(), 4u);
  ExpectFarewell(r, 3);
  EXPECT_EQ(r.status, 0);
}

// A picture written by ImageMagick's PCX writer: four bands of colours it chose the palette order for.
TEST(ForeignPicture, ImageMagicksPcxIsShownWithItsColours) {
  if (std::system("command -v convert >/dev/null 2>&1") != 0)
    TAVELON_SKIP_WHERE_MISSING("ImageMagick's convert is not installed");
  const TempDir dir;
  dir.Write("TAVELON.LIB", Records(28));
  const std::vector<std::uint32_t> bands = {0x123456, 0xFF8000, 0x20C040, 0xA010F0};
  std::ostringstream ppm;
  ppm << "P6 320 200 255\n";
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Bands of 80 columns; the bottom half in reverse order.
      const std::uint32_t c = bands[static_cast<std::size_t>(y < 100 ? x / 80 : 3 - x / 80)];
      ppm << static_cast<char>(c >> 16) << static_cast<char>((c >> 8) & 0xFF) << static_cast<char>(c & 0xFF);
    }
  }
  const auto source = dir.Write("source.ppm", ppm.str());
  const auto target = dir.path / "TAVELON.PCZ";
  const std::string command = "convert '" + source.string() + "' -type Palette 'PCX:" + target.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::string script = "idle\nscreen\n";
  for (int band = 0; band < 4; ++band) {
    script += "rgb " + std::to_string(band * 160 + 80) + " 50\n";
    script += "rgb " + std::to_string(band * 160 + 80) + " 150\n";
  }
  const auto r = e2e::RunTavelon({"--dir", dir.path.string(), "--", "/?"}, script);
  EXPECT_EQ(Value(r, 1), "mode 19");
  for (std::size_t band = 0; band < 4; ++band) {
    const auto shown = [](std::uint32_t c) {
      return Hex((Shown(static_cast<std::uint8_t>(c >> 16)) << 16) | (Shown(static_cast<std::uint8_t>(c >> 8)) << 8) |
                 Shown(static_cast<std::uint8_t>(c)));
    };
    EXPECT_EQ(Value(r, 3 + 2 * band), "ok " + shown(bands[band])) << "band " << band;
    EXPECT_EQ(Value(r, 4 + 2 * band), "ok " + shown(bands[3 - band])) << "band " << band << ", bottom half";
  }
}

}  // namespace
