// Video BIOS services on the emulated VGA-class adapter, and the BIOS data words.
#include "platform/video_bios.h"

#include <algorithm>

#include "platform/machine/clock.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/video_palettes.h"
#include "platform/machine/video_state.h"

namespace platform {
namespace {
// Carries out the BIOS calls on one adapter state, which Video() hands out by reference and the
// bios functions change in place. Calls such as SetMode and PokeVideo also charge emulated time to
// the clock and set dirty. SetMode resets colours, cursor and character block, so a caller makes
// its own settings after the mode set, not before.
VideoState g_video;
}  // namespace

VideoState& Video() { return g_video; }

}  // namespace platform

namespace bios {
namespace {

using platform::Video;

// CGA colour select register: bits 0-3 background, bit 4 intensity, bit 5 palette.
constexpr std::uint8_t kCgaDefaultSelect = 0x30;

void LoadTextAttributes(platform::VideoState& v) { v.attribute = platform::kDefaultAttributes; }

// The scan lines of a character the BIOS keeps for a mode: the VGA's 8x16
// text font, the EGA's 8x14 in 640 x 350, 8x8 in the 200-line modes.
std::uint16_t CharacterHeightOf(std::uint8_t mode) {
  // Text mode has no case of its own and takes the default of 16.
  switch (mode) {
    case kEga640x350: return 14;
    case kCga320x200:
    case kVga320x200: return 8;
    default: return 16;
  }
}

}  // namespace

// The time is charged before the number is checked, so an unknown mode costs as much as a real one
// but leaves the state as it was.
void SetMode(std::uint8_t mode) {
  platform::Charge(platform::Speed().set_mode);
  auto& v = Video();
  // 0x93 splits into mode 0x13 and the wish to keep memory. The stored mode therefore never
  // carries bit 7.
  const std::uint8_t number = mode & 0x7F;
  const bool keep_memory = (mode & 0x80) != 0;
  if (number != kText80x25 && number != kCga320x200 && number != kEga640x350 && number != kVga320x200) {
    return;  // modes this adapter's BIOS is never asked for
  }
  v.mode = number;
  if (!keep_memory) {
    v.a000.fill(0);
    for (auto& plane : v.planes) {
      plane.fill(0);
    }
    // A text cell is a character byte and an attribute byte: blanks in light grey on black. Zeros
    // would make the attribute black on black.
    if (number == kText80x25) {
      for (std::size_t i = 0; i < v.b800.size(); i += 2) {
        v.b800[i] = 0x20;
        v.b800[i + 1] = 0x07;
      }
    } else {
      v.b800.fill(0);
    }
  }
  // The colours are reset even when memory is kept.
  LoadTextAttributes(v);
  v.dac = platform::kVgaDefaultDac;
  const std::uint8_t select = number == kCga320x200 ? kCgaDefaultSelect : 0;
  // In CGA graphics 0x30 gives palette 1 (bit 5) and background 0x10, which is colour 0 with the
  // intensity bit on.
  v.cga_palette = (select >> 5) & 1;
  v.cga_background = select & 0x1F;
  v.char_block = 0;
  v.char_height = CharacterHeightOf(number);
  v.cursor_col = 0;
  v.cursor_row = 0;
  v.cursor_start = 13;
  v.cursor_end = 14;
  v.dirty = true;
}

std::uint8_t CurrentMode() { return Video().mode; }

void SetCursorShape(std::uint8_t start, std::uint8_t end) {
  platform::Charge(platform::Speed().bios_call);
  auto& v = Video();
  v.cursor_start = start;
  v.cursor_end = end;
  v.dirty = true;
}

void SetCursorPosition(int col, int row) {
  auto& v = Video();
  // A position off the screen moves to the nearest edge: column -1 becomes 0.
  v.cursor_col = std::clamp(col, 0, platform::kTextColumns - 1);
  v.cursor_row = std::clamp(row, 0, platform::kTextRows - 1);
  v.dirty = true;
}

void SetCgaColour(std::uint8_t bh, std::uint8_t bl) {
  // The BIOS waits for the vertical retrace before it reprograms the colours.
  platform::Charge(platform::Speed().bios_palette);
  auto& v = Video();
  // Another bh changes no colour, though its time is charged.
  if (bh == 0) {
    v.cga_background = bl & 0x1F;
  } else if (bh == 1) {
    v.cga_palette = bl & 1;
  }
  v.dirty = true;
}

void SetAllPaletteRegisters(std::span<const std::uint8_t, 17> table) {
  platform::Charge(platform::Speed().bios_call);
  auto& v = Video();
  for (std::size_t i = 0; i < 17; ++i) {
    v.attribute[i] = table[i] & 0x3F;
  }
  v.dirty = true;
}

void SetDacBlock(int first, int count, std::span<const std::uint8_t> rgb) {
  platform::Charge(platform::Speed().bios_call);
  auto& v = Video();
  for (int i = 0; i < count; ++i) {
    const int reg = first + i;
    const auto at = static_cast<std::size_t>(i) * 3;
    // Stops at the first register outside 0 to 255 or the first triple that rgb does not hold
    // whole; registers already written stay changed. With first 250 and count 10, registers 250 to
    // 255 are set at most.
    if (reg < 0 || reg > 255 || at + 2 >= rgb.size()) {
      break;
    }
    for (std::size_t c = 0; c < 3; ++c) {
      v.dac[static_cast<std::size_t>(reg)][c] = rgb[at + c] & 0x3F;
    }
  }
  v.dirty = true;
}

void SelectCharacterBlocks(std::uint8_t specifier) {
  platform::Charge(platform::Speed().bios_call);
  Video().char_block = specifier;
}

std::uint8_t PeekDataByte(std::uint16_t offset) {
  // The character height is served as two bytes, low byte first, so that PeekDataWord can join
  // them. Offsets not listed read as 0.
  switch (offset) {
    case kKeyboardFlags: return platform::keyboard::ShiftFlags();
    case kVideoModeByte: return Video().mode;
    case kCharacterHeight: return static_cast<std::uint8_t>(Video().char_height & 0xFF);
    case kCharacterHeight + 1: return static_cast<std::uint8_t>(Video().char_height >> 8);
    default: return 0;
  }
}

std::uint16_t PeekDataWord(std::uint16_t offset) {
  return static_cast<std::uint16_t>(PeekDataByte(offset) | (PeekDataByte(static_cast<std::uint16_t>(offset + 1)) << 8));
}

void PokeVideo(std::uint16_t segment, std::uint16_t offset, std::span<const std::uint8_t> bytes) {
  platform::Charge(platform::Speed().video_per_byte * static_cast<double>(bytes.size()));
  auto& v = Video();
  std::uint8_t* memory = nullptr;
  std::size_t size = 0;
  if (segment == 0xB800) {
    memory = v.b800.data();
    size = v.b800.size();
  } else if (segment == 0xA000) {
    memory = v.a000.data();
    size = v.a000.size();
  } else {
    return;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The sum is wider than 16 bits, so a long write does not wrap to the start of the segment;
    // bytes beyond the buffer are dropped, though their time was charged.
    const std::size_t at = offset + i;
    if (at >= size) {
      break;
    }
    memory[at] = bytes[i];
  }
  v.dirty = true;
}

std::uint8_t PeekVideo(std::uint16_t segment, std::uint16_t offset) {
  const auto& v = Video();
  if (segment == 0xB800 && offset < v.b800.size()) {
    return v.b800[offset];
  }
  if (segment == 0xA000) {
    return v.a000[offset];
  }
  return 0;
}

}  // namespace bios
