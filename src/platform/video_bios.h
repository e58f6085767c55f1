// Video BIOS services (interrupt 10h), the BIOS data words the program reads, direct video memory.
#pragma once

#include <cstdint>
#include <span>

namespace bios {

// The adapter's video modes, by their BIOS numbers (AH=00h, data byte 49h).
enum VideoMode : std::uint8_t {
  kText80x25 = 0x03,   // colour text, 16 colours
  kCga320x200 = 0x04,  // CGA graphics, 4 colours
  kEga640x350 = 0x10,  // EGA graphics, 16 colours
  kVga320x200 = 0x13,  // VGA graphics, 256 colours
};

// AH=00h: set one of the modes above (bit 7 set: keep video memory). Clears
// video memory, loads the mode's default palette and DAC, homes the cursor.
void SetMode(std::uint8_t mode);
std::uint8_t CurrentMode();

// AH=01h: cursor shape; bit 5 of start hides the cursor.
void SetCursorShape(std::uint8_t start, std::uint8_t end);
// AH=02h / 03h: cursor position, 0-based.
void SetCursorPosition(int col, int row);

// AH=0Bh: BH=0 background colour (BL), BH=1 palette (BL 0 or 1).
void SetCgaColour(std::uint8_t bh, std::uint8_t bl);
// AX=1002h: the 16 palette registers and the overscan register.
void SetAllPaletteRegisters(std::span<const std::uint8_t, 17> table);
// AX=1000h: one palette register.
// AX=1012h: count DAC colour registers from first, three 6-bit components each.
void SetDacBlock(int first, int count, std::span<const std::uint8_t> rgb);
// AX=1103h: character generator block specifier.
void SelectCharacterBlocks(std::uint8_t specifier);

// BIOS data area reads at segment 0040h.
enum DataOffset : std::uint16_t {
  kKeyboardFlags = 0x17,    // shift flags: bit 7 (kInsertActive) Insert on
  kVideoModeByte = 0x49,    // the current VideoMode
  kCharacterHeight = 0x85,  // a word: scan lines a character
};
inline constexpr std::uint8_t kInsertActive = 0x80;
std::uint8_t PeekDataByte(std::uint16_t offset);
std::uint16_t PeekDataWord(std::uint16_t offset);

// Direct video memory at segment B800h or A000h.
void PokeVideo(std::uint16_t segment, std::uint16_t offset, std::span<const std::uint8_t> bytes);
std::uint8_t PeekVideo(std::uint16_t segment, std::uint16_t offset);

}  // namespace bios
