// Text drawn pixel by pixel with the program's own 8x16 bitmap fonts.
#pragma once

#include <cstdint>
#include <string>

// True selects GreekFont, false LatinFont. The adapter start-up sets it to
// true, the configuration then to (language = "GR").
extern bool UseGreekFont;
// Colour number of the glyph pixels; 2 after start-up.
extern std::int16_t BitmapTextColour;

// Draws text with the top-left corner of its first glyph at (x, y): glyphs 8
// pixels wide with no gap, only their set pixels, so the text has no
// background. Clipping is the graphics library's.
void DrawBitmapText(int x, int y, const std::string& text);
