// Hand-made 320x200 PCX files for the picture tests: header, run-length data, palette block.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace pcx {

using Bytes = std::vector<std::uint8_t>;

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 200;

// A header with planes at byte 65 and bytes per line at 66-67.
inline Bytes Header(std::uint8_t planes = 1, std::uint16_t bytes_per_line = kWidth) {
  Bytes h(128, 0);
  h[0] = 0x0A;
  h[1] = 5;
  h[2] = 1;
  h[3] = 8;
  h[8] = (kWidth - 1) & 0xFF;
  h[9] = (kWidth - 1) >> 8;
  h[10] = kHeight - 1;
  h[65] = planes;
  h[66] = static_cast<std::uint8_t>(bytes_per_line & 0xFF);
  h[67] = static_cast<std::uint8_t>(bytes_per_line >> 8);
  return h;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Pixel values as a file holds them: below C0h as themselves, others as a run of one.
inline Bytes Literal(const Bytes& pixels) {
  Bytes out;
  for (std::uint8_t v : pixels) {
    if (v >= 0xC0) out.push_back(0xC1);
    out.push_back(v);
  }
  return out;
}

inline Bytes RunOf(int n, std::uint8_t value) { return {static_cast<std::uint8_t>(0xC0 | n), value}; }

// count pixels of value as runs of 63 and one shorter run.
inline Bytes Runs(int count, std::uint8_t value) {
  Bytes out;
  for (; count >= 63; count -= 63) out = Concat({out, RunOf(63, value)});
  if (count > 0) out = Concat({out, RunOf(count, value)});
  return out;
}

// The marker, then red, green, blue of colour c: c, 255 - c, 7c (mod 256).
inline Bytes PaletteBlock(std::uint8_t marker = 12) {
  Bytes out{marker};
  for (int c = 0; c < 256; ++c) {
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(static_cast<std::uint8_t>(255 - c));
    out.push_back(static_cast<std::uint8_t>((c * 7) & 0xFF));
  }
  return out;
}

// The CGA form's colour number for a decoded value: four values have their
// own, every other value shows its low two bits.
inline std::uint8_t CgaColourOf(std::uint8_t v) {
  switch (v) {
    case 0: return 3;
    case 5: return 2;
    case 251: return 1;
    case 255: return 0;
    default: return v & 3;
  }
}

inline std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace pcx
