// The menu lettering end to end: Greek, English and French menu lines drawn with the program's bitmap fonts, pixel for pixel.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/bitmap_fonts.h"
#include "harness.h"
#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

namespace fs = std::filesystem;

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kLightBlue = 0x5555FF;

// The main menu of a run with the bundled data, the setting files and
// parameters given, or what the commands then lead to.
e2e::Picture MainMenu(const e2e::TempDir& dir, const std::vector<std::string>& parameters,
                      const std::string& then = "") {
  for (const auto& entry : fs::directory_iterator(e2e::BundledData())) {
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), dir.path / entry.path().filename(), fs::copy_options::overwrite_existing);
  }
  std::vector<std::string> args = {"--dir", dir.path.string(), "--"};
  args.insert(args.end(), parameters.begin(), parameters.end());
  const std::string file = (dir.path / "menu.png").string();
  e2e::RunTavelon(args, e2e::ToMainMenu() + then + "shot " + file + "\nquit\n");
  return e2e::ReadPng(file);
}

// How many pixels of the text differ from its bitmap drawing in black on the
// light blue box, with its top-left corner at (320 - 4n, bottom - 18).
int Differences(const e2e::Picture& shot, const std::array<std::uint8_t, 4096>& font, const std::string& text,
                int bottom) {
  const int left = 320 - 4 * static_cast<int>(text.size());
  const int top = bottom - 18;
  int differ = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t glyph = static_cast<std::uint8_t>(text[i]) * std::size_t{16};
    for (int r = 0; r < 16; ++r) {
      for (int k = 0; k < 8; ++k) {
        const bool set = (font[glyph + static_cast<std::size_t>(r)] >> (7 - k)) & 1;
        const int x = left + static_cast<int>(i) * 8 + k;
        if (shot.At(x, top + r) != (set ? kBlack : kLightBlue)) ++differ;
      }
    }
  }
  return differ;
}

// Code page 737.
const std::string kGreekFirst =
    "1)  \x81\xA8\x9C\xAA \xAB\x98 \xE6\xA3\xA6\xA0\x98 \x9D\x9C\xAC\x9A\xE1\xA8\xA0\x98      ( 2 "
    "\xA1\xE1\xA8\xAB\x9C\xAA )";
// The Latin a of the Greek text comes from the Latin range of the Greek font.
const std::string kGreekSymmetric =
    "1.2)  \x81\xA8\x9C\xAA \xAB\x98 \xA9\xAC\xA3\xA3\x9C\xAB\xA8\xA0\xA1"
    "a \x9D\x9C\xAC\x9A\xE1\xA8\xA0\x98  (  8 )";
const std::string kFrenchSymmetric = "1.2)  Chercher des paires sym\x82triques  (8)";
// The first submenu, with the hand out of the way of its second line.
const std::string kPairsMenu = "key 1\nidle\nmouse 527 245\nidle\n";
const std::string kFrenchFirst = "1)  Chercher des paires           (2 cartes)";
const std::string kFrenchLast = "Q)  Quitter ce programme         (Bye Bye...)";

TEST(MenuLettering, GreekMenuInTheGreekBitmapFont) {
  const e2e::TempDir dir;
  const e2e::Picture shot = MainMenu(dir, {"/GR"});
  ASSERT_EQ(shot.width, 640);
  EXPECT_EQ(Differences(shot, GreekFont, kGreekFirst, 128), 0);
  const e2e::Picture pairs = MainMenu(dir, {"/GR"}, kPairsMenu);
  ASSERT_EQ(pairs.width, 640);
  EXPECT_EQ(Differences(pairs, GreekFont, kGreekSymmetric, 169), 0);
}

// A language code that is neither FR nor GR: French texts in the Latin bitmap font.
TEST(MenuLettering, OtherLanguageCodeFrenchTextsInTheLatinBitmapFont) {
  const e2e::TempDir dir;
  dir.Write("TAVELON.1FO", "gr\r\n");
  const e2e::Picture shot = MainMenu(dir, {});
  ASSERT_EQ(shot.width, 640);
  EXPECT_EQ(Differences(shot, LatinFont(), kFrenchFirst, 128), 0);
  EXPECT_EQ(Differences(shot, LatinFont(), kFrenchLast, 251), 0);
  // The é of code page 437 (82h).
  const e2e::Picture pairs = MainMenu(dir, {}, kPairsMenu);
  ASSERT_EQ(pairs.width, 640);
  EXPECT_EQ(Differences(pairs, LatinFont(), kFrenchSymmetric, 169), 0);
}

