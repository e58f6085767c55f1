// Picture files through SDL2_image (the only user of that library), the size and the orientation read from the header.
#include "host/common/picture_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

namespace host::picture {
namespace {

// Turns the bytes of a PNG, JPEG, GIF, BMP or WebP file into tightly packed RGBA pixels.
// DecodeFile loads a file within the size limit and hands its bytes to Decode. Decode asks
// ReadHeader for format and size, so a picture with too many pixels is refused before SDL2_image
// allocates memory for it. The integer readers give 0 when the bytes run out, so a truncated size
// field ends as "no size in its header" instead of a read past the end. A JPEG's orientation is
// only recorded; the pixels stay as stored.
std::uint32_t Be16(std::span<const std::uint8_t> b, std::size_t at) {
  return at + 2 <= b.size() ? (std::uint32_t{b[at]} << 8) | b[at + 1] : 0;
}
std::uint32_t Be32(std::span<const std::uint8_t> b, std::size_t at) {
  return at + 4 <= b.size() ? (Be16(b, at) << 16) | Be16(b, at + 2) : 0;
}
std::uint32_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
  return at + 2 <= b.size() ? (std::uint32_t{b[at + 1]} << 8) | b[at] : 0;
}
std::uint32_t Le24(std::span<const std::uint8_t> b, std::size_t at) {
  return at + 3 <= b.size() ? Le16(b, at) | (std::uint32_t{b[at + 2]} << 16) : 0;
}
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
  return at + 4 <= b.size() ? Le16(b, at) | (Le16(b, at + 2) << 16) : 0;
}
// The length comes from strlen, so text cannot contain a zero byte; the zeros after "Exif" are
// tested separately for that reason.
bool Starts(std::span<const std::uint8_t> b, std::size_t at, const char* text) {
  const std::size_t n = std::strlen(text);
  return at + n <= b.size() && std::memcmp(b.data() + at, text, n) == 0;
}

// The JPEG's frame header (any SOFn) gives its size.
Header JpegHeader(std::span<const std::uint8_t> b) {
  Header h{Format::kJpeg};
  // Skips the two-byte start marker that ReadHeader has already matched.
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) {
      return h;
    }
    const std::uint8_t marker = b[at + 1];
    if (marker == 0xFF) {
      ++at;  // fill byte
      continue;
    }
    // These markers stand alone without a length field, so reading one here would take the
    // following marker for a length.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    // The length counts its own two bytes but not the marker's: a segment at 2 with length 16 puts
    // the next marker at 2 + 2 + 16 = 20.
    const std::uint32_t length = Be16(b, at + 2);
    if (length < 2 || marker == 0xD9 || marker == 0xDA) {
      return h;  // no frame header before the picture's data
    }
    // C4, C8 and CC lie in the SOF range but are not frame headers (Huffman tables, a reserved
    // code, arithmetic coding conditions).
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      // Marker, length and one precision byte come first, then the height before the width.
      h.height = Be16(b, at + 5);
      h.width = Be16(b, at + 7);
      return h;
    }
    at += 2 + length;
  }
  return h;
}

// The three kinds of first chunk keep the size in different places. The length tests matter most
// where 1 is added: without them a truncated field, read as 0, would pass as a size of 1.
Header WebpHeader(std::span<const std::uint8_t> b) {
  Header h{Format::kWebp};
  if (Starts(b, 12, "VP8 ") && b.size() >= 30) {
    // The low 14 bits are the size; the upper two hold a scaling hint and are masked off.
    h.width = Le16(b, 26) & 0x3FFF;
    h.height = Le16(b, 28) & 0x3FFF;
  } else if (Starts(b, 12, "VP8L") && b.size() >= 25) {
    // Two 14-bit fields packed together, each one less than the size: 640 x 480 is stored as 639
    // and 479.
    const std::uint32_t bits = Le32(b, 21);
    h.width = (bits & 0x3FFF) + 1;
    h.height = ((bits >> 14) & 0x3FFF) + 1;
  } else if (Starts(b, 12, "VP8X") && b.size() >= 30) {
    h.width = Le24(b, 24) + 1;
    h.height = Le24(b, 27) + 1;
  }
  return h;
}

}  // namespace

Header ReadHeader(std::span<const std::uint8_t> b) {
  // The IHDR chunk must come first, its name at 12 after a four-byte length. Otherwise the format
  // is still reported, with size 0 x 0.
  if (Starts(b, 0, "\x89PNG\r\n\x1A\n")) {
    return Starts(b, 12, "IHDR") ? Header{Format::kPng, Be32(b, 16), Be32(b, 20)} : Header{Format::kPng};
  }
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
    return JpegHeader(b);
  }
  if (Starts(b, 0, "GIF87a") || Starts(b, 0, "GIF89a")) {
    return {Format::kGif, Le16(b, 6), Le16(b, 8)};
  }
  if (Starts(b, 0, "BM") && b.size() >= 26) {
    const std::uint32_t info = Le32(b, 14);
    // The old 12-byte info header has 16-bit sizes; the later ones have signed 32-bit sizes.
    if (info == 12) {
      return {Format::kBmp, Le16(b, 18), Le16(b, 20)};
    }
    // A negative height marks a BMP stored top row first: 0xFFFFFE20 is -480 and gives 480. The
    // negation is done in 64 bits because the lowest 32-bit value has no positive counterpart.
    const auto magnitude = [](std::uint32_t v) {
      const auto s = static_cast<std::int32_t>(v);
      return s < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(s)) : v;
    };
    return {Format::kBmp, magnitude(Le32(b, 18)), magnitude(Le32(b, 22))};
  }
  if (Starts(b, 0, "RIFF") && Starts(b, 8, "WEBP")) {
    return WebpHeader(b);
  }
  return {};
}

