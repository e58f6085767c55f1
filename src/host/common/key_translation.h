// Key presses and typed text of a desktop keyboard, whatever its layout, as the PC BIOS delivers them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/common/key_spec.h"

namespace host {

// A key going down, described by its place and by what the player's layout
// calls it.
struct KeyDown {
  // A named key of the automation protocol ("enter", "f1", "home", "ins",
  // "space"), "pause" or "scrolllock"; empty for a key that types a character.
  std::string_view name;
  // A character key: what it types unshifted on a US keyboard ('q', '1', ';'),
  // or 0.
  char us_char = 0;
  // The letter the player's layout puts on the key ('a'..'z'), or 0: an
  // AZERTY key A sits where a US keyboard has Q, and it is the letter A.
  char layout_letter = 0;
  // A key that types a character but has no place on a US keyboard's main
  // block (the keypad's digits with Num Lock on, its + - * /, the key beside
  // left Shift on a 102-key keyboard): its scan code.
  std::uint8_t typing_scan = 0;
  bool shift = false, ctrl = false, alt = false;
};

enum class KeyAction {
  kNothing,  // no BIOS code (or handled elsewhere); any text it types is ignored
  kKey,      // key holds the word to store
  kBreak,    // Ctrl-Break
  kText,     // the character comes as typed text; text_scan is the key's scan code
};

struct KeyOutcome {
  KeyAction action = KeyAction::kNothing;
  BiosKey key{0, false};
  std::uint8_t text_scan = 0;
};

KeyOutcome TranslateKeyDown(const KeyDown& key);

// A typed character (code page 437) as the BIOS word: letters with the scan
// code of that letter on a US keyboard, other characters with the scan code
// of the key that typed them (key_scan), or, when that is unknown, of the US
// key for it (0 for characters above 127, as Alt+keypad entry gives them).
std::optional<std::uint16_t> TranslateText(std::uint8_t cp437, std::uint8_t key_scan);

// Typed text (UTF-8) as code page 437 characters; characters that code page
// lacks are left out.
std::vector<std::uint8_t> TextToCp437(std::string_view utf8);
// The same into codes; false when some character had no code (or a byte was
// not UTF-8), the others still converted.
bool TextToCp437(std::string_view utf8, std::vector<std::uint8_t>& codes);

}  // namespace host
