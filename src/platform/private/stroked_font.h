// The graphics library's stroked fonts: glyph strokes in font units and their layout in pixels.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

// One point of a glyph's strokes in font units (x right, y down, 0 at the
// glyph's centre line). A point whose x is kPenUp ends the stroke before it.
struct StrokePoint {
  std::int8_t x;
  std::int8_t y;
};
inline constexpr std::int8_t kPenUp = -128;

// A glyph: its advance box runs from left to right; its strokes are
// points[first .. first + count). count 0 = no shape (a blank of that width).
struct StrokedGlyph {
  std::int8_t left;
  std::int8_t right;
  std::uint16_t first;
  std::uint16_t count;
};

// A font over the 256 codes of code page 437. Vertical metrics in font units.
struct StrokedFont {
  int cap_top;  // top of the capitals
  int baseline;
  int lowest;   // bottom of the descenders
  int highest;  // top of the accents over capitals
  std::span<const StrokedGlyph, 256> glyphs;
  std::span<const StrokePoint> points;
};

const StrokedFont& SmallStrokedFont();

// A size: font units are scaled by pixels / units (the capital height in
// pixels over the capital height in units), rounded half up.
struct StrokeScale {
  int pixels;
  int units;
};

inline int ScaleUnits(int value, StrokeScale scale) {
  // Floor division of 2*v*p + u by 2*u: round half up, also for negatives.
  const long numerator = 2L * value * scale.pixels + scale.units;
  const long denominator = 2L * scale.units;
  long q = numerator / denominator;
  if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) --q;
  return static_cast<int>(q);
}

// Whole-pixel advance of one glyph, so that a glyph looks the same wherever it stands.
int GlyphAdvance(const StrokedFont& font, std::uint8_t code, StrokeScale scale);
int TextAdvance(const StrokedFont& font, std::string_view text, StrokeScale scale);
// Distance in pixels from the capital top to the baseline.
int CapHeight(const StrokedFont& font, StrokeScale scale);
// Number of line segments (a lone point counts as one) the text draws.
int CountSegments(const StrokedFont& font, std::string_view text);

// Calls segment(x0, y0, x1, y1) for every line segment of the text, in
// pixels relative to the text's left edge (x) and capital top (y).
template <typename SegmentFn>
void ForEachSegment(const StrokedFont& font, std::string_view text, StrokeScale scale, SegmentFn&& segment) {
  int origin = 0;
  for (const char ch : text) {
    const auto code = static_cast<std::uint8_t>(ch);
    const StrokedGlyph& glyph = font.glyphs[code];
    bool have_previous = false;
    int px = 0;
    int py = 0;
    const std::size_t end = std::min(font.points.size(), static_cast<std::size_t>(glyph.first) + glyph.count);
    for (std::size_t i = glyph.first; i < end && i < font.points.size(); ++i) {
      const StrokePoint& p = font.points[i];
      if (p.x == kPenUp) {
        have_previous = false;
        continue;
      }
      const int x = origin + ScaleUnits(p.x - glyph.left, scale);
      const int y = ScaleUnits(p.y - font.cap_top, scale);
      const bool lone = !have_previous && (i + 1 == end || font.points[i + 1].x == kPenUp);
      if (lone) {
        segment(x, y, x, y);
      } else if (have_previous) {
        segment(px, py, x, y);
      }
      px = x;
      py = y;
      have_previous = true;
    }
    origin += GlyphAdvance(font, code, scale);
  }
}

}  // namespace platform
