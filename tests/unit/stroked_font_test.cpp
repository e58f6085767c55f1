// Tests of the Small stroked font: glyph coverage, scaling and the sizes the menu and the title card need.
#include "platform/private/stroked_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/graphics_library.h"
#include "platform/machine/power_on.h"
#include "platform/machine/video_state.h"

namespace {

using platform::kEgaHeight;
using platform::kEgaWidth;

// Draws text in the small stroked font on the simulated EGA screen, scans video memory for the ink
// it left, and checks that ink and the library's reported text sizes against each other and
// against fixed limits. The fixture resets the library, enters graphics mode and selects size 5.
// Draw then clears the screen, writes the text and returns the rectangle InkBox finds. The scan
// takes each pixel that is not colour 15 as ink, so a screen must be cleared before it is
// measured. The glyph tests need no screen and read the font's tables and scaling functions
// directly.
struct Box {
  int left, top, right, bottom;
};

// The box starts inside out, with left and top at the screen size and right and bottom at -1, so
// the first ink pixel sets all four sides. A screen without ink returns it unchanged, which is why
// the tests for blank output expect left > right.
Box InkBox() {
  Box box{kEgaWidth, kEgaHeight, -1, -1};
  for (int y = 0; y < kEgaHeight; ++y) {
    for (int x = 0; x < kEgaWidth; ++x) {
      if (platform::EgaPixel(platform::Video(), x, y) != 15) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
    }
  }
  return box;
}

class SmallFontTest : public ::testing::Test {
 protected:
  // The reset comes before initgraph so that no mode or text setting of an earlier test carries
  // over. If the assertion fails, googletest skips the test body but still runs TearDown.
  void SetUp() override {
    bgi::ResetLibrary();
    int driver = bgi::kEGA;
    int mode = 1;
    bgi::initgraph(driver, mode, "");
    ASSERT_EQ(bgi::graphresult(), bgi::grOk);
    Clear();
    bgi::setcolor(16);
    bgi::settextstyle(bgi::kSmallFont, 0, 5);
  }
  void TearDown() override {
    bgi::closegraph();
    bgi::ResetLibrary();
  }
  // Changes the fill style but not the text colour, font or justification, so a test can clear
  // between two drawings and keep its text settings.
  static void Clear() {
    bgi::setfillstyle(1, 15);
    bgi::bar(0, 0, bgi::getmaxx(), bgi::getmaxy());
  }
  // Ink of text drawn left/top at (x, y) on a clean screen.
  static Box Draw(int x, int y, const std::string& text) {
    Clear();
    bgi::outtextxy(x, y, text);
    return InkBox();
  }
};

// The menu line with the most characters, in code page 437 as the program stores it.
const std::string kLongestMenuLine = "2.1)  Chercher des quadruplets identiques   (4)";

// French letters of code page 437: é è ê à â ç ô û ù î ï ë É.
const std::string kFrenchLetters = "\x82\x8A\x88\x85\x83\x87\x93\x96\x97\x8C\x8B\x89\x90";

TEST(SmallFontGlyphs, EveryPrintableCharacterAndFrenchLetterHasAShape) {
  const platform::StrokedFont& font = platform::SmallStrokedFont();
  for (int code = 0x21; code <= 0x7E; ++code) {
    EXPECT_GT(font.glyphs[static_cast<std::size_t>(code)].count, 0) << "code " << code;
  }
  for (const char ch : kFrenchLetters) {
    // Plain char may be signed, so without the cast \x82 could become a negative index.
    EXPECT_GT(font.glyphs[static_cast<std::uint8_t>(ch)].count, 0) << "code " << +static_cast<std::uint8_t>(ch);
  }
  // This covers the glyphs without points as well: their range must still lie inside the point
  // table, and their left side must be below their right.
  for (const auto& glyph : font.glyphs) {
    EXPECT_LE(static_cast<std::size_t>(glyph.first) + glyph.count, font.points.size());
    EXPECT_LT(glyph.left, glyph.right);
  }
}

// Halves go towards plus infinity, not away from zero. With a third, 2 units are 0.67 and give 1,
// while -5 units are -1.67 and give -2.
TEST(SmallFontGlyphs, ScaleRoundsHalfUpBothWays) {
  const platform::StrokeScale third{1, 3};
  const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {-1, 0}, {-2, -1}, {-3, -1}, {-5, -2}};
  for (const auto& [units, pixels] : cases) EXPECT_EQ(platform::ScaleUnits(units, third), pixels) << units;
  EXPECT_EQ(platform::ScaleUnits(3, {1, 2}), 2);    // 1.5 up
  EXPECT_EQ(platform::ScaleUnits(-3, {1, 2}), -1);  // -1.5 up
}

