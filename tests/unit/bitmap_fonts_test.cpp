// Tests of the two 8x16 bitmap font tables (Latin = text-mode ROM font, Greek).
#include "graphics/bitmap_fonts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>

namespace {

using Glyph = std::array<std::uint8_t, 16>;
using Font = std::array<std::uint8_t, 4096>;

// A font is 256 glyphs of 16 bytes, one byte for each row from the top, so code must be 0 to 255.
// Code 41h starts at byte 65 * 16 = 1040.
Glyph GlyphOf(const Font& font, int code) {
  Glyph glyph{};
  for (int r = 0; r < 16; ++r) glyph[r] = font[code * 16 + r];
  return glyph;
}

bool IsBlank(const Glyph& glyph) {
  for (const auto row : glyph) {
    if (row != 0) return false;
  }
  return true;
}

// A glyph given row by row, to pin the exact shape where the other tests check only properties of
// the tables. greek chooses the table that code is looked up in.
struct KnownGlyph {
  const char* name;
  bool greek;
  int code;
  Glyph rows;
};

constexpr Glyph kAllClear{};
constexpr Glyph kAllSet = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The two letters A differ only in the legs: four rows below the bar in Latin, down to row 11, and
// three in Greek, down to row 10. A mix-up of the tables therefore shows even on a shared letter.
const KnownGlyph kKnownGlyphs[] = {
    {"Latin A",
     false,
     0x41,
     {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00}},
    {"Latin space", false, 0x20, kAllClear},
    {"Latin full block", false, 0xDB, kAllSet},
    {"Greek A",
     true,
     0x41,
     {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"Greek capital alpha",
     true,
     0x80,
     {0x00, 0x00, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"Greek small alpha",
     true,
     0x98,
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x74, 0xCC, 0xCC, 0xCC, 0xCC, 0x7B, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"Greek space", true, 0x20, kAllClear},
    {"Greek full block", true, 0xDB, kAllSet},
};

TEST(BitmapFontsTest, KnownGlyphRows) {
  for (const auto& known : kKnownGlyphs) {
    const Font& font = known.greek ? GreekFont : LatinFont();
    EXPECT_EQ(GlyphOf(font, known.code), known.rows) << known.name;
  }
}

// The addresses are compared, not the bytes: an equal copy of the ROM font would fail.
TEST(BitmapFontsTest, LatinFontIsTheRomFont) { EXPECT_EQ(&LatinFont(), &bios::RomFont8x16()); }

// The range includes the shades and blocks as well as the lines, B0h to DFh with both ends.
bool IsBoxDrawing(int code) { return code >= 0xB0 && code <= 0xDF; }

TEST(BitmapFontsTest, GreekLettersAndSignsLeaveTheLastTwoRowsEmpty) {
  for (int code = 0; code < 256; ++code) {
    // These codes may use the full height of the cell; the three tests that follow cover them.
    if (IsBoxDrawing(code) || code == 0xF4) continue;
    const Glyph glyph = GlyphOf(GreekFont, code);
    EXPECT_EQ(glyph[14], 0) << "code " << code;
    EXPECT_EQ(glyph[15], 0) << "code " << code;
  }
}

TEST(BitmapFontsTest, GreekF4hRunsToTheBottomOfTheCell) {
  const Glyph glyph = GlyphOf(GreekFont, 0xF4);
  EXPECT_NE(glyph[15], 0);
  EXPECT_NE(glyph[14], 0);
}

TEST(BitmapFontsTest, GreekBoxDrawingHasTheLatinShapes) {
  // The loop stops at DEh because the upper half block, DFh, has rows of its own, checked in the
  // next test.
  for (int code = 0xB0; code < 0xDF; ++code) {
    EXPECT_EQ(GlyphOf(GreekFont, code), GlyphOf(LatinFont(), code)) << "code " << code;
  }
}

TEST(BitmapFontsTest, GreekUpperHalfBlockCoversRowsZeroToFive) {
  const Glyph glyph = GlyphOf(GreekFont, 0xDF);
  for (int r = 0; r < 16; ++r) EXPECT_EQ(glyph[r], r <= 5 ? 0xFF : 0x00) << "row " << r;
}

// A misaligned or truncated source would leave glyphs empty or repeated.
TEST(BitmapFontsTest, ControlCodesHaveTheirGraphicGlyphs) {
  for (const bool greek : {false, true}) {
    const Font& font = greek ? GreekFont : LatinFont();
    EXPECT_TRUE(IsBlank(GlyphOf(font, 0))) << (greek ? "Greek" : "Latin");
    // The set is new for each font, so a shape found in both is not taken for a repeat. Code 0
    // stays out of it, being the one blank glyph here.
    std::set<Glyph> seen;
    for (int code = 1; code < 32; ++code) {
      const Glyph glyph = GlyphOf(font, code);
      EXPECT_FALSE(IsBlank(glyph)) << (greek ? "Greek" : "Latin") << " code " << code;
      // insert reports false in second when an equal glyph is already in the set, which is how a
      // repeat is found.
      EXPECT_TRUE(seen.insert(glyph).second) << (greek ? "Greek" : "Latin") << " code " << code << " repeats";
    }
    EXPECT_FALSE(IsBlank(GlyphOf(font, 0x7F))) << (greek ? "Greek" : "Latin") << " house";
  }
}

TEST(BitmapFontsTest, PrintableAsciiGlyphsAreDistinct) {
  for (const bool greek : {false, true}) {
    const Font& font = greek ? GreekFont : LatinFont();
    std::set<Glyph> seen;
    // Space, 20h, is left out because it is blank, and 7Fh because it is the house tested above.
    for (int code = 0x21; code < 0x7F; ++code) {
      const Glyph glyph = GlyphOf(font, code);
      EXPECT_FALSE(IsBlank(glyph)) << (greek ? "Greek" : "Latin") << " code " << code;
      EXPECT_TRUE(seen.insert(glyph).second) << (greek ? "Greek" : "Latin") << " code " << code << " repeats";
    }
  }
}

// Code page 737: capitals 80h-97h, small letters 98h-AFh and E0h, accented
// letters E1h-F0h. Every one is drawn, and no two alike.
TEST(BitmapFontsTest, GreekLettersAreDistinct) {
  std::set<Glyph> seen;
  // Both loops below add to the one set, so a letter from E0h to F0h is also compared with those
  // from 80h to AFh. The codes between the ranges are box drawing.
  auto check = [&](int code) {
    const Glyph glyph = GlyphOf(GreekFont, code);
    EXPECT_FALSE(IsBlank(glyph)) << "code " << code;
    EXPECT_TRUE(seen.insert(glyph).second) << "code " << code << " repeats";
  };
  for (int code = 0x80; code <= 0xAF; ++code) check(code);
  for (int code = 0xE0; code <= 0xF0; ++code) check(code);
  // Capital alpha has its own design, not a copy of Latin A.
  EXPECT_NE(GlyphOf(GreekFont, 0x80), GlyphOf(GreekFont, 0x41));
}

TEST(BitmapFontsTest, LatinAccentedLettersAreNotTheGreekOnes) {
  // é in code page 437 is 82h; the Greek font has gamma there.
  EXPECT_NE(GlyphOf(LatinFont(), 0x82), GlyphOf(GreekFont, 0x82));
  // The inequality alone would also hold if the Latin glyph were empty, so that it is drawn is
  // checked separately.
  EXPECT_FALSE(IsBlank(GlyphOf(LatinFont(), 0x82)));
}

}  // namespace
