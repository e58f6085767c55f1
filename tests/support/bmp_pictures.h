// Small picture files for the deck tests: 24-bit BMPs of coloured blocks, each unlike the others and unlike its own turned copies.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace test_support {

// The 16 game colours as 0xRRGGBB, in the icon record's order.
inline constexpr std::uint32_t kGameColours[16] = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0x555555,
    0xAAAAAA, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};

// A BMP file of width x height 0xRRGGBB pixels, top row first.
inline std::string BmpFile(int width, int height, const std::vector<std::uint32_t>& rgb) {
  const int row_bytes = (width * 3 + 3) / 4 * 4;
  const std::uint32_t image = static_cast<std::uint32_t>(row_bytes * height);
  std::string f;
  const auto u16 = [&f](std::uint32_t v) {
    f += static_cast<char>(v & 0xFF);
    f += static_cast<char>((v >> 8) & 0xFF);
  };
  const auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  f += "BM";
  u32(54 + image), u32(0), u32(54);
  u32(40), u32(static_cast<std::uint32_t>(width)), u32(static_cast<std::uint32_t>(height)), u16(1), u16(24);
  u32(0), u32(image), u32(2835), u32(2835), u32(0), u32(0);
  for (int y = height - 1; y >= 0; --y) {  // stored bottom row first
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = rgb[static_cast<std::size_t>(y * width + x)];
      f += static_cast<char>(c & 0xFF);
      f += static_cast<char>((c >> 8) & 0xFF);
      f += static_cast<char>((c >> 16) & 0xFF);
    }
    f.append(static_cast<std::size_t>(row_bytes - width * 3), '\0');
  }
  return f;
}

// Picture n of a set: 64x64, blocks of 8x8 pixels in game colours at random.
inline std::string BlockPicture(int n) {
  std::mt19937 generator(static_cast<std::uint32_t>(1000 + n));
  std::vector<std::uint32_t> blocks(64);
  for (auto& b : blocks) b = kGameColours[generator() % 16];
  std::vector<std::uint32_t> rgb(64 * 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x)
      rgb[static_cast<std::size_t>(y * 64 + x)] = blocks[static_cast<std::size_t>((y / 8) * 8 + x / 8)];
  }
  return BmpFile(64, 64, rgb);
}

// The start of a JPEG that says 64 x 64 pixels in its frame header, then stops in garbage.
inline std::string DamagedJpeg() {
  std::string f = "\xFF\xD8\xFF\xC0";
  f += std::string("\x00\x11\x08\x00\x40\x00\x40\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 17);
  f += std::string(200, '\x5A');
  return f;
}

}  // namespace test_support