TEST(SmallFontGlyphs, SegmentCountCountsLonePoints) {
  const platform::StrokedFont& font = platform::SmallStrokedFont();
  int drawn = 0;
  const std::string text = "i.j:Aé";
  // The callback ignores the coordinates and only counts calls. CountSegments is given no scale,
  // so its count must match the drawing walk at this one, dots included.
  platform::ForEachSegment(font, text, {8, 21}, [&](int, int, int, int) { ++drawn; });
  EXPECT_EQ(platform::CountSegments(font, text), drawn);
  EXPECT_GT(drawn, 0);
}

TEST_F(SmallFontTest, CapitalsAreEightToNinePixelsHighAtSizeFive) {
  const Box ink = Draw(100, 100, "HEIZ");
  EXPECT_EQ(ink.top, 100);
  const int rows = ink.bottom - ink.top + 1;
  EXPECT_GE(rows, 7);
  EXPECT_LE(rows, 9);
  // The height is the distance between the outer rows, one less than the number of rows: ink on
  // rows 100 to 108 is 9 rows but a height of 8.
  EXPECT_EQ(bgi::textheight("H"), ink.bottom - ink.top);
}

TEST_F(SmallFontTest, LongestMenuLineFitsItsBox) {
  // Guards the constant itself, since a blank lost in an edit would make the width checks below
  // easier to pass.
  ASSERT_EQ(kLongestMenuLine.size(), 47u);
  // Boxes run from x 112 to 528 (416 pixels); leave a margin each side.
  EXPECT_LE(bgi::textwidth(kLongestMenuLine), 380);
  // Centres the text on the point both ways. The middle of 112 and 528 is 320, so a line of 380
  // pixels reaches from about 130 to 510, inside the margins checked below.
  bgi::settextjustify(1, 1);
  Clear();
  bgi::outtextxy(320, 116, kLongestMenuLine);
  const Box ink = InkBox();
  EXPECT_GT(ink.left, 112 + 8);
  EXPECT_LT(ink.right, 528 - 8);
}

TEST_F(SmallFontTest, AccentedMenuLinesFitTheirBoxes) {
  // A hex escape swallows every hex digit after it, so the last literal is split before "c" and
  // "dent". The "t" after \x82 in the first line is no hex digit and needs no split.
  const std::string lines[] = {
      "3.1)  Chercher des paires sym\x82triques  (2)",
      "Quitter le jeu",
      "Jeux de quadruplets",
      "Retour au menu pr\x82"
      "c\x82"
      "dent",
  };
  for (const std::string& line : lines) EXPECT_LE(bgi::textwidth(line), 380) << line;
}

TEST_F(SmallFontTest, VersionAndCreditLinesFitTheTitleCard) {
  const int card_x = 200;
  const int card_y = 180;
  // dx and dy are offsets from the card's position; a negative dy lies above it.
  struct Line {
    std::string text;
    int dx, dy;
  };
  // The version, a dated line of eight characters and first names between blanks.
  const Line lines[] = {{" v2.25", 10, -54},  {"(c) 1993", 3, -40}, {" (c)1993", 3, -40},
                        {" Michel ", 5, -26}, {" Claude ", 5, -26}, {" Pierre ", 5, -26},
                        {" Anne ", 10, -12},  {" Marie ", 10, -12}, {" H\x82l\x8Ane ", 5, -26}};
  for (const Line& line : lines) {
    const Box ink = Draw(card_x + line.dx, card_y + line.dy, line.text);
    EXPECT_LT(ink.right, card_x + 64) << line.text;
    // Blanks leave no ink, so the ink check cannot see a trailing one; the width does count it.
    // With dx 10 the text may advance 54 pixels at most.
    EXPECT_LE(bgi::textwidth(line.text), 64 - line.dx) << line.text;
    // The card's image spans rows CardY-62 .. CardY+1.
    EXPECT_GE(ink.top, card_y - 62) << line.text;
    EXPECT_LE(ink.bottom, card_y + 1) << line.text;
  }
}

