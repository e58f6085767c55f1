// The display adapter's state: video memory, registers and the BIOS video data.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "platform/machine/video_palettes.h"
#include "platform/video_bios.h"

namespace platform {

// One VGA-class adapter. The display is drawn from these bytes as a monitor
// would draw it: text mode from the cells at B800h with the 8x16 ROM font,
// mode 4 from the two interleaved CGA banks at B800h, mode 10h from the four
// EGA bit planes through the attribute (palette) registers, mode 13h from
// A000h through the 256-colour DAC.
struct VideoState {
  std::uint8_t mode = bios::kText80x25;  // a bios::VideoMode

  std::array<std::uint8_t, 0x8000> b800{};   // text cells / CGA banks
  std::array<std::uint8_t, 0x10000> a000{};  // mode 13h pixels
  // Mode 10h: plane p holds bit p of every pixel, 80 bytes a row, bit 7 leftmost.
  std::array<std::array<std::uint8_t, 0x10000>, 4> planes{};

  // Attribute controller: 16 palette registers (EGA colour values 0..63) and overscan.
  // Power-on values: the BIOS has set mode 3.
  std::array<std::uint8_t, 17> attribute = kDefaultAttributes;
  // DAC colour registers, 6 bits per component.
  std::array<std::array<std::uint8_t, 3>, 256> dac = kVgaDefaultDac;
  // CGA colour select (int 10h AH=0Bh): palette 0/1 and background colour.
  std::uint8_t cga_palette = 0;
  std::uint8_t cga_background = 0;
  // Character generator block selected (int 10h AX=1103h).
  std::uint8_t char_block = 0;

  // BIOS data area: cursor position (0-based) and shape, character height.
  int cursor_col = 0;
  int cursor_row = 0;
  std::uint8_t cursor_start = 13;
  std::uint8_t cursor_end = 14;
  std::uint16_t char_height = 16;  // 0040:0085

  // Set by every write; the host takes it when it presents (TakeVideoChanged).
  bool dirty = true;
};

VideoState& Video();

// Whether anything was written since the host last took the change.
inline bool VideoChanged() { return Video().dirty; }
// The host presents what changed: true once for any number of writes since the last take.
inline bool TakeVideoChanged() { return std::exchange(Video().dirty, false); }

// Text mode geometry.
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
// Mode 10h geometry.
inline constexpr int kEgaWidth = 640;
inline constexpr int kEgaHeight = 350;
inline constexpr int kEgaBytesPerRow = 80;

// Mode 10h pixel access on the planes (no cost, no clipping: callers clip).
inline std::uint8_t EgaPixel(const VideoState& v, int x, int y) {
  const int offset = y * kEgaBytesPerRow + (x >> 3);
  const int bit = 7 - (x & 7);
  return static_cast<std::uint8_t>(((v.planes[0][offset] >> bit) & 1) | (((v.planes[1][offset] >> bit) & 1) << 1) |
                                   (((v.planes[2][offset] >> bit) & 1) << 2) |
                                   (((v.planes[3][offset] >> bit) & 1) << 3));
}

inline void SetEgaPixel(VideoState& v, int x, int y, std::uint8_t colour) {
  const auto offset = static_cast<std::size_t>(y * kEgaBytesPerRow + (x >> 3));
  const auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
  // All ones where the pixel's bit of the plane is set: no branch to mispredict.
  const auto set = [colour](int p) { return static_cast<std::uint8_t>(-((colour >> p) & 1)); };
  const auto write = [mask](std::uint8_t& cell, std::uint8_t bits) {
    cell = static_cast<std::uint8_t>((cell & ~mask) | (bits & mask));
  };
  write(v.planes[0][offset], set(0));
  write(v.planes[1][offset], set(1));
  write(v.planes[2][offset], set(2));
  write(v.planes[3][offset], set(3));
}

}  // namespace platform
