// Text drawn pixel by pixel with the program's own 8x16 bitmap fonts.
#include "graphics/bitmap_text.h"

#include <climits>
#include <cstddef>

#include "graphics/bitmap_fonts.h"
#include "platform/graphics_library.h"

bool UseGreekFont = true;
std::int16_t BitmapTextColour = 2;

namespace {

constexpr int kGlyphWidth = 8;
constexpr int kGlyphRows = 16;

}  // namespace

void DrawBitmapText(int x, int y, const std::string& text) {
  const auto& font = UseGreekFont ? GreekFont : LatinFont();
  // Rows or glyphs whose coordinates would not fit an int lie off every screen.
  const int rows = y > INT_MAX - (kGlyphRows - 1) ? INT_MAX - y + 1 : kGlyphRows;
  for (std::size_t i = 1; i <= text.size(); ++i) {
    const long long left = static_cast<long long>(x) + static_cast<long long>(i - 1) * kGlyphWidth;
    if (left > INT_MAX - (kGlyphWidth - 1)) break;
    const std::size_t glyph = static_cast<std::uint8_t>(text[i - 1]) * std::size_t{kGlyphRows};
    for (int r = 0; r < rows; ++r) {
      const std::uint8_t bits = font[glyph + static_cast<std::size_t>(r)];
      for (int k = 7; k >= 0; --k) {
        if ((bits >> k) & 1) bgi::putpixel(static_cast<int>(left) + (7 - k), y + r, BitmapTextColour);
      }
    }
  }
}
