// The program's two 8x16 bitmap fonts: Latin (code page 437) and Greek (code page 737).
#pragma once

#include <array>
#include <cstdint>

#include "platform/rom_font.h"

// Glyph c at bytes c*16 to c*16+15, row 0 on top, bit 7 the leftmost pixel.
extern const std::array<std::uint8_t, 4096> GreekFont;

// The Latin font is the text-mode ROM font: one glyph table serves both.
inline const std::array<std::uint8_t, 4096>& LatinFont() { return bios::RomFont8x16(); }
