// Keyboard input: one-byte key codes, quit keys, key-or-click, type-ahead flush, the text cursor's shape.
#include "toolkit/keys.h"

#include "mouse/mouse.h"
#include "platform/console.h"
#include "platform/dos_services.h"
#include "platform/video_bios.h"
#include "toolkit/message_screen.h"
#include "toolkit/pauses.h"

// Turns keys, mouse buttons and mouse movement into one-byte codes. KeyFrom does the waiting for
// GetKey and GetKeyToGoOn, and GetKeyOrClick calls GetKey when there is no mouse or the mouse has
// nothing to report. Reading is done with the whole screen as the console window; ToolkitWindow is
// then set back, so it must describe the window the caller uses. InsertMode and TextCursorVisible
// let the Insert key redraw a visible cursor in its new shape.
bool InsertMode = false;
bool TextCursorVisible = false;

void ResetKeys() {
  InsertMode = false;
  TextCursorVisible = false;
}

namespace {

constexpr std::uint8_t kCursorOff = 32;
// The mouse pointer is put back here before each wait; leaving the box
// around it counts as an arrow key.
constexpr std::int16_t kPointerCentre = 99;
// The box reaches 20 to each side of the centre and 10 up and down. Its edges belong to it: x 79
// is still at rest, 78 is a move left.
constexpr std::int16_t kDeadZoneLeft = 79;
constexpr std::int16_t kDeadZoneRight = 119;
constexpr std::int16_t kDeadZoneTop = 89;
constexpr std::int16_t kDeadZoneBottom = 109;
// What GetKeyOrClick holds while it has read nothing yet.
constexpr std::uint8_t kNothingRead = 127;

std::uint8_t MapExtendedKey(std::uint8_t scan) {
  switch (scan) {
    case 72: return KeyUp;
    case 80: return KeyDown;
    case 75: return KeyLeft;
    case 77: return KeyRight;
    case 117: return KeyCtrlEnd;
    case 119: return KeyCtrlHome;
    case 82:
      // The flag is read afresh after the key press, and a visible cursor is redrawn to match it.
      ReadInsertMode();
      if (TextCursorVisible) {
        SetTextCursor(true);
      }
      return KeyInsert;
    // Bit 7 is always set in the result: Home, scan code 71, gives 199 and Alt-Q, scan code 16,
    // gives 144.
    default: return static_cast<std::uint8_t>(scan % 128 + 128);
  }
}

// The full screen as the console window, the cursor on the same cell.
void FullScreenWindow(int x, int y) {
  crt::Window(1, 1, 80, 25);
  // Cursor cells count from the window's corner: with the window's left at 11, x 5 is screen
  // column 15.
  crt::GotoXY(ToolkitWindow.left + x - 1, ToolkitWindow.top + y - 1);
}

void BackToToolkitWindow(int x, int y) {
  crt::Window(ToolkitWindow.left, ToolkitWindow.top, ToolkitWindow.right, ToolkitWindow.bottom);
  crt::GotoXY(x, y);
}

// Reads one key from a source of characters; the second half of an extended key always from the keyboard.
std::uint8_t KeyFrom(bool (*pressed)(), char (*read)()) {
  // The cell must be read before the window changes, as it is relative to the toolkit window.
  const int x = crt::WhereX();
  const int y = crt::WhereY();
  FullScreenWindow(x, y);
  while (!pressed()) {
  }
  crt::GotoXY(ToolkitWindow.left + x - 1, ToolkitWindow.top + y - 1);
  auto result = static_cast<std::uint8_t>(read());
  // An extended key arrives as two characters, a 0 and then its scan code.
  if (result == 0) {
    result = MapExtendedKey(static_cast<std::uint8_t>(crt::ReadKey()));
  }
  BackToToolkitWindow(x, y);
  return result;
}

}  // namespace

std::uint8_t GetKey() { return KeyFrom(crt::KeyPressed, crt::ReadKey); }

std::uint8_t GetKeyToGoOn() { return KeyFrom(assist::KeyOrClickPressed, assist::ReadKeyOrClick); }

std::uint8_t UpperCaseKey(std::uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 32) : c; }

// Q is 81, so Ctrl-Q is 17. Only letters give a meaningful result.
std::uint8_t ControlKey(std::uint8_t c) { return static_cast<std::uint8_t>(UpperCaseKey(c) - 64); }

bool IsQuitKey(std::uint8_t c) { return c == KeyAltQ || c == ControlKey('Q') || c == ControlKey('X'); }

std::uint8_t GetKeyOrClick() {
  const int x = crt::WhereX();
  const int y = crt::WhereY();
  crt::Window(1, 1, 80, 25);
  if (MouseInstalled) {
    ShowDriverCursor(false);
    SetMousePosition(kPointerCentre, kPointerCentre);
  }
  SetTextCursor(false);
  // The loop runs on while this value stands, so 127 is never returned.
  std::uint8_t result = kNothingRead;
  while (result == kNothingRead) {
    if (!MouseInstalled) {
      result = UpperCaseKey(GetKey());
      continue;
    }
    std::int16_t buttons = 0;
    std::int16_t mouse_x = 0;
    std::int16_t mouse_y = 0;
    ReadMouse(buttons, mouse_x, mouse_y);
    // The order of the tests sets the priority: buttons, then sideways movement, then up and down,
    // then the keyboard. A pointer at 70, 80 gives KeyLeft, not KeyUp.
    if (buttons == 1) {
      result = KeyEnter;
      Pause(10);
    } else if (buttons == 2) {
      result = KeyEscape;
      Pause(10);
    } else if (buttons != 0) {
      // Both buttons or the middle one: nothing, and the keyboard waits too.
    } else if (mouse_x < kDeadZoneLeft) {
      result = KeyLeft;
      Pause(10);
    } else if (mouse_x > kDeadZoneRight) {
      result = KeyRight;
      Pause(10);
    } else if (mouse_y < kDeadZoneTop) {
      result = KeyUp;
      Pause(4);
    } else if (mouse_y > kDeadZoneBottom) {
      result = KeyDown;
      Pause(4);
    } else if (crt::KeyPressed()) {
      result = UpperCaseKey(GetKey());
    }
  }
  BackToToolkitWindow(x, y);
  // The text cursor is left visible, whatever it was before the call.
  SetTextCursor(true);
  return result;
}

assist::Move AssistMove(std::uint8_t key) {
  if (!assist::On()) {
    return assist::Move::kNone;
  }
  switch (key) {
    case KeyUp: return assist::Move::kUp;
    case KeyDown: return assist::Move::kDown;
    case KeyLeft: return assist::Move::kLeft;
    case KeyRight: return assist::Move::kRight;
    case KeyHome: return assist::Move::kFirst;
    case KeyEnd: return assist::Move::kLast;
    case KeyEnter:
    case KeySpace: return assist::Move::kClick;
    default: return assist::Move::kNone;
  }
}

void FlushKeyboard() { dos::FlushKeyboard(); }

void ReadInsertMode() { InsertMode = (bios::PeekDataByte(bios::kKeyboardFlags) & bios::kInsertActive) != 0; }

void SetTextCursor(bool visible) {
  if (visible) {
    const std::uint16_t height = bios::PeekDataWord(bios::kCharacterHeight);
    const auto end = static_cast<std::uint8_t>((height - 2) % 256);
    const auto start = InsertMode ? static_cast<std::uint8_t>((height - 3) % 256) : std::uint8_t{0};
    bios::SetCursorShape(start, end);
  } else {
    bios::SetCursorShape(kCursorOff, 0);
  }
  TextCursorVisible = visible;
}
