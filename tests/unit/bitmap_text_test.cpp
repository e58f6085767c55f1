// Tests of DrawBitmapText on the 640x350 graphics screen.
#include "graphics/bitmap_text.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <string>

#include "graphics/bitmap_fonts.h"
#include "platform/graphics_library.h"
#include "platform/machine/power_on.h"
#include "platform/machine/video_state.h"

namespace {

constexpr int kBackground = 5;

class BitmapTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_greek_ = UseGreekFont;
    saved_colour_ = BitmapTextColour;
    bgi::ResetLibrary();
    int driver = bgi::kEGA;
    int mode = 1;
    bgi::initgraph(driver, mode, "");
    ASSERT_EQ(bgi::graphresult(), bgi::grOk);
    // A background the text must leave alone where its glyphs are clear.
    bgi::setfillstyle(1, kBackground);
    bgi::bar(0, 0, bgi::getmaxx(), bgi::getmaxy());
  }
  void TearDown() override {
    UseGreekFont = saved_greek_;
    BitmapTextColour = saved_colour_;
    bgi::closegraph();
    bgi::ResetLibrary();
  }

  static int Pixel(int x, int y) { return platform::EgaPixel(platform::Video(), x, y); }

  // Every pixel of the cells of text at (x, y): the glyph's set bits in
  // colour, the rest the background. Cells off the screen are skipped.
  static void ExpectText(const std::array<std::uint8_t, 4096>& font, int x, int y, const std::string& text,
                         int colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int code = static_cast<std::uint8_t>(text[i]);
      for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 8; ++c) {
          const int px = x + static_cast<int>(i) * 8 + c;
          const int py = y + r;
          if (px < 0 || px >= platform::kEgaWidth || py < 0 || py >= platform::kEgaHeight) continue;
          const bool set = (font[code * 16 + r] >> (7 - c)) & 1;
          ASSERT_EQ(Pixel(px, py), set ? colour : kBackground)
              << "character " << i + 1 << " (code " << code << ") row " << r << " column " << c;
        }
      }
    }
  }

  static int CountNotBackground() {
    int count = 0;
    for (int y = 0; y < platform::kEgaHeight; ++y) {
      for (int x = 0; x < platform::kEgaWidth; ++x) count += Pixel(x, y) != kBackground;
    }
    return count;
  }

  static int CountSetBits(const std::array<std::uint8_t, 4096>& font, const std::string& text) {
    int count = 0;
    for (const char ch : text) {
      for (int r = 0; r < 16; ++r) count += std::popcount(font[static_cast<std::uint8_t>(ch) * 16 + r]);
    }
    return count;
  }

 private:
  bool saved_greek_ = true;
  std::int16_t saved_colour_ = 2;
};

TEST_F(BitmapTextTest, StartsWithTheGreekFontInGreen) {
  // The values the program starts with, before any module changes them.
  EXPECT_TRUE(UseGreekFont);
  EXPECT_EQ(BitmapTextColour, 2);
}

TEST_F(BitmapTextTest, EmptyTextDrawsNothing) {
  DrawBitmapText(100, 100, "");
  EXPECT_EQ(CountNotBackground(), 0);
}

// "συμμετρικa" as stored in code page 737: the last letter is the Latin a.
const std::string kSymmetric =
    "\xA9\xAC\xA3\xA3\x9C\xAB\xA8\xA0\xA1"
    "a";

TEST_F(BitmapTextTest, GreekMenuTextTakesEveryGlyphFromTheGreekFont) {
  UseGreekFont = true;
  BitmapTextColour = 0;
  DrawBitmapText(200, 120, kSymmetric);
  ExpectText(GreekFont, 200, 120, kSymmetric, 0);
  EXPECT_EQ(CountNotBackground(), CountSetBits(GreekFont, kSymmetric));
  // The a is the Greek font's own, which is not the Latin one.
  ASSERT_NE(CountSetBits(GreekFont, "a"), CountSetBits(LatinFont(), "a"));
}

TEST_F(BitmapTextTest, LatinFontDrawsCode82hAsEAcute) {
  UseGreekFont = false;
  BitmapTextColour = 12;
  const std::string text = "sym\x82triques";
  DrawBitmapText(8, 300, text);
  ExpectText(LatinFont(), 8, 300, text, 12);
  EXPECT_EQ(CountNotBackground(), CountSetBits(LatinFont(), text));
}

TEST_F(BitmapTextTest, ControlCodesAndCodeZeroAreGlyphsLikeAnyOther) {
  // Code 0 is a blank glyph that still takes its cell: the smiley lands in the second.
  for (const bool greek : {false, true}) {
    UseGreekFont = greek;
    BitmapTextColour = 14;
    const std::string text("\0\x01\x02\x7F", 4);
    DrawBitmapText(40, 40, text);
    const auto& font = greek ? GreekFont : LatinFont();
    ExpectText(font, 40, 40, text, 14);
    EXPECT_EQ(CountNotBackground(), CountSetBits(font, text)) << (greek ? "Greek" : "Latin");
    bgi::bar(0, 0, bgi::getmaxx(), bgi::getmaxy());
  }
}

TEST_F(BitmapTextTest, TrailingBlanksSetNoPixel) {
  UseGreekFont = true;
  BitmapTextColour = 0;
  DrawBitmapText(300, 200, "X)   ");
  // Only the two glyphs: the three blank cells keep the background.
  EXPECT_EQ(CountNotBackground(), CountSetBits(GreekFont, "X)"));
  ExpectText(GreekFont, 300, 200, "X)   ", 0);
}

TEST_F(BitmapTextTest, GlyphsSitSideBySideWithNoGap) {
  UseGreekFont = false;
  BitmapTextColour = 1;
  const std::string blocks = "\xDB\xDB\xDB";
  DrawBitmapText(50, 60, blocks);
  for (int x = 49; x <= 50 + 24; ++x) {
    const bool inside = x >= 50 && x < 74;
    EXPECT_EQ(Pixel(x, 60), inside ? 1 : kBackground) << "x " << x;
    EXPECT_EQ(Pixel(x, 75), inside ? 1 : kBackground) << "x " << x;
    EXPECT_EQ(Pixel(x, 76), kBackground) << "x " << x;
  }
}

TEST_F(BitmapTextTest, TextPartlyOffTheScreenDrawsItsVisiblePart) {
  UseGreekFont = false;
  BitmapTextColour = 9;
  DrawBitmapText(-12, -5,
                 "\xDB"
                 "A\xDB");
  ExpectText(LatinFont(), -12, -5,
             "\xDB"
             "A\xDB",
             9);
  DrawBitmapText(636, 345, "\xDB\xDB");
  ExpectText(LatinFont(), 636, 345, "\xDB\xDB", 9);
}

TEST_F(BitmapTextTest, ExtremeCoordinatesDrawNothingAndDoNotFail) {
  UseGreekFont = false;
  const std::string full(255, '\xDB');
  DrawBitmapText(INT_MAX, INT_MAX, full);
  DrawBitmapText(INT_MIN, INT_MIN, full);
  DrawBitmapText(INT_MAX - 7, 0, full);
  DrawBitmapText(0, INT_MAX - 15, full);
  EXPECT_EQ(CountNotBackground(), 0);
}

}  // namespace
