// Picture files (PNG, JPEG, GIF, BMP, WebP) decoded into pixels, their size checked from the header first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "host/common/picture_icon.h"

namespace host::picture {

// A picture larger than this is refused before it is decoded: decoding it
// would take memory out of all proportion to its file (a decompression bomb).
inline constexpr std::uint64_t kMostPixels = 50'000'000;
// Files larger than this are not read at all.
inline constexpr std::uint64_t kMostFileBytes = 256u << 20;

enum class Format { kUnknown, kPng, kJpeg, kGif, kBmp, kWebp };

// What a file's first bytes say: its format and the picture's size (0 x 0 when it cannot be read there).
struct Header {
  Format format = Format::kUnknown;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
Header ReadHeader(std::span<const std::uint8_t> bytes);

// The EXIF orientation (1..8) a JPEG's bytes carry; 1 when none or for another format.
int JpegOrientation(std::span<const std::uint8_t> bytes);

// Decodes a picture file's bytes. False, with why set (a short phrase such
// as "not a picture" or "too large: 9000 x 9000 pixels"), when it is not a
// picture of the five formats, is too large, or is damaged.
bool Decode(std::span<const std::uint8_t> bytes, Rgba& picture, std::string& why);

// Reads and decodes a file as Decode does.
bool DecodeFile(const std::filesystem::path& file, Rgba& picture, std::string& why);

}  // namespace host::picture
