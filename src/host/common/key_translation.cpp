// BIOS words for desktop key presses: named keys and modifiers by the BIOS tables, letters by the layout, characters from text input.
#include "host/common/key_translation.h"

#include <string>

#include "platform/machine/codepage.h"

namespace host {
namespace {

// Tests ASCII ranges only, so code page 437 characters above 127 are not letters here, whatever
// the sign of char or the locale.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The order matches ParseKeySpec's precedence, so Ctrl and Shift with f1 become "ctrl+f1".
std::string Prefixed(const KeyDown& key, std::string_view name, bool with_shift = true) {
  // One modifier counts, in the BIOS's order of precedence.
  std::string spec = key.alt ? "alt+" : key.ctrl ? "ctrl+" : (with_shift && key.shift) ? "shift+" : "";
  spec += name;
  return spec;
}

}  // namespace

// The tests run from the most specific kind of key to the least, and the first that applies
// decides. An outcome returned untouched is kNothing.
KeyOutcome TranslateKeyDown(const KeyDown& key) {
  KeyOutcome outcome;
  // These two names must be caught first, because ParseKeySpec does not know them.
  if (key.name == "pause" || key.name == "scrolllock") {
    if (key.ctrl) {
      outcome.action = KeyAction::kBreak;
    }
    return outcome;
  }
  if (!key.name.empty()) {
    if (const auto bios = ParseKeySpec(Prefixed(key, key.name)); bios && bios->word != 0) {
      outcome.action = KeyAction::kKey;
      outcome.key = *bios;
    }
    return outcome;
  }
  if (key.typing_scan != 0) {
    // With Alt or Ctrl held such a key stores nothing, and its text is ignored.
    if (!key.alt && !key.ctrl) {
      outcome.action = KeyAction::kText;
      outcome.text_scan = key.typing_scan;
    }
    return outcome;
  }
  if (key.us_char == 0) {
    return outcome;
  }
  if (key.alt || key.ctrl) {
    // The layout's letter goes before the US one: Ctrl with the AZERTY A, where a US keyboard has
    // Q, gives "ctrl+a" and so 0x1E01.
    const char c = key.layout_letter != 0 ? key.layout_letter : key.us_char;
    if (const auto bios = ParseKeySpec(Prefixed(key, std::string_view(&c, 1), false))) {
      outcome.action = KeyAction::kKey;
      outcome.key = *bios;
    }
    return outcome;
  }
  outcome.action = KeyAction::kText;
  // Only the scan code is taken, 0x10 for the key at US Q; the character follows as text, and
  // TranslateText joins the two.
  if (const auto word = KeyForCharacter(static_cast<std::uint8_t>(key.us_char))) {
    outcome.text_scan = static_cast<std::uint8_t>(*word >> 8);
  }
  return outcome;
}

std::optional<std::uint16_t> TranslateText(std::uint8_t cp437, std::uint8_t key_scan) {
  if (cp437 < 32 || cp437 == 127) {
    return std::nullopt;
  }
  // Letters ignore key_scan: an 'a' typed on the key with scan code 0x10 still becomes 0x1E61. An
  // '&' typed on key 0x02 keeps that key and becomes 0x0226.
  if (IsLetter(static_cast<char>(cp437)) || key_scan == 0) {
    return KeyForCharacter(cp437);
  }
  return static_cast<std::uint16_t>((key_scan << 8) | cp437);
}

std::vector<std::uint8_t> TextToCp437(std::string_view utf8) {
  std::vector<std::uint8_t> out;
  TextToCp437(utf8, out);
  return out;
}

bool TextToCp437(std::string_view utf8, std::vector<std::uint8_t>& out) {
  out.clear();
  bool all = true;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte's high bits give the sequence length: 0xC3 starts two bytes, 0xE2 three. A
    // continuation byte cannot lead and gives 0.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > utf8.size()) {
      ++i;  // a stray byte
      all = false;
      continue;
    }
    // The mask drops the length bits. For C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 is 0xE9.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    bool good = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      good = good && (next >> 6) == 2;
      c = (c << 6) | (next & 0x3F);
    }
    // After a broken sequence only the lead is skipped, so the byte that broke it is examined as a
    // possible lead itself.
    i += good ? static_cast<std::size_t>(length) : 1;
    if (!good) {
      all = false;
      continue;
    }
    // Control characters pass through here; TranslateText refuses them later.
    if (c < 127) {
      out.push_back(static_cast<std::uint8_t>(c));
      continue;
    }
    bool found = false;
    for (int code = 128; code < 256 && !found; ++code) {
      if (platform::Cp437ToUnicode(static_cast<std::uint8_t>(code)) == c) {
        out.push_back(static_cast<std::uint8_t>(code));
        found = true;
      }
    }
    all = all && found;
  }
  return all;
}

}  // namespace host
