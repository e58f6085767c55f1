// The video BIOS's ROM font (int 10h AX=1130h): the 8x16 VGA glyphs of code page 437.
#pragma once

#include <array>
#include <cstdint>

namespace bios {

// 256 glyphs of 16 bytes: glyph c at c*16, byte r is pixel row r (row 0 on
// top), bit 7 the leftmost pixel. The program's Latin bitmap font is this table.
const std::array<std::uint8_t, 4096>& RomFont8x16();

}  // namespace bios
