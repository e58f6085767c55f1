// DOM keyboard and pointer events to the machine: keys as BIOS words, pointer positions in driver coordinates.
#include "host/web/web_input.h"

#include <emscripten.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/gamepad.h"
#include "host/common/journal.h"
#include "host/common/opponent.h"
#include "host/common/recorder.h"
#include "host/common/screen_fit.h"
#include "host/web/dom_keys.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse_device.h"

namespace host::web {
namespace {

// The page passes the two strings of a key event here.
constexpr int kScratchSize = 128;
std::array<char, kScratchSize * 2> g_scratch{};

bool g_input_seen = false;
int g_buttons = 0;
int g_pad_buttons = 0;  // the playing gamepad's, one bit a button in the table's order
int g_pad_stick_x = 0;  // and its stick as last passed on
int g_pad_stick_y = 0;

// Input held back for its moment, in order.
struct Held {
  enum class Kind { kKey, kBreak, kMove, kButtons, kPadButton, kPadStick } kind;
  std::uint16_t word = 0;
  bool toggles_insert = false;
  int x = 0;
  int y = 0;
  int buttons = 0;
};
bool g_hold = false;
std::vector<Held> g_held;
int g_delivered_buttons = 0;  // the buttons as the machine has them

void Take(const Held& input, bool as_commands) {
  switch (input.kind) {
    case Held::Kind::kKey:
      if (!host::opponent::LetsKeyThrough(input.word)) {
        break;  // the computer's turn: its card keys are not the player's
      }
      if (input.toggles_insert) {
        platform::keyboard::ToggleInsert();
      }
      platform::keyboard::PressKey(input.word);
      if (as_commands) {
        host::journal::Command(host::recorder::KeyCommand(input.word, input.toggles_insert));
      } else {
        host::recorder::Key(input.word, input.toggles_insert);
      }
      break;
    case Held::Kind::kBreak:
      platform::keyboard::PressBreak();
      if (as_commands) {
        host::journal::Command("break");
      } else {
        host::recorder::Break();
      }
      break;
    case Held::Kind::kMove:
      if (!host::opponent::LetsMouseThrough()) {
        break;  // the computer's hand is on its way
      }
      mouse33::HostMove(input.x, input.y);
      if (as_commands) {
        host::journal::Command("mouse " + std::to_string(input.x) + " " + std::to_string(input.y));
      } else {
        host::recorder::Mouse(input.x, input.y);
      }
      break;
    case Held::Kind::kButtons:
      host::pad::MouseButtons(input.buttons);  // the pad's buttons held meanwhile stay down
      if (as_commands) {
        static constexpr std::array<std::pair<int, const char*>, 3> kNames{{{1, "left"}, {2, "right"}, {4, "middle"}}};
        for (const auto& [bit, name] : kNames) {
          if ((input.buttons & bit) != (g_delivered_buttons & bit)) {
            host::journal::Command(std::string((input.buttons & bit) ? "press " : "release ") + name);
          }
        }
      } else {
        host::recorder::Buttons(input.buttons);
      }
      g_delivered_buttons = input.buttons;
      break;
    case Held::Kind::kPadButton:
    case Held::Kind::kPadStick: {
      const auto button = static_cast<host::pad::Button>(input.word);
      const std::string change = input.kind == Held::Kind::kPadStick
                                     ? "stick " + std::to_string(input.x) + " " + std::to_string(input.y)
                                     : std::string(host::pad::NameOf(button)) + (input.buttons != 0 ? " down" : " up");
      if (as_commands) {
        host::journal::Command("pad " + change);
      } else {
        host::recorder::Pad(change);
      }
      if (input.kind == Held::Kind::kPadStick) {
        host::pad::Stick(input.x, input.y);
      } else {
        host::pad::Press(button, input.buttons != 0);
      }
      break;
    }
  }
}

void Give(const Held& input) {
  if (!g_hold) {
    Take(input, false);
    return;
  }
  // Moves in a row: only the last place matters.
  if (input.kind == Held::Kind::kMove && !g_held.empty() && g_held.back().kind == Held::Kind::kMove) {
    g_held.back() = input;
    return;
  }
  g_held.push_back(input);
}

// Modifier bits as the page passes them.
enum Modifier : int { kShift = 1, kCtrl = 2, kAlt = 4, kAltGraph = 8, kNumLock = 16 };

std::string_view ScratchString(int offset) {
  const char* s = g_scratch.data() + offset;
  std::size_t n = 0;
  while (n < kScratchSize - 1 && s[n] != '\0') {
    ++n;
  }
  return {s, n};
}

}  // namespace

bool TakeInputSeen() {
  const bool seen = g_input_seen;
  g_input_seen = false;
  return seen;
}

void HoldInput(bool hold) { g_hold = hold; }

bool InputWaiting() { return !g_held.empty(); }

void DeliverInput(bool as_commands) {
  const std::vector<Held> held = std::move(g_held);
  g_held.clear();
  for (const Held& input : held) {
    Take(input, as_commands);
  }
}

}  // namespace host::web

