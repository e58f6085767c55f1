// A browser's key events (KeyboardEvent code and key) as the PC BIOS delivers them, whatever the player's layout.
#pragma once

#include <cstdint>
#include <string_view>

namespace host {

struct DomKeyEvent {
  std::string_view code;  // the key's place: "KeyQ", "Digit1", "Enter", "Numpad7"
  std::string_view key;   // what the layout makes of it: "a", "&", "Enter", "Dead"
  bool shift = false, ctrl = false, alt = false;
  bool alt_graph = false;  // AltGr held: it types characters, it is neither Alt nor Ctrl
  bool num_lock = false;
};

enum class DomKeyAction {
  kNothing,  // no BIOS code: the browser may act on the key
  kKey,      // word goes into the BIOS buffer (an Insert also toggles the flag)
  kBreak,    // Ctrl-Break
};

struct DomKeyResult {
  DomKeyAction action = DomKeyAction::kNothing;
  std::uint16_t word = 0;
  bool toggles_insert = false;
};

DomKeyResult TranslateDomKey(const DomKeyEvent& event);

}  // namespace host
