// The key places: named keys, the keypad and the main block's characters, by USB HID usage.
#include "host/common/key_places.h"

namespace host {
namespace {

// One place. A named key is that key whatever the modifiers; a keypad key is
// its name with Num Lock off and otherwise types its character with
// typing_scan; a main-block key types us_char on a US keyboard.
struct KeyPlace {
  KeyUsage usage;
  std::string_view dom_code;
  std::string_view name;     // a named key of the automation protocol, "pause" or "scrolllock"
  char us_char;              // the main block's character, unshifted
  std::uint8_t typing_scan;  // keys with no place on a US main block: the scan code they type with
};

constexpr KeyPlace kPlaces[] = {
    {0x04, "KeyA", "", 'a', 0},
    {0x05, "KeyB", "", 'b', 0},
    {0x06, "KeyC", "", 'c', 0},
    {0x07, "KeyD", "", 'd', 0},
    {0x08, "KeyE", "", 'e', 0},
    {0x09, "KeyF", "", 'f', 0},
    {0x0A, "KeyG", "", 'g', 0},
    {0x0B, "KeyH", "", 'h', 0},
    {0x0C, "KeyI", "", 'i', 0},
    {0x0D, "KeyJ", "", 'j', 0},
    {0x0E, "KeyK", "", 'k', 0},
    {0x0F, "KeyL", "", 'l', 0},
    {0x10, "KeyM", "", 'm', 0},
    {0x11, "KeyN", "", 'n', 0},
    {0x12, "KeyO", "", 'o', 0},
    {0x13, "KeyP", "", 'p', 0},
    {0x14, "KeyQ", "", 'q', 0},
    {0x15, "KeyR", "", 'r', 0},
    {0x16, "KeyS", "", 's', 0},
    {0x17, "KeyT", "", 't', 0},
    {0x18, "KeyU", "", 'u', 0},
    {0x19, "KeyV", "", 'v', 0},
    {0x1A, "KeyW", "", 'w', 0},
    {0x1B, "KeyX", "", 'x', 0},
    {0x1C, "KeyY", "", 'y', 0},
    {0x1D, "KeyZ", "", 'z', 0},
    {0x1E, "Digit1", "", '1', 0},
    {0x1F, "Digit2", "", '2', 0},
    {0x20, "Digit3", "", '3', 0},
    {0x21, "Digit4", "", '4', 0},
    {0x22, "Digit5", "", '5', 0},
    {0x23, "Digit6", "", '6', 0},
    {0x24, "Digit7", "", '7', 0},
    {0x25, "Digit8", "", '8', 0},
    {0x26, "Digit9", "", '9', 0},
    {0x27, "Digit0", "", '0', 0},
    {0x28, "Enter", "enter", 0, 0},
    {0x29, "Escape", "esc", 0, 0},
    {0x2A, "Backspace", "backspace", 0, 0},
    {0x2B, "Tab", "tab", 0, 0},
    {0x2C, "Space", "space", 0, 0},
    {0x2D, "Minus", "", '-', 0},
    {0x2E, "Equal", "", '=', 0},
    {0x2F, "BracketLeft", "", '[', 0},
    {0x30, "BracketRight", "", ']', 0},
    {0x31, "Backslash", "", '\\', 0},
    {0x32, "", "", '\\', 0},  // the ISO key beside Enter; browsers call it Backslash too
    {0x33, "Semicolon", "", ';', 0},
    {0x34, "Quote", "", '\'', 0},
    {0x35, "Backquote", "", '`', 0},
    {0x36, "Comma", "", ',', 0},
    {0x37, "Period", "", '.', 0},
    {0x38, "Slash", "", '/', 0},
    {0x3A, "F1", "f1", 0, 0},
    {0x3B, "F2", "f2", 0, 0},
    {0x3C, "F3", "f3", 0, 0},
    {0x3D, "F4", "f4", 0, 0},
    {0x3E, "F5", "f5", 0, 0},
    {0x3F, "F6", "f6", 0, 0},
    {0x40, "F7", "f7", 0, 0},
    {0x41, "F8", "f8", 0, 0},
    {0x42, "F9", "f9", 0, 0},
    {0x43, "F10", "f10", 0, 0},
    {0x44, "F11", "f11", 0, 0},
    {0x45, "F12", "f12", 0, 0},
    {0x47, "ScrollLock", "scrolllock", 0, 0},
    {0x48, "Pause", "pause", 0, 0},
    {0x49, "Insert", "ins", 0, 0},
    {0x4A, "Home", "home", 0, 0},
    {0x4B, "PageUp", "pgup", 0, 0},
    {0x4C, "Delete", "del", 0, 0},
    {0x4D, "End", "end", 0, 0},
    {0x4E, "PageDown", "pgdn", 0, 0},
    {0x4F, "ArrowRight", "right", 0, 0},
    {0x50, "ArrowLeft", "left", 0, 0},
    {0x51, "ArrowDown", "down", 0, 0},
    {0x52, "ArrowUp", "up", 0, 0},
    {0x54, "NumpadDivide", "", 0, 0x35},
    {0x55, "NumpadMultiply", "", 0, 0x37},
    {0x56, "NumpadSubtract", "", 0, 0x4A},
    {0x57, "NumpadAdd", "", 0, 0x4E},
    {0x58, "NumpadEnter", "enter", 0, 0},
    {0x59, "Numpad1", "end", 0, 0x4F},
    {0x5A, "Numpad2", "down", 0, 0x50},
    {0x5B, "Numpad3", "pgdn", 0, 0x51},
    {0x5C, "Numpad4", "left", 0, 0x4B},
    {0x5D, "Numpad5", "", 0, 0x4C},
    {0x5E, "Numpad6", "right", 0, 0x4D},
    {0x5F, "Numpad7", "home", 0, 0x47},
    {0x60, "Numpad8", "up", 0, 0x48},
    {0x61, "Numpad9", "pgup", 0, 0x49},
    {0x62, "Numpad0", "ins", 0, 0x52},
    {0x63, "NumpadDecimal", "del", 0, 0x53},
    {0x64, "IntlBackslash", "", 0, 0x56},  // the ISO key beside left Shift
};

const KeyPlace* FindPlace(KeyUsage usage) {
  for (const KeyPlace& p : kPlaces) {
    if (p.usage == usage) {
      return &p;
    }
  }
  return nullptr;
}

}  // namespace

KeyDown Describe(const KeyPress& press) {
  KeyDown d;
  d.shift = press.shift;
  d.ctrl = press.ctrl;
  d.alt = press.alt;
  const KeyPlace* p = FindPlace(press.usage);
  if (p != nullptr && p->typing_scan != 0) {
    if (!p->name.empty() && !press.num_lock) {
      d.name = p->name;
    } else {
      d.typing_scan = p->typing_scan;
    }
    return d;
  }
  if (p != nullptr && !p->name.empty()) {
    d.name = p->name;
    return d;
  }
  d.us_char = p != nullptr ? p->us_char : 0;
  d.layout_letter = press.layout_letter;
  return d;
}

KeyUsage UsageOfDomCode(std::string_view code) {
  for (const KeyPlace& p : kPlaces) {
    if (!p.dom_code.empty() && p.dom_code == code) {
      return p.usage;
    }
  }
  return 0;
}

}  // namespace host
