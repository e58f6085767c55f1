// The full-screen PCX picture: run-length decoding line by line, the CGA form with its colour cycle, the 256-colour form with the file's palette.
#include "images/full_screen_pictures.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/assist.h"
#include "platform/dos_files.h"
#include "platform/video_bios.h"
#include "toolkit/file_helpers.h"

namespace {

constexpr std::uint32_t kHeaderSize = 128;
constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr std::uint32_t kPaletteBlock = 769;  // the marker 12, then 256 x red, green, blue
constexpr std::uint8_t kPaletteMarker = 12;
// A run holds at most 63 pixels, so a line overruns its end by at most 62.
constexpr int kLongestOverrun = 62;

// One picture's decoder: the file, its read buffer and the line being decoded.
struct PictureDecoder {
  dos::Handle file = -1;
  std::vector<std::uint8_t> buffer;
  std::size_t counter = 0;
  std::uint8_t current = 0;
  int carry = 0;  // pixels of the last run that fell beyond the previous line
  std::vector<std::uint8_t> line;
  bool file_used_up = false;  // a block read brought nothing more
  // Since the file was used up: bytes taken from the buffer's old contents
  // and the pixels they gave, counted a buffer's worth at a time.
  std::size_t old_bytes = 0;
  int old_pixels = 0;
  bool stalled = false;  // the old bytes give almost nothing: the rest is blank
};

PictureDecoder MakeDecoder(dos::Handle file, std::size_t buffer_size, std::size_t line_size) {
  PictureDecoder d;
  d.file = file;
  d.buffer.assign(buffer_size, 0);
  d.counter = buffer_size;  // the first byte fetched reads the first block
  d.line.assign(line_size, 0);
  return d;
}

void NextPictureByte(PictureDecoder& d) {
  if (d.counter == d.buffer.size()) {
    // A short or failed read is not reported: the rest of the buffer keeps
    // what it held, so a damaged file gives a damaged picture.
    std::uint32_t got = 0;
    dos::Read(d.file, d.buffer.data(), static_cast<std::uint32_t>(d.buffer.size()), got);
    if (got == 0) {
      d.file_used_up = true;
    }
    d.counter = 0;
  }
  d.current = d.buffer[d.counter];
  ++d.counter;
}

void Fill(PictureDecoder& d, int from, int count, std::uint8_t value) {
  std::fill_n(d.line.begin() + from, count, value);
}

void DecodePictureLine(PictureDecoder& d, int length) {
  if (d.stalled) {
    Fill(d, 0, length, 0);
    return;
  }
  int p = 0;
  if (d.carry > 0) {
    Fill(d, 0, d.carry, d.current);
    p = d.carry;
  }
  // Past the end of the file the buffer's old bytes come round again and
  // again. When a buffer's worth of them gives less than a line, the picture
  // would take minutes, or for ever, to fill: the rest shows as value 0.
  while (p < length) {
    const int p_before = p;
    NextPictureByte(d);
    std::size_t bytes = 1;
    if ((d.current & 0xC0) == 0xC0) {
      const int n = d.current & 0x3F;
      NextPictureByte(d);
      ++bytes;
      Fill(d, p, n, d.current);
      p += n;
    } else {
      d.line[static_cast<std::size_t>(p)] = d.current;
      ++p;
    }
    if (!d.file_used_up) {
      continue;
    }
    d.old_bytes += bytes;
    d.old_pixels += p - p_before;
    if (d.old_bytes < d.buffer.size()) {
      continue;
    }
    if (d.old_pixels < length) {
      d.stalled = true;
      if (p < length) {
        Fill(d, p, length - p, 0);
        p = length;
      }
    }
    d.old_bytes = 0;
    d.old_pixels = 0;
  }
  d.carry = p - length;
}

// The last pixel of every line repeats the one before it.
void CopyLastPixel(PictureDecoder& d) { d.line[kWidth - 1] = d.line[kWidth - 2]; }

std::uint8_t CgaColour(std::uint8_t value) {
  switch (value) {
    case 0: return 3;
    case 5: return 2;
    case 251: return 1;
    case 255: return 0;
    default: return value & 3;
  }
}

void PutCgaLine(const PictureDecoder& d, int y) {
  std::array<std::uint8_t, kWidth / 4> packed{};
  for (std::size_t x = 0; x < kWidth; ++x) {
    const int shift = 6 - 2 * static_cast<int>(x % 4);
    packed[x / 4] = static_cast<std::uint8_t>(packed[x / 4] | (CgaColour(d.line[x]) << shift));
  }
  // Even lines in the first bank, odd lines in the second.
  const auto offset = static_cast<std::uint16_t>((y & 1) * 8192 + (y / 2) * 80);
  bios::PokeVideo(0xB800, offset, packed);
}

bool WantedKey(char c) { return c == 13 || c == 27 || c == 32; }

void LoadVgaPalette(dos::Handle file) {
  std::array<std::uint8_t, 17> registers{};
  for (std::uint8_t i = 0; i < 16; ++i) {
    registers[i] = i;
  }
  bios::SetAllPaletteRegisters(registers);

  std::uint32_t size = 0;
  dos::Size(file, size);
  std::uint8_t marker = 0;
  std::array<std::uint8_t, 768> palette{};
  std::uint32_t got_marker = 0;
  if (size >= kPaletteBlock) {
    dos::Seek(file, size - kPaletteBlock);
    dos::Read(file, &marker, 1, got_marker);
    std::uint32_t got = 0;
    dos::Read(file, palette.data(), static_cast<std::uint32_t>(palette.size()), got);
  }
  dos::Seek(file, kHeaderSize);
  if (got_marker != 1 || marker != kPaletteMarker) {
    return;  // the mode's default colours stay
  }
  for (auto& component : palette) {
    component = static_cast<std::uint8_t>(component >> 2);
  }
  bios::SetDacBlock(0, 256, palette);
}

}  // namespace