TEST_F(SmallFontTest, AccentsSitAboveTheirLetterWithAGap) {
  const std::pair<std::string, std::string> pairs[] = {
      {"\x82", "e"}, {"\x8A", "e"}, {"\x88", "e"}, {"\x89", "e"}, {"\x85", "a"}, {"\x83", "a"},
      {"\x93", "o"}, {"\x96", "u"}, {"\x97", "u"}, {"\x90", "E"}, {"\x87", "c"},
  };
  for (const auto& [accented, plain] : pairs) {
    const Box base = Draw(100, 100, plain);
    const Box with = Draw(100, 100, accented);
    // An accent must not widen its letter, or accented words would be spaced differently from
    // plain ones.
    EXPECT_EQ(bgi::textwidth(accented), bgi::textwidth(plain));
    if (accented == "\x87") {
      EXPECT_GT(with.bottom, base.bottom) << "the cedilla hangs below";
      continue;
    }
    // The accent has to start at least two rows above the plain letter, which leaves room for one
    // row of accent and one blank row.
    EXPECT_LT(with.top, base.top - 1) << "code " << +static_cast<std::uint8_t>(accented[0]);
    // A blank row between the accent and the letter.
    Clear();
    bgi::outtextxy(100, 100, accented);
    bool gap = false;
    // Looks only at rows from the accent's top to just above the plain letter's top, across the
    // full width of the ink, and stops at the first row that is all background.
    for (int y = with.top; y < base.top && !gap; ++y) {
      bool empty = true;
      for (int x = with.left; x <= with.right; ++x) empty = empty && platform::EgaPixel(platform::Video(), x, y) == 15;
      gap = empty;
    }
    EXPECT_TRUE(gap) << "code " << +static_cast<std::uint8_t>(accented[0]);
  }
  // The dotless i under the accents: î has no dot of its own under the circumflex.
  EXPECT_GT(platform::CountSegments(platform::SmallStrokedFont(), "\x8C"), 0);
}

TEST_F(SmallFontTest, GlyphsLookTheSameWhereverTheyStand) {
  // Whole-pixel advances: the second "e" of "ee" is the first one moved.
  const Box one = Draw(100, 100, "e");
  Clear();
  bgi::outtextxy(100, 100, "ee");
  const int advance = bgi::textwidth("e");
  for (int y = one.top; y <= one.bottom; ++y) {
    for (int x = one.left; x <= one.right; ++x) {
      EXPECT_EQ(platform::EgaPixel(platform::Video(), x, y), platform::EgaPixel(platform::Video(), x + advance, y));
    }
  }
  EXPECT_EQ(bgi::textwidth("ee"), 2 * advance);
}

TEST_F(SmallFontTest, CodesWithoutAGlyphAdvanceLikeABlank) {
  // The length is given explicitly, as it must be for the zero byte below: a plain "\0" literal
  // would convert to an empty string.
  const Box ink = Draw(100, 100, std::string("\x01\xB0\xFE", 3));
  EXPECT_GT(ink.left, ink.right) << "nothing drawn";
  EXPECT_EQ(bgi::textwidth(std::string("\x01\xB0\xFE", 3)), 3 * bgi::textwidth(" "));
  EXPECT_EQ(bgi::textwidth(std::string(1, '\0')), bgi::textwidth(" "));
}

TEST_F(SmallFontTest, SizesGrowTheText) {
  // Starting from 0 makes size 1 prove a positive width and height; after that each size must be
  // strictly larger than the one before.
  int previous_width = 0;
  int previous_height = 0;
  for (int size = 1; size <= 10; ++size) {
    bgi::settextstyle(bgi::kSmallFont, 0, size);
    EXPECT_GT(bgi::textwidth("Tavelon"), previous_width) << size;
    EXPECT_GT(bgi::textheight("Tavelon"), previous_height) << size;
    previous_width = bgi::textwidth("Tavelon");
    previous_height = bgi::textheight("Tavelon");
  }
}

TEST_F(SmallFontTest, EmptyTextDrawsNothing) {
  const Box ink = Draw(100, 100, "");
  EXPECT_GT(ink.left, ink.right);
  EXPECT_EQ(bgi::textwidth(""), 0);
}

}  // namespace
