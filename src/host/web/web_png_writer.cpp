// PNG output of frames for the browser build, which has no libpng: RGB rows in stored (uncompressed) deflate blocks.
#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string_view>
#include <vector>

#include "host/common/png_writer.h"

namespace host {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Bitwise CRC-32, low bit first. Inverting on entry and on return lets a caller pass an earlier
// result as crc to go on with more data.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) {
      // The subtraction gives all ones when the low bit is set and 0 otherwise, so the polynomial
      // goes in without a branch.
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
  }
  return ~crc;
}

// Highest byte first, as PNG and the zlib checksum need: 320 becomes 00 00 01 40.
void Put32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(v >> shift));
  }
}

void Chunk(Bytes& out, std::string_view type, const Bytes& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is written, because the CRC covers the type and the data but not the
  // length.
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored blocks.
Bytes Stored(const Bytes& raw) {
  Bytes z{0x78, 0x01};
  constexpr std::size_t kBlock = 65535;
  std::size_t at = 0;
  // The test comes last so that empty input still gets its one final block. A 320x200 picture has
  // 192,200 raw bytes and takes three blocks: 65,535, 65,535 and 61,130.
  do {
    const std::size_t n = std::min(kBlock, raw.size() - at);
    z.push_back(at + n == raw.size() ? 1 : 0);
    // The length goes low byte first, then its complement: 1,000 gives E8 03 17 FC.
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  // Adler-32 over the raw bytes alone, without the block headers; reducing at each step keeps both
  // sums within 16 bits.
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);
  return z;
}

}  // namespace

bool WritePng(const platform::Frame& frame, const std::string& path) {
  if (frame.width <= 0 || frame.height <= 0) {
    return false;
  }
  Bytes raw;
  raw.reserve(static_cast<std::size_t>(frame.height) * (1 + static_cast<std::size_t>(frame.width) * 3));
  for (int y = 0; y < frame.height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < frame.width; ++x) {
      // Red is in bits 16 to 23, green in 8 to 15, blue in 0 to 7; the top byte is dropped.
      const std::uint32_t p = frame.rgb[static_cast<std::size_t>(y * frame.width + x)];
      raw.push_back(static_cast<std::uint8_t>(p >> 16));
      raw.push_back(static_cast<std::uint8_t>(p >> 8));
      raw.push_back(static_cast<std::uint8_t>(p));
    }
  }
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  Put32(header, static_cast<std::uint32_t>(frame.width));
  Put32(header, static_cast<std::uint32_t>(frame.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", Stored(raw));
  Chunk(png, "IEND", {});
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // A failed open leaves the stream failed and the write does nothing, so this one test reports
  // that too.
  return static_cast<bool>(file);
}

}  // namespace host
