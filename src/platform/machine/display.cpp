// The monitor: draws the current video mode from video memory, palettes and the ROM font.
#include "platform/machine/display.h"

#include "platform/machine/video_state.h"
#include "platform/private/monitor_colours.h"
#include "platform/rom_font.h"

namespace platform {
namespace {

// Turns the emulated adapter's memory and registers into 0xRRGGBB pixels, reading Video() afresh
// on each call and keeping no state between calls. RenderFrame draws the whole picture at the
// mode's own size, while DisplayedIndex and DisplayedRgb answer for a single point in driver
// coordinates. Both routes share the same per-pixel helpers, so a probed colour agrees with a
// frame drawn with blink on. A mode other than the three graphics ones is drawn as text.
std::uint32_t Dac(const VideoState& v, int index) { return DacRgb(v.dac[static_cast<std::size_t>(index & 0xFF)]); }

// Even rows lie in the first 8192 bytes and odd rows in the second, 80 bytes a row, with the
// leftmost pixel in the top two bits. For x = 5, y = 3 the offset is 8192 + 80 + 1 = 8273 and the
// shift 4. Nothing is range-checked here, so callers must keep to 320x200.
int CgaPixel(const VideoState& v, int x, int y) {
  const std::size_t offset = static_cast<std::size_t>((y & 1) * 8192 + (y >> 1) * 80 + (x >> 2));
  const int shift = 6 - 2 * (x & 3);
  return (v.b800[offset] >> shift) & 3;
}

// The colour of one pixel of the 640x400 text picture.
std::uint32_t TextPixel(const VideoState& v, int x, int y, bool blink_on) {
  const int col = x / 8;
  const int row = y / 16;
  const int line = y % 16;
  const std::size_t cell = static_cast<std::size_t>((row * kTextColumns + col) * 2);
  const std::uint8_t ch = v.b800[cell];
  const std::uint8_t attr = v.b800[cell + 1];
  // Only three bits select the background because bit 7 means blinking: 0x9E is colour 14 on 1,
  // blinking.
  const std::uint32_t bg = EgaColour(v.attribute[(attr >> 4) & 7]);
  std::uint32_t fg = EgaColour(v.attribute[attr & 15]);
  if ((attr & 0x80) && !blink_on) {
    fg = bg;
  }
  std::uint8_t bits = bios::RomFont8x16()[static_cast<std::size_t>(ch) * 16 + static_cast<std::size_t>(line)];
  // Bit 5 of cursor_start hides the cursor; both line limits are inclusive, so a start beyond the
  // end shows none.
  const bool cursor_here = blink_on && (v.cursor_start & 0x20) == 0 && col == v.cursor_col && row == v.cursor_row;
  if (cursor_here && line >= (v.cursor_start & 0x1F) && line <= (v.cursor_end & 0x1F)) {
    bits = 0xFF;
  }
  return (bits & (0x80 >> (x % 8))) ? fg : bg;
}

void RenderText(const VideoState& v, Frame& f, bool blink_on) {
  const PictureSize size = PictureSizeOf(bios::kText80x25);
  f.width = size.width;
  f.height = size.height;
  f.rgb.resize(static_cast<std::size_t>(f.width * f.height));
  for (int y = 0; y < f.height; ++y) {
    for (int x = 0; x < f.width; ++x) {
      f.rgb[static_cast<std::size_t>(y * f.width + x)] = TextPixel(v, x, y, blink_on);
    }
  }
}

}  // namespace

// Bits 2, 1, 0 add 0xAA to red, green and blue, and bits 5, 4, 3 add 0x55. So 20 (bits 4 and 2)
// gives 0xAA5500. Higher bits are ignored.
std::uint32_t EgaColour(int value) {
  const auto level = [value](int high, int low) {
    return static_cast<std::uint32_t>(((value >> high) & 1) * 0xAA + ((value >> low) & 1) * 0x55);
  };
  return (level(2, 5) << 16) | (level(1, 4) << 8) | level(0, 3);
}

std::uint32_t CgaColour(int index) {
  // The CGA colours are the EGA colours of the default palette registers.
  return EgaColour(kEgaDefaultPalette[static_cast<std::size_t>(index & 15)]);
}

PictureSize PictureSizeOf(int mode) {
  switch (mode) {
    case bios::kEga640x350: return {kEgaWidth, kEgaHeight};
    case bios::kVga320x200:
    case bios::kCga320x200: return {320, 200};
    default: return {640, 400};  // text mode's 80 x 25 cells of 8 x 16
  }
}

// Sets only the size and rgb; the frame's indices and palette stay as they were.
void RenderFrame(Frame& f, bool blink_on) {
  const VideoState& v = Video();
  // A graphics mode's frame at its picture's size, one pixel at a time.
  const auto fill = [&f, &v](const auto& colour_at) {
    const PictureSize size = PictureSizeOf(v.mode);
    f.width = size.width;
    f.height = size.height;
    f.rgb.resize(static_cast<std::size_t>(f.width * f.height));
    for (int y = 0; y < f.height; ++y) {
      for (int x = 0; x < f.width; ++x) f.rgb[static_cast<std::size_t>(y * f.width + x)] = colour_at(x, y);
    }
  };
  switch (v.mode) {
    case bios::kEga640x350: fill([&v](int x, int y) { return EgaColour(v.attribute[EgaPixel(v, x, y)]); }); break;
    case bios::kVga320x200:
      fill([&v](int x, int y) { return Dac(v, v.a000[static_cast<std::size_t>(y * 320 + x)]); });
      break;
    case bios::kCga320x200: fill([&v](int x, int y) { return CgaColour(CgaIndex(v, CgaPixel(v, x, y))); }); break;
    default: RenderText(v, f, blink_on); break;
  }
}

// The lower edge is tested per mode, as heights differ. The 320-wide modes halve x, so 638 and 639
// both read column 319.
int DisplayedIndex(int x, int y) {
  const VideoState& v = Video();
  if (x < 0 || x >= 640 || y < 0) {
    return -1;
  }
  switch (v.mode) {
    case bios::kEga640x350: return y < kEgaHeight ? EgaPixel(v, x, y) : -1;
    case bios::kVga320x200: return y < 200 ? v.a000[static_cast<std::size_t>(y * 320 + x / 2)] : -1;
    case bios::kCga320x200: return y < 200 ? CgaPixel(v, x / 2, y) : -1;
    default: return -1;
  }
}

// Outside the screen the result is 0, which can't be told from black.
std::uint32_t DisplayedRgb(int x, int y) {
  const VideoState& v = Video();
  if (x < 0 || x >= 640 || y < 0) {
    return 0;
  }
  switch (v.mode) {
    case bios::kEga640x350: return y < kEgaHeight ? EgaColour(v.attribute[EgaPixel(v, x, y)]) : 0;
    case bios::kVga320x200: return y < 200 ? Dac(v, v.a000[static_cast<std::size_t>(y * 320 + x / 2)]) : 0;
    case bios::kCga320x200: return y < 200 ? CgaColour(CgaIndex(v, CgaPixel(v, x / 2, y))) : 0;
    default:
      // Driver coordinates in text mode are 8 per cell both ways; the picture has 16 lines a cell.
      return y < 200 ? TextPixel(v, x, y * 2, true) : 0;
  }
}

}  // namespace platform
