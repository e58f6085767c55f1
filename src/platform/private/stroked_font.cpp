// Layout of stroked-font text: glyph advances, capital height and segment counts at a size.
#include "platform/private/stroked_font.h"

namespace platform {

// Measures stroked text without drawing it. Widths add up advances rounded glyph by glyph, the
// same steps by which ForEachSegment moves its origin, so both agree.
int GlyphAdvance(const StrokedFont& font, std::uint8_t code, StrokeScale scale) {
  const StrokedGlyph& glyph = font.glyphs[code];
  return ScaleUnits(glyph.right - glyph.left, scale);
}

int TextAdvance(const StrokedFont& font, std::string_view text, StrokeScale scale) {
  int width = 0;
  for (const char ch : text) width += GlyphAdvance(font, static_cast<std::uint8_t>(ch), scale);
  return width;
}

int CapHeight(const StrokedFont& font, StrokeScale scale) { return ScaleUnits(font.baseline - font.cap_top, scale); }

int CountSegments(const StrokedFont& font, std::string_view text) {
  int segments = 0;
  for (const char ch : text) {
    const StrokedGlyph& glyph = font.glyphs[static_cast<std::uint8_t>(ch)];
    const std::size_t end = std::min(font.points.size(), static_cast<std::size_t>(glyph.first) + glyph.count);
    int run = 0;  // points in the current stroke
    // Runs one step past the last point to close a stroke without a pen-up; i == end is tested
    // first so that points[end] is not read.
    for (std::size_t i = glyph.first; i <= end; ++i) {
      if (i == end || font.points[i].x == kPenUp) {
        // Runs of 4, 1 and 0 points add 3, 1 and 0 segments.
        segments += run > 1 ? run - 1 : run;
        run = 0;
      } else {
        ++run;
      }
    }
  }
  return segments;
}

}  // namespace platform