bool ShowCgaPicture(const std::string& name) {
  constexpr std::size_t kReadBuffer = 8192;
  constexpr std::size_t kLineBuffer = 512;
  dos::Handle file = -1;
  if (OpenToRead(name, file) != dos::kOk) {
    return false;
  }
  bios::SetMode(bios::kCga320x200);
  bios::SetCgaColour(1, 0);
  dos::Seek(file, kHeaderSize);
  PictureDecoder d = MakeDecoder(file, kReadBuffer, kLineBuffer);
  for (int y = 0; y < kHeight; ++y) {
    DecodePictureLine(d, kWidth);
    CopyLastPixel(d);
    PutCgaLine(d, y);
  }
  dos::Close(file);

  // Palette 0, seven steps unchanged, the background through 8..15 and
  // 0..15; then the same with palette 1. No wait: the cycle runs at the
  // speed of the BIOS calls and the keyboard test.
  int i = 0;
  while (true) {
    if (i == 0) {
      bios::SetCgaColour(1, 0);
    } else if (i == 32) {
      bios::SetCgaColour(1, 1);
    } else if (i % 32 > 7) {
      bios::SetCgaColour(0, static_cast<std::uint8_t>(i % 16));
    }
    i = (i + 1) % 64;
    if (assist::KeyOrClickPressed() && WantedKey(assist::ReadKeyOrClick())) {
      break;
    }
  }
  bios::SetCgaColour(1, 0);
  bios::SetCgaColour(0, 0);
  bios::SetMode(bios::kText80x25);
  return true;
}

bool ShowVgaPicture(const std::string& name) {
  constexpr std::size_t kReadBuffer = 4096;
  constexpr std::size_t kLineBuffer = 4002;
  constexpr int kLongestLine = static_cast<int>(kLineBuffer) - kLongestOverrun;  // 3,940
  dos::Handle file = -1;
  if (OpenToRead(name, file) != dos::kOk) {
    return false;
  }
  std::array<std::uint8_t, kHeaderSize> header{};
  std::uint32_t got = 0;
  dos::Read(file, header.data(), kHeaderSize, got);
  // Planes times bytes per line, as a 16-bit value: a line that would not
  // fit the line buffer is refused like a file that cannot be opened.
  const auto length = static_cast<std::int16_t>(header[65] * (header[66] | (header[67] << 8)));
  if (length <= 0 || length > kLongestLine) {
    dos::Close(file);
    return false;
  }
  PictureDecoder d = MakeDecoder(file, kReadBuffer, kLineBuffer);
  bios::SetMode(bios::kVga320x200);
  LoadVgaPalette(file);
  for (int y = 0; y < kHeight; ++y) {
    DecodePictureLine(d, length);
    CopyLastPixel(d);
    bios::PokeVideo(0xA000, static_cast<std::uint16_t>(y * kWidth), std::span(d.line).first(kWidth));
  }
  dos::Close(file);
  while (!WantedKey(assist::ReadKeyOrClick())) {
  }
  return true;
}
