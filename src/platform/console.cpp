// The run-time's text console: window, cursor, colours and output on the cells at B800h; keyboard, sound, delay.
#include "platform/console.h"

#include <string>

#include "platform/machine/clock.h"
#include "platform/machine/host_interface.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/power_on.h"
#include "platform/machine/speaker.h"
#include "platform/machine/start_settings.h"
#include "platform/machine/video_state.h"
#include "platform/video_bios.h"

namespace crt {
namespace {

using platform::kTextColumns;
using platform::kTextRows;
using platform::Video;

// 1-based screen coordinates of the window.
struct Rect {
  int left = 1, top = 1, right = kTextColumns, bottom = kTextRows;
};

// Window, attributes and pending scan code live here, but the cursor is read from and set through
// the video state, so changing the window alone never moves it.
Rect g_window;
std::uint8_t g_attr = 0x07;
std::uint8_t g_start_attr = 0x07;
// -1 means none is waiting; 0 and above is a byte still owed to ReadKey.
int g_pending_scan = -1;  // second byte of an extended key

// Takes 1-based screen coordinates and checks no bounds, so callers pass only cells on the screen.
// Each cell is two bytes, character then attribute: with 80 columns, column 3 of row 2 lands at
// (80 + 2) * 2 = 164.
void PutCell(int col, int row, std::uint8_t ch, std::uint8_t attr) {
  auto& v = Video();
  const std::size_t at = static_cast<std::size_t>(((row - 1) * kTextColumns + (col - 1)) * 2);
  v.b800[at] = ch;
  v.b800[at + 1] = attr;
  v.dirty = true;
}

void ScrollUp() {
  auto& v = Video();
  // Top to bottom, so that each row is read before it is overwritten. A one-row window skips this
  // loop and is only blanked.
  for (int row = g_window.top; row < g_window.bottom; ++row) {
    for (int col = g_window.left; col <= g_window.right; ++col) {
      const std::size_t to = static_cast<std::size_t>(((row - 1) * kTextColumns + (col - 1)) * 2);
      const std::size_t from = to + kTextColumns * 2;
      v.b800[to] = v.b800[from];
      v.b800[to + 1] = v.b800[from + 1];
    }
  }
  for (int col = g_window.left; col <= g_window.right; ++col) {
    PutCell(col, g_window.bottom, ' ', g_attr);
  }
}

// The cursor in screen coordinates, 1-based.
int ScreenCol() { return Video().cursor_col + 1; }
int ScreenRow() { return Video().cursor_row + 1; }
void SetScreenCursor(int col, int row) { bios::SetCursorPosition(col - 1, row - 1); }

// Down one row, scrolling the window at its bottom.
void LineFeed(int col) {
  // With the window's bottom at 10, a cursor on row 10 gives 11, so the text scrolls and the
  // cursor stays on 10.
  int row = ScreenRow() + 1;
  if (row > g_window.bottom) {
    ScrollUp();
    row = g_window.bottom;
  }
  SetScreenCursor(col, row);
}

void Bell() {
  // The BIOS beep holds the caller for about half a second.
  platform::Host().bell();
  platform::DelayMs(500);
}

void PutChar(std::uint8_t ch) {
  platform::Charge(platform::Speed().console_char);
  switch (ch) {
    case 7: Bell(); return;
    case 8:
      // Backspace only moves the cursor: the character stays, and the left edge stops it.
      if (ScreenCol() > g_window.left) {
        SetScreenCursor(ScreenCol() - 1, ScreenRow());
      }
      return;
    case 10: LineFeed(ScreenCol()); return;
    case 13: SetScreenCursor(g_window.left, ScreenRow()); return;
    default: break;
  }
  int col = ScreenCol();
  int row = ScreenRow();
  // A cursor left outside the window (after a window change) writes from its corner.
  if (col < g_window.left || col > g_window.right || row < g_window.top || row > g_window.bottom) {
    col = g_window.left;
    row = g_window.top;
  }
  PutCell(col, row, ch, g_attr);
  if (col + 1 > g_window.right) {
    // LineFeed takes its row from the cursor, which may still be outside the window when the
    // corner was chosen above; so it is set first. The wrap comes at once, so filling the bottom
    // right cell scrolls the window.
    SetScreenCursor(col, row);
    LineFeed(g_window.left);
  } else {
    SetScreenCursor(col + 1, row);
  }
}

}  // namespace

void TextMode80x25() {
  bios::SetMode(bios::kText80x25);
  g_window = Rect{};
  g_attr = g_start_attr;
  g_pending_scan = -1;
}

void Window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kTextColumns || bottom > kTextRows || left > right || top > bottom) {
    return;
  }
  g_window = Rect{left, top, right, bottom};
  SetScreenCursor(left, top);
}

