// The mouse driver calls (interrupt 33h) and the driver's presence.
#include "mouse/mouse.h"

#include "mouse/hand_cursor.h"
#include "platform/mouse_driver.h"

bool MouseInstalled = false;

void ResetMouseState() { MouseInstalled = false; }

namespace {

// What ReadMouse reported last; without a driver the registers come back as they went in.
std::int16_t g_last_x = 0;
std::int16_t g_last_y = 0;

}  // namespace

void InitMouse() {
  std::int16_t buttons = 0;
  ResetMouse(MouseInstalled, buttons);
  HandBuffer.clear();
  HandTwoFingers = false;
}

void ResetMouse(bool& present, std::int16_t& buttons) {
  const mouse33::Registers r = mouse33::Call(0);
  present = r.ax != 0;
  buttons = present ? static_cast<std::int16_t>(r.bx) : std::int16_t{0};
}

void ShowDriverCursor(bool show) { mouse33::Call(show ? 1 : 2); }

void ReadMouse(std::int16_t& buttons, std::int16_t& x, std::int16_t& y) {
  const mouse33::Registers r = mouse33::Call(3, g_last_x, g_last_y);
  if (!MouseInstalled) {
    buttons = 0;
    x = g_last_x;
    y = g_last_y;
    return;
  }
  buttons = static_cast<std::int16_t>(r.bx);
  g_last_x = static_cast<std::int16_t>(r.cx);
  g_last_y = static_cast<std::int16_t>(r.dx);
  x = g_last_x;
  y = g_last_y;
}

void SetMousePosition(std::int16_t x, std::int16_t y) {
  mouse33::Call(4, x, y);
  // Without a driver the hand stays where the program places it.
  if (!MouseInstalled) {
    g_last_x = x;
    g_last_y = y;
  }
}

void SetMouseWindow(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  mouse33::Call(1);
  mouse33::Call(7, x1, x2);
  mouse33::Call(8, y1, y2);
  mouse33::Call(2);
}

void AwaitButtonChange(std::int16_t& buttons, std::int16_t& x, std::int16_t& y) {
  const std::int16_t pressed = buttons;
  while (buttons == pressed) {
    ReadMouse(buttons, x, y);
  }
}
