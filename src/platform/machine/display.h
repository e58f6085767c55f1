// What the monitor shows: the current video mode drawn from video memory and palettes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

// One frame at one image pixel per mode pixel: 640x350 (mode 10h), 320x200
// (modes 4 and 13h), 640x400 (text, 8x16 cells). Pixels are 0xRRGGBB.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  // A frame kept by UpdateFrame also holds each pixel's colour number and
  // the colours they show (rgb[i] == palette[indices[i]]), so that a back end
  // can recolour what it made of the picture without making it again.
  std::vector<std::uint8_t> indices;
  std::array<std::uint32_t, 256> palette{};
};

// The size of the picture a video mode shows, as RenderFrame makes it.
struct PictureSize {
  int width = 0;
  int height = 0;
};
PictureSize PictureSizeOf(int mode);

// blink_on: the phase of the text cursor and of blinking characters (a
// host that blinks passes its phase; still pictures pass true).
void RenderFrame(Frame& frame, bool blink_on = true);

// Driver coordinates (as the mouse driver reports them: 640 wide; 350 high in
// mode 10h, 200 otherwise) to the palette index shown there in a graphics
// mode (-1 in text mode or outside the screen) and to the colour shown.
int DisplayedIndex(int x, int y);
std::uint32_t DisplayedRgb(int x, int y);

// The standard colours: the 64 EGA colours and the 16 CGA/text colours.
std::uint32_t EgaColour(int value);  // 0..63
std::uint32_t CgaColour(int index);  // 0..15

}  // namespace platform
