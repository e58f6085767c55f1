// Browser key events as BIOS words: named keys and the keypad by their place, letters by the layout, characters as the layout types them.
#include "host/common/dom_keys.h"

#include <array>

#include "host/common/key_translation.h"

namespace host {
namespace {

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
    {"Minus", '-'},      {"Equal", '='},     {"BracketLeft", '['}, {"BracketRight", ']'},
    {"Backslash", '\\'}, {"Semicolon", ';'}, {"Quote", '\''},      {"Backquote", '`'},
    {"Comma", ','},      {"Period", '.'},    {"Slash", '/'},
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

KeyDown Describe(const DomKeyEvent& e) {
  KeyDown d;
  // AltGr types characters; some systems report it as Ctrl and Alt held as well.
  d.shift = e.shift;
  d.ctrl = e.ctrl && !e.alt_graph;
  d.alt = e.alt && !e.alt_graph;
  for (const NamedPlace& n : kNamed) {
    if (n.code == e.code) {
      d.name = n.name;
      return d;
    }
  }
  for (const KeypadPlace& p : kKeypad) {
    if (p.code == e.code) {
      if (!p.name.empty() && !e.num_lock) {
        d.name = p.name;
      } else {
        d.typing_scan = p.scan;
      }
      return d;
    }
  }
  if (e.code == "IntlBackslash") {
    d.typing_scan = 0x56;
    return d;
  }
  d.us_char = UsCharacter(e.code);
  const std::string_view k = e.key;
  if (k.size() == 1 && ((k[0] >= 'a' && k[0] <= 'z') || (k[0] >= 'A' && k[0] <= 'Z'))) {
    d.layout_letter = static_cast<char>(k[0] | 0x20);
  }
  return d;
}

}  // namespace

DomKeyResult TranslateDomKey(const DomKeyEvent& event) {
  DomKeyResult result;
  const KeyOutcome out = TranslateKeyDown(Describe(event));
  switch (out.action) {
    case KeyAction::kKey:
      result.action = DomKeyAction::kKey;
      result.word = out.key.word;
      result.toggles_insert = out.key.toggles_insert;
      break;
    case KeyAction::kBreak:
      result.action = DomKeyAction::kBreak;
      break;
    case KeyAction::kText: {
      // The event's key is the one character the layout types ("Dead" and other names type none).
      const auto typed = TextToCp437(event.key);
      if (typed.size() != 1 || event.key.size() > 4) {
        break;
      }
      if (const auto word = TranslateText(typed[0], out.text_scan)) {
        result.action = DomKeyAction::kKey;
        result.word = *word;
      }
      break;
    }
    case KeyAction::kNothing:
      break;
  }
  return result;
}

}  // namespace host
