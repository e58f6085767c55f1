// The adapter's power-on colour tables: the EGA palette registers and the VGA DAC.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr std::array<std::uint8_t, 16> kEgaDefaultPalette{0,  1,  2,  3,  4,  5,  20, 7,
                                                                 56, 57, 58, 59, 60, 61, 62, 63};
// The attribute controller after a mode set: the 16 palette registers, then the overscan (0).
inline constexpr std::array<std::uint8_t, 17> kDefaultAttributes = [] {
  std::array<std::uint8_t, 17> registers{};
  for (std::size_t i = 0; i < kEgaDefaultPalette.size(); ++i) registers[i] = kEgaDefaultPalette[i];
  return registers;
}();

// The 256 DAC registers after a mode set: the 16 EGA colours, 16 greys, then
// a ring of 24 hues at three saturations and three intensities, then black.
constexpr std::array<std::array<std::uint8_t, 3>, 256> MakeVgaDefaultDac() {
  std::array<std::array<std::uint8_t, 3>, 256> dac{};
  for (int i = 0; i < 16; ++i) {
    const int e = kEgaDefaultPalette[static_cast<std::size_t>(i)];
    // EGA colour bits: 5 4 3 2 1 0 = r' g' b' R G B (primary 2/3, secondary 1/3).
    const auto level = [e](int high, int low) {
      return static_cast<std::uint8_t>(((e >> high) & 1) * 42 + ((e >> low) & 1) * 21);
    };
    dac[static_cast<std::size_t>(i)] = {level(2, 5), level(1, 4), level(0, 3)};
  }
  constexpr std::array<std::uint8_t, 16> greys{0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (std::size_t i = 0; i < 16; ++i) {
    dac[16 + i] = {greys[i], greys[i], greys[i]};
  }
  // Five steps between a low and a high level, for each intensity and saturation.
  constexpr std::array<std::array<std::array<std::uint8_t, 5>, 3>, 3> steps{{
      {{{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}}},
      {{{0, 7, 14, 21, 28}, {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28}}},
      {{{0, 4, 8, 12, 16}, {8, 10, 12, 14, 16}, {11, 12, 13, 15, 16}}},
  }};
  std::size_t at = 32;
  for (const auto& intensity : steps) {
    for (const auto& s : intensity) {
      const std::uint8_t lo = s[0];
      const std::uint8_t hi = s[4];
      // Blue to magenta to red to yellow to green to cyan and back to blue.
      for (int k = 0; k < 24; ++k) {
        const int seg = k / 4;
        const int pos = k % 4;
        std::uint8_t r = lo, g = lo, b = lo;
        switch (seg) {
          case 0:
            r = s[static_cast<std::size_t>(pos)];
            b = hi;
            break;
          case 1:
            r = hi;
            b = s[static_cast<std::size_t>(4 - pos)];
            break;
          case 2:
            r = hi;
            g = s[static_cast<std::size_t>(pos)];
            break;
          case 3:
            g = hi;
            r = s[static_cast<std::size_t>(4 - pos)];
            break;
          case 4:
            g = hi;
            b = s[static_cast<std::size_t>(pos)];
            break;
          default:
            b = hi;
            g = s[static_cast<std::size_t>(4 - pos)];
            break;
        }
        dac[at++] = {r, g, b};
      }
    }
  }
  return dac;
}

inline constexpr std::array<std::array<std::uint8_t, 3>, 256> kVgaDefaultDac = MakeVgaDefaultDac();

}  // namespace platform
