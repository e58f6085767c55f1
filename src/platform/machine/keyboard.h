// The BIOS keyboard: type-ahead buffer, shift flags, Ctrl-Break.
#pragma once

#include <cstdint>
#include <optional>

namespace platform::keyboard {

// One buffer entry: scan code in the high byte, ASCII (0 for extended keys) in the low byte.
using KeyWord = std::uint16_t;

inline constexpr KeyWord MakeKey(std::uint8_t scan, std::uint8_t ascii) {
  return static_cast<KeyWord>((scan << 8) | ascii);
}

// Host side: a key press as the keyboard interrupt would store it. The
// buffer holds 15 words; a key typed into a full buffer is lost (beep).
void PressKey(KeyWord key);
// Insert toggles bit 7 of the shift flags as the BIOS does.
void ToggleInsert();
void SetInsert(bool on);
// Ctrl-Break: the buffer is emptied, a 0000h word stored, and interrupt 1Bh
// is raised; its handler runs at the program's next platform call.
void PressBreak();

// The BIOS side (int 16h), for the console and the video BIOS: non-destructive peek and read; each poll costs time.
std::optional<KeyWord> Peek();
KeyWord Read();  // waits

std::uint8_t ShiftFlags();  // 0040:0017

int BufferedCount();

}  // namespace platform::keyboard
