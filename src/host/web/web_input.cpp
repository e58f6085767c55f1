// DOM keyboard and pointer events to the machine: key places (KeyboardEvent.code) and the layout's characters (.key) to BIOS words, pointer positions to driver coordinates.
#include "host/web/web_input.h"

#include <emscripten.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "host/common/key_translation.h"
#include "host/common/screen_fit.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/video_state.h"

namespace host::web {
namespace {

// The page passes the two strings of a key event here.
constexpr int kScratchSize = 128;
std::array<char, kScratchSize * 2> g_scratch{};

bool g_input_seen = false;
int g_buttons = 0;

// Modifier bits as the page passes them.
enum Modifier : int { kShift = 1, kCtrl = 2, kAlt = 4, kAltGraph = 8, kNumLock = 16 };

struct NamedPlace {
  std::string_view code;
  std::string_view name;
};
constexpr std::array<NamedPlace, 30> kNamed{{
    {"Enter", "enter"},     {"NumpadEnter", "enter"}, {"Escape", "esc"},   {"Backspace", "backspace"},
    {"Tab", "tab"},         {"Space", "space"},       {"ArrowUp", "up"},   {"ArrowDown", "down"},
    {"ArrowLeft", "left"},  {"ArrowRight", "right"},  {"Home", "home"},    {"End", "end"},
    {"PageUp", "pgup"},     {"PageDown", "pgdn"},     {"Insert", "ins"},   {"Delete", "del"},
    {"F1", "f1"},           {"F2", "f2"},             {"F3", "f3"},        {"F4", "f4"},
    {"F5", "f5"},           {"F6", "f6"},             {"F7", "f7"},        {"F8", "f8"},
    {"F9", "f9"},           {"F10", "f10"},           {"F11", "f11"},      {"F12", "f12"},
    {"Pause", "pause"},     {"ScrollLock", "scrolllock"},
}};

// The keypad: its scan code, and the key it is with Num Lock off.
struct KeypadPlace {
  std::string_view code;
  std::uint8_t scan;
  std::string_view name;  // empty: types its character either way
};
constexpr std::array<KeypadPlace, 15> kKeypad{{
    {"Numpad7", 0x47, "home"}, {"Numpad8", 0x48, "up"},        {"Numpad9", 0x49, "pgup"},
    {"Numpad4", 0x4B, "left"}, {"Numpad5", 0x4C, ""},          {"Numpad6", 0x4D, "right"},
    {"Numpad1", 0x4F, "end"},  {"Numpad2", 0x50, "down"},      {"Numpad3", 0x51, "pgdn"},
    {"Numpad0", 0x52, "ins"},  {"NumpadDecimal", 0x53, "del"}, {"NumpadDivide", 0x35, ""},
    {"NumpadMultiply", 0x37, ""}, {"NumpadSubtract", 0x4A, ""}, {"NumpadAdd", 0x4E, ""},
}};

struct CharacterPlace {
  std::string_view code;
  char us_char;
};
constexpr std::array<CharacterPlace, 11> kPunctuation{{
    {"Minus", '-'},     {"Equal", '='},      {"BracketLeft", '['}, {"BracketRight", ']'},
    {"Backslash", '\\'}, {"Semicolon", ';'}, {"Quote", '\''},      {"Backquote", '`'},
    {"Comma", ','},     {"Period", '.'},     {"Slash", '/'},
}};

// What the key at a place of the main block types on a US keyboard.
char UsCharacter(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<char>(code[3] - 'A' + 'a');
  }
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
    return code[5];
  }
  for (const CharacterPlace& p : kPunctuation) {
    if (p.code == code) {
      return p.us_char;
    }
  }
  return 0;
}

host::KeyDown Describe(std::string_view code, std::string_view key, int mods) {
  host::KeyDown d;
  d.shift = (mods & kShift) != 0;
  d.ctrl = (mods & kCtrl) != 0;
  // AltGr types characters; it is not Alt.
  d.alt = (mods & kAlt) != 0 && (mods & kAltGraph) == 0;
  for (const NamedPlace& n : kNamed) {
    if (n.code == code) {
      d.name = n.name;
      return d;
    }
  }
  for (const KeypadPlace& p : kKeypad) {
    if (p.code == code) {
      if (!p.name.empty() && (mods & kNumLock) == 0) {
        d.name = p.name;
      } else {
        d.typing_scan = p.scan;
      }
      return d;
    }
  }
  if (code == "IntlBackslash") {
    d.typing_scan = 0x56;
    return d;
  }
  d.us_char = UsCharacter(code);
  if (key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'))) {
    d.layout_letter = static_cast<char>(key[0] | 0x20);
  }
  return d;
}

std::string_view ScratchString(int offset) {
  const char* s = g_scratch.data() + offset;
  std::size_t n = 0;
  while (n < kScratchSize - 1 && s[n] != '\0') {
    ++n;
  }
  return {s, n};
}

int DriverHeight() { return platform::Video().mode == 0x10 ? 350 : 200; }

}  // namespace

bool TakeInputSeen() {
  const bool seen = g_input_seen;
  g_input_seen = false;
  return seen;
}

}  // namespace host::web

extern "C" {

// Where the page writes a key event's code (first half) and key (second half), NUL-ended UTF-8.
EMSCRIPTEN_KEEPALIVE char* tavelon_key_scratch() { return host::web::g_scratch.data(); }

// A key went down; 1 when the machine took it (the page then keeps the browser from acting on it).
EMSCRIPTEN_KEEPALIVE int tavelon_key_down(int mods) {
  using namespace host::web;
  const std::string_view code = ScratchString(0);
  const std::string_view key = ScratchString(kScratchSize);
  const host::KeyOutcome out = host::TranslateKeyDown(Describe(code, key, mods));
  switch (out.action) {
    case host::KeyAction::kKey:
      if (out.key.toggles_insert) {
        platform::keyboard::ToggleInsert();
      }
      platform::keyboard::PressKey(out.key.word);
      g_input_seen = true;
      return 1;
    case host::KeyAction::kBreak:
      platform::keyboard::PressBreak();
      g_input_seen = true;
      return 1;
    case host::KeyAction::kText: {
      // The page's key value is the character the layout types (a name such as "Dead" types none).
      const auto typed = host::TextToCp437(key);
      if (typed.size() != 1) {
        return 0;
      }
      if (const auto word = host::TranslateText(typed[0], out.text_scan)) {
        platform::keyboard::PressKey(*word);
        g_input_seen = true;
        return 1;
      }
      return 0;
    }
    case host::KeyAction::kNothing:
      break;
  }
  return 0;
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
                                        static_cast<int>(std::floor(y * 4)), DriverHeight());
  mouse33::HostMove(d.x, d.y);
  if ((buttons & 7) != g_buttons) {
    g_buttons = buttons & 7;
    mouse33::HostButtons(g_buttons);
    g_input_seen = true;
  }
}

}  // extern "C"
