// Keyboard input: one-byte key codes, quit keys, key-or-click, type-ahead flush, the text cursor's shape.
#pragma once

#include <cstdint>

#include "platform/assist.h"

// Key codes of the keys the program treats specially.
inline constexpr std::uint8_t KeyUp = 11;
inline constexpr std::uint8_t KeyDown = 10;
inline constexpr std::uint8_t KeyLeft = 0;
inline constexpr std::uint8_t KeyRight = 21;
inline constexpr std::uint8_t KeyCtrlEnd = 254;
inline constexpr std::uint8_t KeyCtrlHome = 255;
inline constexpr std::uint8_t KeyInsert = 210;
inline constexpr std::uint8_t KeyHome = 199;
inline constexpr std::uint8_t KeyEnd = 207;
inline constexpr std::uint8_t KeyEnter = 13;
inline constexpr std::uint8_t KeyEscape = 27;
inline constexpr std::uint8_t KeySpace = 32;
inline constexpr std::uint8_t KeyAltQ = 144;

// Bit 7 of the BIOS keyboard flags: Insert active.
extern bool InsertMode;
// InsertMode from the BIOS keyboard flags' Insert bit.
void ReadInsertMode();
// The last value given to SetTextCursor.
extern bool TextCursorVisible;
// InsertMode and TextCursorVisible as at the program's start.
void ResetKeys();

// Waits for a key: ordinary keys as typed, arrows 11/10/0/21, Ctrl-End 254,
// Ctrl-Home 255, Insert 210, other extended keys scan code + 128.
std::uint8_t GetKey();
// GetKey where the program waits only for keys: with the assist on, a click
// counts as Enter (left) or Escape (right).
std::uint8_t GetKeyToGoOn();
// A key code upper-cased: only a-z change.
std::uint8_t UpperCaseKey(std::uint8_t c);
// The control code of a letter: A 1 .. Z 26, either case.
std::uint8_t ControlKey(std::uint8_t c);
// Alt-Q, Ctrl-Q and Ctrl-X.
bool IsQuitKey(std::uint8_t c);
// Waits for a key (upper-cased), a mouse button (left Enter, right Escape) or
// a mouse movement away from the centre (an arrow code).
std::uint8_t GetKeyOrClick();
// What a key does to the hand with the assist on: the arrows, Home and End
// move it, Enter and Space click where it is. Nothing without the assist.
assist::Move AssistMove(std::uint8_t key);
// Discards the type-ahead.
void FlushKeyboard();
// Shown: a bar on the two lines above the bottom in Insert mode, a block
// otherwise. Hidden: start line 32.
void SetTextCursor(bool visible);
