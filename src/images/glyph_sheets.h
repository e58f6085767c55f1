// Glyph sheets: one-colour 92x53 drawings stored as 1,644-byte records of a .PFT file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/file_helpers.h"

inline constexpr std::size_t GlyphSheetSize = 1644;
inline constexpr int GlyphSheetWidth = 92;
inline constexpr int GlyphSheetHeight = 53;

// Draws record n (from 1) of an open file with its top-left pixel at (x, y):
// only the pixels whose 2-bit value is 01, in colour; the others leave the
// screen as it is. A positioning error sounds the bell and draws nothing; a
// record that cannot be read whole ends the program.
void DrawGlyphSheet(DataFile& file, std::int16_t n, std::int16_t x, std::int16_t y, std::int16_t colour);