void ClrScr() {
  platform::Charge(platform::Speed().bios_call);
  for (int row = g_window.top; row <= g_window.bottom; ++row) {
    for (int col = g_window.left; col <= g_window.right; ++col) {
      PutCell(col, row, ' ', g_attr);
    }
  }
  SetScreenCursor(g_window.left, g_window.top);
}

void GotoXY(int col, int row) {
  const int x = g_window.left + col - 1;
  const int y = g_window.top + row - 1;
  // The lower bounds are tested on the relative values and the upper ones on screen values: in a
  // window starting at column 10, column 1 is screen column 10.
  if (col < 1 || row < 1 || x > g_window.right || y > g_window.bottom) {
    return;
  }
  SetScreenCursor(x, y);
}

int WhereX() { return ScreenCol() - g_window.left + 1; }

int WhereY() { return ScreenRow() - g_window.top + 1; }

void TextColor(int colour) {
  // The mask 0x70 keeps only the background, so a colour up to 15 also ends blinking. On attribute
  // 0x17, colour 20 gives 0x10 | 0x04 | 0x80 = 0x94.
  g_attr = static_cast<std::uint8_t>((g_attr & 0x70) | (colour & 0x0F) | (colour > 15 ? 0x80 : 0));
}

// The mask 0x8F keeps the blink bit and the foreground.
void TextBackground(int colour) { g_attr = static_cast<std::uint8_t>((g_attr & 0x8F) | ((colour & 0x07) << 4)); }

std::uint8_t TextAttr() { return g_attr; }

void Write(std::string_view text) {
  for (const char c : text) {
    PutChar(static_cast<std::uint8_t>(c));
  }
}

void WriteLn(std::string_view text) {
  Write(text);
  PutChar(13);
  PutChar(10);
}

void WriteInt(long value) { Write(std::to_string(value)); }

bool KeyPressed() {
  // The second half of an extended key counts as a key, though the keyboard buffer may be empty.
  if (g_pending_scan >= 0) {
    return true;
  }
  return platform::keyboard::Peek().has_value();
}

char ReadKey() {
  if (g_pending_scan >= 0) {
    const int scan = g_pending_scan;
    g_pending_scan = -1;
    return static_cast<char>(scan);
  }
  const platform::keyboard::KeyWord key = platform::keyboard::Read();
  const auto ascii = static_cast<std::uint8_t>(key & 0xFF);
  if (ascii == 0) {
    // Kept for the next call: a key word of 0x4800 returns 0 now and 0x48 then.
    g_pending_scan = key >> 8;
  }
  return static_cast<char>(ascii);
}

void Sound(int hz) { platform::speaker::On(hz); }

void NoSound() { platform::speaker::Off(); }

void Delay(int ms) { platform::DelayMs(ms); }

void SetStartAttribute(std::uint8_t attribute) {
  g_start_attr = attribute;
  g_attr = attribute;
  // The screen the program inherits: blank cells in the prompt's colours.
  auto& v = Video();
  for (std::size_t i = 0; i < v.b800.size(); i += 2) {
    v.b800[i] = ' ';
    v.b800[i + 1] = attribute;
  }
  v.dirty = true;
}

std::uint8_t StartAttribute() { return g_start_attr; }

// Resets only this console's own variables; the cells and the cursor stay as they are. Unlike
// TextMode80x25, it also forgets the start attribute.
void ResetConsole() {
  g_window = Rect{};
  g_attr = 0x07;
  g_start_attr = 0x07;
  g_pending_scan = -1;
}

}  // namespace crt
