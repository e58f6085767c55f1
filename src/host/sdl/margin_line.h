// The progress line in the margin beside the picture (a full screen wider than the picture): its lines and its pixels, never over the picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/screen_fit.h"

namespace host {

// The ROM font's letters, each pixel a block of scale x scale, at least
// kMarginColumns to a line, with a blank border of one letter's width.
inline constexpr int kMarginColumns = 12;

struct MarginLayout {
  Rect area;      // the margin left of the picture, in output pixels; empty when the line has no room
  int scale = 1;  // output pixels per font pixel
  int columns = 0;
  int left = 0, top = 0;  // the first letter's top left corner, in the area
  int line_height = 0;    // from one line's top to the next's
  std::vector<std::string> lines;
};

// The progress line's parts (between " - ") each on lines of at most
// columns characters, broken at blanks (a longer word is cut).
std::vector<std::string> MarginLines(const std::string& line, int columns);

// Where line (UTF-8) goes beside picture in an output of out_w x out_h, in
// code page 437 ("?" for a character it lacks); as many lines as the margin
// holds.
MarginLayout LayOutMargin(const std::string& line, int out_w, int out_h, const Rect& picture);

// The margin's pixels (area.w x area.h, 0xRRGGBB): the letters in light
// grey on black.
std::vector<std::uint32_t> DrawMargin(const MarginLayout& layout);

}  // namespace host
