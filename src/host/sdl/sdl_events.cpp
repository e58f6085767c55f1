// SDL2 events to the machine: scan codes and the layout's letters to BIOS words, text input, the pointer in driver coordinates.
#include "host/sdl/sdl_events.h"

#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "host/common/gamepad.h"
#include "host/common/key_places.h"
#include "host/common/key_translation.h"
#include "host/common/opponent.h"
#include "host/common/recorder.h"
#include "host/common/screen_fit.h"
#include "host/sdl/sdl_pads.h"
#include "host/sdl/sdl_window.h"
#include "platform/machine/display.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse_device.h"
#include "platform/machine/video_state.h"

namespace host::sdl {
namespace {

struct Input {
  std::uint8_t text_scan = 0;  // the scan code of the key whose text comes next
  bool text_expected = false;  // the last key types its character as text
  int buttons = 0;
  bool warped = false;  // the next motion to (warp_x, warp_y) is our own
  int warp_x = 0, warp_y = 0;
  int pointer_x = -1, pointer_y = -1;  // last window position seen
};

constinit Input g_input;

// Files dropped on the window since they were last taken.
std::vector<std::string>& Dropped() {
  static std::vector<std::string> files;
  return files;
}

// SDL's scancodes are the USB HID usages that the key places are keyed by.
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_RETURN == 0x28 && SDL_SCANCODE_NONUSHASH == 0x32 &&
              SDL_SCANCODE_F1 == 0x3A && SDL_SCANCODE_UP == 0x52 && SDL_SCANCODE_KP_DIVIDE == 0x54 &&
              SDL_SCANCODE_KP_PERIOD == 0x63 && SDL_SCANCODE_NONUSBACKSLASH == 0x64);

// The key as a place and modifiers.
host::KeyPress PressOf(const SDL_Keysym& k) {
  host::KeyPress press;
  press.usage = static_cast<host::KeyUsage>(k.scancode);
  if (k.sym >= SDLK_a && k.sym <= SDLK_z) {
    press.layout_letter = static_cast<char>(k.sym);
  }
  press.shift = (k.mod & KMOD_SHIFT) != 0;
  press.ctrl = (k.mod & KMOD_CTRL) != 0;
  // AltGr (the Mode key) types characters; it is not Alt.
  press.alt = (k.mod & KMOD_ALT) != 0 && (k.mod & KMOD_MODE) == 0;
  press.num_lock = (k.mod & KMOD_NUM) != 0;
  return press;
}

bool KeyDown(const SDL_KeyboardEvent& e) {
  const SDL_Keysym& k = e.keysym;
  g_input.text_expected = false;
  g_input.text_scan = 0;
  if ((k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER) && (k.mod & KMOD_ALT) != 0) {
    if (e.repeat == 0) {
      ToggleFullscreen();
    }
    return false;
  }
  const host::KeyOutcome out = host::TranslateKeyDown(host::Describe(PressOf(k)));
  switch (out.action) {
    case host::KeyAction::kKey:
      if (!host::opponent::LetsKeyThrough(out.key.word)) {
        return false;  // the computer's turn: a card key of the player's is dropped
      }
      if (out.key.toggles_insert) {
        platform::keyboard::ToggleInsert();
      }
      platform::keyboard::PressKey(out.key.word);
      host::recorder::Key(out.key.word, out.key.toggles_insert);
      return true;
    case host::KeyAction::kBreak:
      platform::keyboard::PressBreak();
      host::recorder::Break();
      return true;
    case host::KeyAction::kText:
      g_input.text_expected = true;
      g_input.text_scan = out.text_scan;
      return false;
    case host::KeyAction::kNothing: break;
  }
  return false;
}

bool Text(const char* utf8) {
  if (!g_input.text_expected) {
    return false;  // the key was handled as a key (Ctrl or Alt held, a named key)
  }
  bool any = false;
  for (const std::uint8_t c : host::TextToCp437(utf8)) {
    if (const auto word = host::TranslateText(c, g_input.text_scan); word && host::opponent::LetsKeyThrough(*word)) {
      platform::keyboard::PressKey(*word);
      host::recorder::Key(*word, false);
      any = true;
    }
    g_input.text_scan = 0;
  }
  g_input.text_expected = false;
  return any;
}

host::Rect CurrentPicture() {
  const platform::PictureSize size = platform::PictureSizeOf(platform::Video().mode);
  return PictureInWindow(size.width, size.height);
}

bool OverPicture(int x, int y) {
  const host::Rect r = CurrentPicture();
  return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

void Motion(int x, int y) {
  g_input.pointer_x = x;
  g_input.pointer_y = y;
  if (g_input.warped && x == g_input.warp_x && y == g_input.warp_y) {
    g_input.warped = false;  // our own move: the driver is there already
    return;
  }
  if (!host::opponent::LetsMouseThrough()) {
    return;  // the computer has the hand
  }
  const host::Point d = host::ToDriver(CurrentPicture(), x, y, mouse33::CoordinateHeight());
  mouse33::HostMove(d.x, d.y);
  host::recorder::Mouse(d.x, d.y);
}

int ButtonBit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

void Handle(const SDL_Event& e, EventsSeen& seen) {
  switch (e.type) {
    case SDL_QUIT: seen.close = true; break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: seen.close = true; break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED: seen.redraw = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // A button released outside the window never comes back to us.
          g_input.buttons = 0;
          pad::MouseButtons(0);
          host::recorder::Buttons(0);
          LetGoOfPads();
          break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: seen.input = KeyDown(e.key) || seen.input; break;
    case SDL_TEXTINPUT: seen.input = Text(e.text.text) || seen.input; break;
    case SDL_MOUSEMOTION: Motion(e.motion.x, e.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int bit = ButtonBit(e.button.button);
      if (bit == 0) {
        break;
      }
      Motion(e.button.x, e.button.y);
      g_input.buttons = e.type == SDL_MOUSEBUTTONDOWN ? (g_input.buttons | bit) : (g_input.buttons & ~bit);
      pad::MouseButtons(g_input.buttons);
      host::recorder::Buttons(g_input.buttons);
      seen.input = true;
      break;
    }
    case SDL_DROPFILE:
      if (e.drop.file != nullptr) {
        Dropped().emplace_back(e.drop.file);
        SDL_free(e.drop.file);
      }
      break;
    default: seen.input = HandlePadEvent(e) || seen.input; break;
  }
}

}  // namespace

std::vector<std::string> TakeDroppedFiles() { return std::exchange(Dropped(), {}); }

EventsSeen HandleEvents(int timeout_ms) {
  EventsSeen seen;
  SDL_Event e;
  bool got = timeout_ms > 0 ? SDL_WaitEventTimeout(&e, timeout_ms) != 0 : SDL_PollEvent(&e) != 0;
  while (got) {
    Handle(e, seen);
    // Recording, the inputs of one delivery reach the machine at one moment: a
    // button's press and its release go in two, so that the program sees it down.
    const bool button = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                        e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONUP;
    if (button && host::recorder::Active()) {
      break;
    }
    got = SDL_PollEvent(&e) != 0;
  }
  return seen;
}

bool EventsWaiting(int timeout_ms) {
  SDL_PumpEvents();
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) {
    return true;
  }
  return timeout_ms > 0 && SDL_WaitEventTimeout(nullptr, timeout_ms) == 1;
}

void FollowDriverPointer() {
  if (!mouse33::TakePositionChanged() || !HasMouseFocus()) {
    return;
  }
  const host::Point p =
      host::FromDriver(CurrentPicture(), mouse33::PointerX(), mouse33::PointerY(), mouse33::CoordinateHeight());
  g_input.warped = true;
  g_input.warp_x = p.x;
  g_input.warp_y = p.y;
  WarpPointer(p.x, p.y);
}

void UpdatePointer() {
  const bool over = g_input.pointer_x >= 0 && OverPicture(g_input.pointer_x, g_input.pointer_y);
  ShowPointer(!over || mouse33::PointerShown());
}

}  // namespace host::sdl
