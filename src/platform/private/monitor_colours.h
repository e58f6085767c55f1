// Colours the monitor shows for the DAC registers and for mode 4's 2-bit pixels; shared by the full and the incremental picture.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine/video_state.h"

namespace platform {

// A DAC register's 6-bit components as 0xRRGGBB.
inline std::uint32_t DacRgb(const std::array<std::uint8_t, 3>& c) {
  const auto to8 = [](std::uint8_t six) { return static_cast<std::uint32_t>((six << 2) | (six >> 4)); };
  return (to8(c[0]) << 16) | (to8(c[1]) << 8) | to8(c[2]);
}

// The CGA colour number (0..15) shown for a 2-bit pixel value in mode 4:
// 0 the background, 1-3 from palette 0 (2 4 6) or 1 (3 5 7), brightened by
// the intensity bit.
inline int CgaIndex(const VideoState& v, int value) {
  if (value == 0) {
    return v.cga_background & 0x0F;
  }
  const int intensity = (v.cga_background & 0x10) ? 8 : 0;
  return (v.cga_palette == 0 ? value * 2 : value * 2 + 1) + intensity;
}

}  // namespace platform