// The English menus: every line of every menu in the Latin bitmap font,
// from "/EN" or from a language file that says EN.
const std::array<std::array<std::string, 4>, 4> kEnglishMenus = {{
    {"1)  Find the pairs                 (2 cards)", "2)  Find the quadruplets           (4 cards)",
     "3)  Find the septuplets            (7 cards)", "Q)  Quit this program            (Bye Bye...)"},
    {"1.1)  Find identical pairs             (8)", "1.2)  Find symmetric pairs             (8)",
     "1.3)  Find identical pairs            (14)", "R  )  Return to the main menu            "},
    {"2.1)  Find identical quadruplets            (4)", "2.2)  Find symmetric quadruplets            (4)",
     "2.3)  Find identical quadruplets            (7)", "R  )  Return to the main menu                 "},
    {"3.1)  Find identical septuplets           (2)", "3.2)  Find identical septuplets           (3)",
     "3.3)  Find identical septuplets           (4)", "R  )  Return to the main menu                "},
}};
constexpr std::array<int, 4> kLineBottoms = {128, 169, 210, 251};

struct EnglishCase {
  const char* name;
  const char* language_file;  // TAVELON.1FO, or none
  std::vector<std::string> parameters;
};

class EnglishMenus : public ::testing::TestWithParam<EnglishCase> {};

TEST_P(EnglishMenus, EveryLineInTheLatinBitmapFont) {
  const EnglishCase& c = GetParam();
  const e2e::TempDir dir;
  if (c.language_file != nullptr) dir.Write("TAVELON.1FO", c.language_file);
  for (std::size_t menu = 0; menu < kEnglishMenus.size(); ++menu) {
    // The hand out of the way of every line.
    const std::string to = menu == 0 ? "" : "key " + std::to_string(menu) + "\nidle\n";
    const e2e::Picture shot = MainMenu(dir, c.parameters, to + "mouse 527 245\nidle\n");
    ASSERT_EQ(shot.width, 640);
    for (std::size_t line = 0; line < kLineBottoms.size(); ++line) {
      EXPECT_EQ(Differences(shot, LatinFont(), kEnglishMenus[menu][line], kLineBottoms[line]), 0)
          << "menu " << menu << " line " << line + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EnglishMenus,
                         ::testing::Values(EnglishCase{"Option", nullptr, {"/EN"}},
                                           EnglishCase{"LowerCaseOption", nullptr, {"/en"}},
                                           EnglishCase{"FrenchThenEnglish", nullptr, {"/FR", "/EN"}},
                                           EnglishCase{"LanguageFile", "\r\nEN\r\n", {}},
                                           EnglishCase{"OptionOverAGreekFile", "GR", {"/EN"}}),
                         test_support::CaseNames());

// English then French is French, in the stroked font; "en" in the language file is no language of its own.
TEST(MenuLettering, EnglishThenFrenchOrLowerCaseEnIsFrench) {
  const e2e::TempDir dir;
  const e2e::Picture french = MainMenu(dir, {"/EN", "/FR"});
  ASSERT_EQ(french.width, 640);
  EXPECT_GT(Differences(french, LatinFont(), kFrenchFirst, 128), 100);
  EXPECT_GT(Differences(french, LatinFont(), kEnglishMenus[0][0], 128), 100);
  dir.Write("TAVELON.1FO", "en\r\n");
  const e2e::Picture lower = MainMenu(dir, {});
  ASSERT_EQ(lower.width, 640);
  EXPECT_EQ(Differences(lower, LatinFont(), kFrenchFirst, 128), 0);
  EXPECT_EQ(Differences(lower, LatinFont(), kFrenchLast, 251), 0);
}

// French proper is written in the stroked font, not the bitmap one.
TEST(MenuLettering, FrenchMenuNotInTheBitmapFont) {
  const e2e::TempDir dir;
  const e2e::Picture shot = MainMenu(dir, {"/GR", "/FR"});
  ASSERT_EQ(shot.width, 640);
  EXPECT_GT(Differences(shot, LatinFont(), kFrenchFirst, 128), 100);
}

}  // namespace
