// The mouse driver behind interrupt 33h: reset, pointer show/hide, position, buttons, ranges.
#include "platform/mouse_driver.h"

#include <algorithm>

#include "platform/machine/clock.h"
#include "platform/machine/mouse_device.h"
#include "platform/machine/power_on.h"
#include "platform/machine/video_state.h"
#include "platform/private/assist_buttons.h"

namespace mouse33 {
namespace {

struct DriverState {
  bool installed = true;
  int x = 0, y = 0;
  // Where the player put the pointer (or the program placed it), before the range clamps it: where a kept press was made.
  int place_x = 0, place_y = 0;
  int buttons = 0;
  int min_x = 0, max_x = 639, min_y = 0, max_y = 199;
  int cursor_counter = -1;  // shown when 0
  // What the program saw at its last read, for the idle test.
  int seen_x = -1, seen_y = -1, seen_buttons = -1;
  bool position_changed = false;
};

DriverState g_state;

void Clamp() {
  g_state.x = std::clamp(g_state.x, g_state.min_x, g_state.max_x);
  g_state.y = std::clamp(g_state.y, g_state.min_y, g_state.max_y);
}

}  // namespace

int CoordinateHeight() { return platform::Video().mode == bios::kEga640x350 ? platform::kEgaHeight : 200; }

Registers Call(int function, int cx, int dx) {
  platform::Charge(platform::Speed().mouse_call);
  Registers r{function, 0, cx, dx};
  if (!g_state.installed) {
    if (function == 0) {
      r.ax = 0;
    }
    return r;
  }
  switch (function) {
    case 0:
      g_state.min_x = 0;
      g_state.max_x = 639;
      g_state.min_y = 0;
      g_state.max_y = CoordinateHeight() - 1;
      g_state.x = g_state.place_x = 320;
      g_state.y = g_state.place_y = CoordinateHeight() / 2;
      g_state.cursor_counter = -1;
      g_state.position_changed = true;
      assist::ForgetButtons();
      r.ax = 0xFFFF;
      r.bx = 2;
      break;
    case 1: g_state.cursor_counter = std::min(g_state.cursor_counter + 1, 0); break;
    case 2: --g_state.cursor_counter; break;
    case 3: {
      const bool changed =
          g_state.buttons != g_state.seen_buttons || g_state.x != g_state.seen_x || g_state.y != g_state.seen_y;
      platform::NoteInputPoll(changed || g_state.buttons != 0 || assist::ReadsPending());
      // What the host did while the program waited at this poll is what the
      // poll reads (with the assist, the oldest change no read has reported
      // yet, at its place but inside the range the program has set since).
      const assist::ButtonState read = assist::NextRead({g_state.buttons, g_state.x, g_state.y});
      r.bx = read.buttons;
      r.cx = std::clamp(read.x, g_state.min_x, g_state.max_x);
      r.dx = std::clamp(read.y, g_state.min_y, g_state.max_y);
      g_state.seen_buttons = r.bx;
      g_state.seen_x = r.cx;
      g_state.seen_y = r.dx;
      break;
    }
    case 4:
      g_state.x = cx;
      g_state.y = dx;
      Clamp();
      g_state.place_x = g_state.x;
      g_state.place_y = g_state.y;
      g_state.position_changed = true;
      break;
    case 7:
      g_state.min_x = std::min(cx, dx);
      g_state.max_x = std::max(cx, dx);
      Clamp();
      break;
    case 8:
      g_state.min_y = std::min(cx, dx);
      g_state.max_y = std::max(cx, dx);
      Clamp();
      break;
    default: break;
  }
  return r;
}

void HostMove(int x, int y) {
  g_state.x = g_state.place_x = x;
  g_state.y = g_state.place_y = y;
  Clamp();
}

void HostButtons(int mask) {
  if (g_state.installed && (mask & 7) != g_state.buttons) {
    assist::NoteButtons({mask & 7, g_state.place_x, g_state.place_y});
  }
  g_state.buttons = mask & 7;
}

void SetInstalled(bool installed) { g_state.installed = installed; }

int PointerX() { return g_state.x; }

int PointerY() { return g_state.y; }

bool PointerShown() { return g_state.installed && g_state.cursor_counter == 0; }

bool TakePositionChanged() {
  const bool changed = g_state.position_changed;
  g_state.position_changed = false;
  return changed;
}

void ResetMouse() {
  const bool installed = g_state.installed;
  g_state = DriverState{};
  g_state.installed = installed;
  assist::ForgetButtons();
}

}  // namespace mouse33