// Walks the segments up to the first Exif one, which decides the result. Whatever is missing, cut
// short or out of range gives 1, the picture as stored.
int JpegOrientation(std::span<const std::uint8_t> b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) {
    return 1;
  }
  std::size_t at = 2;
  while (at + 4 <= b.size() && b[at] == 0xFF) {
    const std::uint8_t marker = b[at + 1];
    const std::uint32_t length = Be16(b, at + 2);
    if (marker == 0xDA || marker == 0xD9 || length < 2) {
      return 1;
    }
    // A segment that claims to run past the data is cut at its end, so the TIFF span below stays
    // inside the buffer.
    const std::size_t end = std::min(b.size(), at + 2 + length);
    if (marker == 0xE1 && Starts(b, at + 4, "Exif") && at + 10 <= end && b[at + 8] == 0 && b[at + 9] == 0) {
      // "Exif" and two zero bytes, then a TIFF header.
      const std::span<const std::uint8_t> tiff = b.subspan(at + 10, end - (at + 10));
      if (tiff.size() < 8) {
        return 1;
      }
      const bool little = tiff[0] == 'I' && tiff[1] == 'I';
      if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) {
        return 1;
      }
      const auto u16 = [&](std::size_t p) { return little ? Le16(tiff, p) : Be16(tiff, p); };
      const auto u32 = [&](std::size_t p) { return little ? Le32(tiff, p) : Be32(tiff, p); };
      // Offsets in the TIFF part count from its own first byte, hence the separate span.
      const std::size_t ifd = u32(4);
      if (ifd + 2 > tiff.size()) {
        return 1;
      }
      const std::uint32_t count = u16(ifd);
      for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + 12 * static_cast<std::size_t>(i);
        if (entry + 12 > tiff.size()) {
          return 1;
        }
        if (u16(entry) == 0x0112) {
          // The value is a 16-bit number in the first two bytes of the entry's value field, in
          // either byte order: 06 00 after "II" and 00 06 after "MM" both give 6.
          const std::uint32_t value = u16(entry + 8);
          return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
        }
      }
      return 1;
    }
    at += 2 + length;
  }
  return 1;
}

// The picture is written only after the last step that can fail, so a false result leaves it as it
// was.
bool Decode(std::span<const std::uint8_t> bytes, Rgba& picture, std::string& why) {
  const Header header = ReadHeader(bytes);
  if (header.format == Format::kUnknown) {
    why = "not a picture (PNG, JPEG, GIF, BMP or WebP)";
    return false;
  }
  if (header.width == 0 || header.height == 0) {
    why = "damaged picture (no size in its header)";
    return false;
  }
  // Multiplied in 64 bits, since 65536 x 65536 would wrap to 0 in 32. 8000 x 6000 is 48 million
  // and passes; 9000 x 9000 is 81 million and does not.
  if (std::uint64_t{header.width} * header.height > kMostPixels) {
    why = "too large: " + std::to_string(header.width) + " x " + std::to_string(header.height) +
          " pixels (at most 50 megapixels)";
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr) {
    why = "cannot be read";
    return false;
  }
  // The 1 makes IMG_Load_RW close rw whether or not it succeeds, so no path here frees it. rw
  // reads straight from bytes, which must last until this call returns.
  const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(IMG_Load_RW(rw, 1), SDL_FreeSurface);
  if (!loaded) {
    why = std::string("damaged picture (") + IMG_GetError() + ")";
    return false;
  }
  // The decoder may find another size than the header said (a GIF's frame): checked again.
  if (std::uint64_t(loaded->w) * std::uint64_t(loaded->h) > kMostPixels) {
    why = "too large: " + std::to_string(loaded->w) + " x " + std::to_string(loaded->h) + " pixels";
    return false;
  }
  // RGBA32 means R, G, B, A in memory order on any machine, the order in which Reduce reads the
  // pixels.
  const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgba(
      SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  if (!rgba) {
    why = std::string("cannot be converted (") + SDL_GetError() + ")";
    return false;
  }
  picture.width = rgba->w;
  picture.height = rgba->h;
  picture.orientation = header.format == Format::kJpeg ? JpegOrientation(bytes) : 1;
  const std::size_t row_bytes = static_cast<std::size_t>(rgba->w) * 4;
  picture.pixels.resize(row_bytes * static_cast<std::size_t>(rgba->h));
  const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
  // Copied row by row because a surface's pitch may be longer than its pixels, while Reduce
  // expects rows with no gap between them.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(&picture.pixels[static_cast<std::size_t>(y) * row_bytes],
                source + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch), row_bytes);
  }
  return true;
}

bool DecodeFile(const std::filesystem::path& file, Rgba& picture, std::string& why) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    why = "a folder";
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  // Must come before the size test: on failure file_size returns the largest value, and a missing
  // file would be reported as too large.
  if (ec) {
    why = "cannot be read (" + ec.message() + ")";
    return false;
  }
  if (size > kMostFileBytes) {
    why = "too large a file (over 256 MB)";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // An empty file passes this read of zero bytes and is refused by Decode as not a picture.
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    why = "cannot be read";
    return false;
  }
  return Decode(bytes, picture, why);
}

}  // namespace host::picture
