// The 80x25 text console (the run-time's CRT services): window, cursor, colours, output, keyboard, sound, delay.
#pragma once

#include <cstdint>
#include <string_view>

namespace crt {

// Switches to 80x25 colour text mode: the window becomes the full screen, the
// colours the start-up attribute (the cell under the cursor at start).
void TextMode80x25();

// Window in 1-based screen coordinates; invalid rectangles are ignored.
void Window(int left, int top, int right, int bottom);
void ClrScr();
// Window-relative, 1-based; a position outside the window is ignored.
void GotoXY(int col, int row);
int WhereX();
int WhereY();

// Foreground: the four colour bits and the blink bit (blink for values above
// 15, which keep their low four bits). Background: its low three bits.
void TextColor(int colour);
void TextBackground(int colour);
std::uint8_t TextAttr();

// Standard output: characters at the cursor in the current attribute, with
// line wrap and scrolling inside the window; BEL sounds the speaker's beep,
// CR and LF move the cursor.
void Write(std::string_view text);
void WriteLn(std::string_view text = {});
void WriteInt(long value);

// Keyboard (BIOS int 16h as the run-time reads it).
bool KeyPressed();
// Waits for a key; an extended key yields 0 and then its scan code.
char ReadKey();

// Speaker and delay.
void Sound(int hz);
void NoSound();
void Delay(int ms);

}  // namespace crt
