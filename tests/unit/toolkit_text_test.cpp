// Tests of the toolkit's text helpers and screen colour commands.
#include <gtest/gtest.h>

#include <string>

#include "platform/machine/start_settings.h"
#include "toolkit/screen_colors.h"
#include "toolkit/text_helpers.h"
#include "toolkit/toolkit_startup.h"
#include "toolkit_machine.h"

namespace {

// An input and the exact text expected for it, shared by the upper-case, trimming and drive
// tables. Both sides are std::string so that a row can hold a built text, such as 100 letters cut
// to 90.
struct TextCase {
  std::string in;
  std::string out;
};

TEST(TextHelpers, UpperCaseChangesOnlyAsciiLetters) {
  const TextCase cases[] = {
      {"tavelon.lib", "TAVELON.LIB"},
      {"/gr", "/GR"},
      {"MiXeD 123 az{}`@[", "MIXED 123 AZ{}`@["},  // the bytes around a-z stay
      {"\x82t\x82", "\x82T\x82"},                  // é (130) unchanged
      {"\xE1\xE2\xA0", "\xE1\xE2\xA0"},            // Greek and accented bytes unchanged
      {"", ""},
      {std::string(100, 'a'), std::string(90, 'A')},  // cut to 90
  };
  for (const auto& c : cases) EXPECT_EQ(UpperCase(c.in), c.out) << c.in;
}

TEST(TextHelpers, TrimRightRemovesOnlyTrailingBlanks) {
  const TextCase cases[] = {
      {"GR   ", "GR"},
      {"  G R  ", "  G R"},
      {"      ", ""},
      {"", ""},
      {"EGA\t", "EGA\t"},  // a tab is not a blank
      {"EGA\t  ", "EGA\t"},
      {std::string(95, 'x'), std::string(90, 'x')},
      {std::string(85, 'x') + std::string(10, ' ') + "y", std::string(85, 'x')},  // cut first, then trimmed
  };
  for (const auto& c : cases) EXPECT_EQ(TrimRight(c.in), c.out) << '"' << c.in << '"';
}

TEST(TextHelpers, IntToTextWritesPlainDecimal) {
  // -32768 is in the table because its positive value does not fit in sixteen bits, so a
  // conversion that negates first and then prints would go wrong there.
  const struct {
    std::int16_t n;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {27, "27"}, {-3, "-3"}, {32767, "32767"}, {-32768, "-32768"}, {1000, "1000"}};
  for (const auto& c : cases) EXPECT_EQ(IntToText(c.n), c.text) << c.n;
}

TEST(TextHelpers, DriveOfPathTakesUpToTheFirstColon) {
  // StartDrive is the answer for a path without a colon. No row's own path names drive D, so a
  // "D:" result can only come from here.
  StartDrive = "D:";
  const TextCase cases[] = {
      {"c:\\games\\tavelon", "C:"},
      {"A:", "A:"},
      {"abc:def:ghi", "ABC:"},
      {"\\GAMES\\TAVELON.1FO", "D:"},
      {"TAVELON.LIB", "D:"},
      {"", "D:"},
      {":x", ":"},
  };
  for (const auto& c : cases) EXPECT_EQ(DriveOfPath(c.in), c.out) << c.in;
  // StartDrive is a global that outlives the test; clearing it keeps "D:" from reaching the tests
  // that run later.
  StartDrive.clear();
}

// ---- Screen colour commands ---------------------------------------------------

class ScreenColorsTest : public program_test::Machine {};

struct StartColourCase {
  std::uint8_t start_attribute;
  // The background is the whole upper half of the attribute, blink bit included: 0x9E gives 14 and
  // 9, and 0xF0 gives 0 and 15.
  std::int16_t foreground, background;  // InitialColors
  // Only three background bits come back: for 0x9E, 9 & 7 is 1, so the attribute is 1 * 16 + 14 =
  // 0x1E.
  std::uint8_t restored;                // the attribute "Initial" gives
};

TEST_F(ScreenColorsTest, InitialColorsComeFromTheStartAttribute) {
  const StartColourCase cases[] = {
      {0x07, 7, 0, 0x07},  {0x1E, 14, 1, 0x1E},
      {0x9E, 14, 9, 0x1E},  // blinking yellow on blue: the blink is not restored
      {0xF0, 0, 15, 0x70}, {0x0F, 15, 0, 0x0F},
  };
  for (const auto& c : cases) {
    // The attribute must be set before StartToolkit, which takes InitialColors from it.
    crt::SetStartAttribute(c.start_attribute);
    sys::SetExitProc(nullptr);
    StartToolkit();
    EXPECT_EQ(InitialColors.foreground, c.foreground) << int{c.start_attribute};
    EXPECT_EQ(InitialColors.background, c.background) << int{c.start_attribute};
    // 0x4E is no row's expected value, so an "Initial" that did nothing would fail in every row.
    crt::TextBackground(4);
    crt::TextColor(14);             // attribute 0x4E
    ScreenColors("Initial", 0, 0);  // the colour arguments are ignored
    EXPECT_EQ(crt::TextAttr(), c.restored) << int{c.start_attribute};
  }
}

TEST_F(ScreenColorsTest, CommandWordsInAnyCase) {
  // Set directly, without StartToolkit, so both "Initial" rows must give 0 * 16 + 7 = 0x07.
  InitialColors = ColourPair{7, 0};
  const struct {
    const char* command;
    std::uint8_t foreground, background;
    std::uint8_t attribute;
  } cases[] = {
      {"Save", 14, 4, 0x4E},    {"SAVE", 1, 2, 0x21},    {"save", 15, 15, 0x7F},    // background keeps three bits
      {"Initial", 14, 4, 0x07}, {"iNiTiAl", 0, 0, 0x07}, {"Restore", 14, 4, 0x13},  // unknown: unchanged
  };
  for (const auto& c : cases) {
    // Each row starts again from 0x13, so the unknown word's row shows an untouched attribute and
    // not one left by the row before.
    crt::TextBackground(1);
    crt::TextColor(3);  // attribute 0x13
    ScreenColors(c.command, c.foreground, c.background);
    EXPECT_EQ(crt::TextAttr(), c.attribute) << c.command;
  }
}

}  // namespace