extern "C" {

// Where the page writes a key event's code (first half) and key (second half), NUL-ended UTF-8.
EMSCRIPTEN_KEEPALIVE char* tavelon_key_scratch() { return host::web::g_scratch.data(); }

// A key went down; 1 when the machine took it (the page then keeps the browser from acting on it).
EMSCRIPTEN_KEEPALIVE int tavelon_key_down(int mods) {
  using namespace host::web;
  host::DomKeyEvent event;
  event.code = ScratchString(0);
  event.key = ScratchString(kScratchSize);
  event.shift = (mods & kShift) != 0;
  event.ctrl = (mods & kCtrl) != 0;
  event.alt = (mods & kAlt) != 0;
  event.alt_graph = (mods & kAltGraph) != 0;
  event.num_lock = (mods & kNumLock) != 0;
  const host::DomKeyResult result = host::TranslateDomKey(event);
  switch (result.action) {
    case host::DomKeyAction::kKey:
      Give({.kind = Held::Kind::kKey, .word = result.word, .toggles_insert = result.toggles_insert});
      break;
    case host::DomKeyAction::kBreak: Give({.kind = Held::Kind::kBreak}); break;
    case host::DomKeyAction::kNothing: return 0;
  }
  g_input_seen = true;
  return 1;
}

// The pointer at (x, y) over the picture of width x height page pixels, with the buttons held (1 left, 2 right, 4 middle).
EMSCRIPTEN_KEEPALIVE void tavelon_pointer(double x, double y, double width, double height, int buttons) {
  using namespace host::web;
  if (width < 1 || height < 1) {
    return;
  }
  // Quarter pixels keep the position exact on a high-density screen.
  const host::Rect picture{0, 0, static_cast<int>(width * 4), static_cast<int>(height * 4)};
  const host::Point d = host::ToDriver(picture, static_cast<int>(std::floor(x * 4)),
                                       static_cast<int>(std::floor(y * 4)), mouse33::CoordinateHeight());
  Give({.kind = Held::Kind::kMove, .x = d.x, .y = d.y});
  if ((buttons & 7) != g_buttons) {
    g_buttons = buttons & 7;
    Give({.kind = Held::Kind::kButtons, .buttons = g_buttons});
    g_input_seen = true;
  }
}

// The playing gamepad as the page polled it: its buttons, one bit each in the
// order of host::pad::Button (a b x y start back up down left right), and its
// left stick in hundredths (-100..100, down positive).
EMSCRIPTEN_KEEPALIVE void tavelon_pad(int buttons, int stick_x, int stick_y) {
  using namespace host::web;
  for (int b = 0; b < host::pad::kButtonCount; ++b) {
    const bool down = (buttons & (1 << b)) != 0;
    if (down != ((g_pad_buttons & (1 << b)) != 0)) {
      Give({.kind = Held::Kind::kPadButton, .word = static_cast<std::uint16_t>(b), .buttons = down ? 1 : 0});
      g_input_seen = true;
    }
  }
  g_pad_buttons = buttons & ((1 << host::pad::kButtonCount) - 1);
  if (stick_x != g_pad_stick_x || stick_y != g_pad_stick_y) {
    g_pad_stick_x = stick_x;
    g_pad_stick_y = stick_y;
    Give({.kind = Held::Kind::kPadStick, .x = stick_x, .y = stick_y});
  }
}

}  // extern "C"
