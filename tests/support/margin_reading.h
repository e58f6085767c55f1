// Reads the letters a window puts in the margin left of its picture back from its pixels: the ROM font's glyphs at whole scales, on black.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rom_font.h"

namespace test_support {

// The lines lettered at the margin's places (the first letter one letter's
// width in from the left and below the picture's top, lines 20 font pixels
// apart), at the largest scale at which every cell is a glyph of the font
// and some are not blank; empty when there is none. at(x, y) gives a
// pixel's 0xRRGGBB; any colour but black is ink.
template <typename At>
std::vector<std::string> ReadMargin(const At& at, int picture_x, int picture_y, int height) {
  const auto& font = bios::RomFont8x16();
  for (int scale = 4; scale >= 1; --scale) {
    const int columns = picture_x / (8 * scale) - 2;
    if (columns < 1) continue;
    std::vector<std::string> lines;
    bool glyphs = true, letters = false;
    for (int top = picture_y + 8 * scale; glyphs && top + 16 * scale <= height; top += 20 * scale) {
      std::string line;
      for (int col = 0; glyphs && col < columns; ++col) {
        std::uint8_t rows[16];
        for (int gy = 0; gy < 16; ++gy) {
          rows[gy] = 0;
          for (int gx = 0; gx < 8; ++gx) {
            const int x = 8 * scale + col * 8 * scale + gx * scale + scale / 2;
            if ((at(x, top + gy * scale + scale / 2) & 0xFFFFFFu) != 0)
              rows[gy] |= static_cast<std::uint8_t>(0x80 >> gx);
          }
        }
        int found = -1;
        for (int code = 0x20; code < 0x100 && found < 0; ++code) {
          bool same = true;
          for (int gy = 0; gy < 16 && same; ++gy) same = font[static_cast<std::size_t>(code * 16 + gy)] == rows[gy];
          if (same) found = code;
        }
        glyphs = found >= 0;
        line += static_cast<char>(found);
      }
      line.erase(line.find_last_not_of(' ') + 1);
      letters = letters || !line.empty();
      lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (glyphs && letters) return lines;
  }
  return {};
}

}  // namespace test_support
