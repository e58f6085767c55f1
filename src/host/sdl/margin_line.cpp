// The margin's progress line: cut at its parts and at blanks, lettered in the ROM font, scaled by whole factors.
#include "host/sdl/margin_line.h"

#include <algorithm>

#include "platform/machine/codepage.h"
#include "platform/rom_font.h"

namespace host {
namespace {

// Turns one line of text into a block of pixels for the strip left of the picture. LayOutMargin
// picks the largest whole scale that leaves enough columns, converts the text to one byte per
// character, has MarginLines break it, and drops the lines that the height cannot hold. DrawMargin
// then paints that layout without measuring anything again. No state is kept between calls.
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;
constexpr std::uint32_t kInk = 0xC0C0C0;
// Letters no larger, against the picture, than the game's own 8 x 14 text.
constexpr int kPictureRowsPerScale = 400;
// Reached at a picture height of 1600 rows; taller pictures keep this scale.
constexpr int kLargestScale = 4;

// The words of text cut into lines of at most columns characters.
void Wrap(const std::string& text, int columns, std::vector<std::string>& lines) {
  // columns must be above zero: at zero the cutting loop below would take nothing off a word and
  // never end. MarginLines turns such widths away.
  const auto width = static_cast<std::size_t>(columns);
  std::string current;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    // The line already begun goes out first, to keep the order: at width 5, "ab abcdefgh" gives
    // "ab", "abcde", "fgh".
    while (word.size() > width) {
      if (!current.empty()) lines.push_back(std::move(current));
      current.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (current.empty()) {
      current = word;
    } else if (current.size() + 1 + word.size() <= width) {
      current += " " + word;
    } else {
      lines.push_back(std::move(current));
      current = word;
    }
  }
  if (!current.empty()) lines.push_back(std::move(current));
}

// UTF-8 text (a player's name) in the ROM font's code page 437; "?" for
// what it has no letter for.
std::string ToCp437(const std::string& utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
    // The mask keeps the lead byte's payload bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    bool whole = length == 1 ? lead < 0x80 : at + static_cast<std::size_t>(length) <= utf8.size();
    for (int i = 1; whole && i < length; ++i) {
      const auto next = static_cast<unsigned char>(utf8[at + static_cast<std::size_t>(i)]);
      whole = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // A malformed sequence costs one byte and one "?", so reading resumes at the very next byte.
    at += whole ? static_cast<std::size_t>(length) : 1;
    char code = '?';
    for (int candidate = 0x20; whole && candidate < 0x100; ++candidate) {
      if (platform::Cp437ToUnicode(static_cast<std::uint8_t>(candidate)) == c) {
        code = static_cast<char>(candidate);
        break;
      }
    }
    // One byte for each character, so that Wrap can count columns by string size.
    out += code;
  }
  return out;
}

}  // namespace

std::vector<std::string> MarginLines(const std::string& line, int columns) {
  std::vector<std::string> lines;
  if (columns <= 0) return lines;
  constexpr std::string_view kBetweenParts = " - ";
  std::size_t at = 0;
  while (at <= line.size()) {
    const std::size_t end = std::min(line.find(kBetweenParts, at), line.size());
    // Each part starts on a new line; an empty part adds none.
    Wrap(line.substr(at, end - at), columns, lines);
    at = end + kBetweenParts.size();
  }
  return lines;
}

MarginLayout LayOutMargin(const std::string& line, int out_w, int out_h, const Rect& picture) {
  MarginLayout m;
  if (line.empty() || picture.x <= 0 || out_h <= 0 || picture.x + picture.w > out_w) return m;
  const int width = picture.x;
  const int largest = std::clamp(picture.h / kPictureRowsPerScale, 1, kLargestScale);
  for (int scale = largest; scale >= 1; --scale) {
    // Two columns are given up as blank edges, one on each side: 240 pixels at scale 2 leave 240 /
    // 16 - 2 = 13.
    const int columns = width / (kGlyphWidth * scale) - 2;
    if (columns >= kMarginColumns) {
      m.scale = scale;
      m.columns = columns;
      break;
    }
  }
  if (m.columns == 0) return m;
  m.area = Rect{0, 0, width, out_h};
  m.left = kGlyphWidth * m.scale;
  m.top = std::max(picture.y, 0) + kGlyphWidth * m.scale;
  m.line_height = (kGlyphHeight + kGlyphWidth / 2) * m.scale;
  m.lines = MarginLines(ToCp437(line), m.columns);
  // The last line needs no gap below it, so one gap is added back: with out_h 1080, top 16 and
  // scale 2, (1080 - 16 - 16 + 8) / 40 = 26 lines.
  const int room = (out_h - m.top - kGlyphWidth * m.scale + (m.line_height - kGlyphHeight * m.scale)) / m.line_height;
  // A negative room must become 0 before the cast, which would make it a huge size.
  if (static_cast<int>(m.lines.size()) > room) m.lines.resize(static_cast<std::size_t>(std::max(room, 0)));
  return m;
}

std::vector<std::uint32_t> DrawMargin(const MarginLayout& m) {
  std::vector<std::uint32_t> rgb(static_cast<std::size_t>(m.area.w) * static_cast<std::size_t>(m.area.h), 0);
  const auto& font = bios::RomFont8x16();
  for (std::size_t row = 0; row < m.lines.size(); ++row) {
    const int top = m.top + static_cast<int>(row) * m.line_height;
    for (std::size_t col = 0; col < m.lines[row].size(); ++col) {
      const auto code = static_cast<std::uint8_t>(m.lines[row][col]);
      const int left = m.left + static_cast<int>(col) * kGlyphWidth * m.scale;
      for (int gy = 0; gy < kGlyphHeight; ++gy) {
        const std::uint8_t bits = font[static_cast<std::size_t>(code) * kGlyphHeight + static_cast<std::size_t>(gy)];
        for (int gx = 0; gx < kGlyphWidth; ++gx) {
          // The highest bit is the leftmost pixel.
          if ((bits & (0x80 >> gx)) == 0) continue;
          for (int y = top + gy * m.scale; y < top + (gy + 1) * m.scale; ++y) {
            for (int x = left + gx * m.scale; x < left + (gx + 1) * m.scale; ++x) {
              if (x < m.area.w && y < m.area.h) {
                rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(m.area.w) + static_cast<std::size_t>(x)] =
                    kInk;
              }
            }
          }
        }
      }
    }
  }
  return rgb;
}

}  // namespace host
