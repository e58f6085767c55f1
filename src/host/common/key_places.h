// The keyboard's places by USB HID usage, one table for the window and the page: what each key is to the BIOS.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/common/key_translation.h"

namespace host {

// A key's place: its usage on the USB HID keyboard page (0x07). SDL's
// scancodes are these numbers; a browser's KeyboardEvent code names map to
// them one to one.
using KeyUsage = std::uint16_t;

// A key going down as a host saw it.
struct KeyPress {
  KeyUsage usage = 0;
  char layout_letter = 0;  // the letter ('a'..'z') the player's layout puts on the key, or 0
  bool shift = false;
  bool ctrl = false;
  bool alt = false;  // Alt itself: AltGr types characters and is neither Alt nor Ctrl
  bool num_lock = false;
};

KeyDown Describe(const KeyPress& press);

// The usage of a browser's KeyboardEvent code ("KeyQ", "Numpad7"), or 0.
KeyUsage UsageOfDomCode(std::string_view code);

}  // namespace host
