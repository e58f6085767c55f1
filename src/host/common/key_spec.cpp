// Key names to BIOS key words: scan codes of the US keyboard, with the Ctrl, Alt and Shift variants.
#include "host/common/key_spec.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace host {
namespace {

// Scan code of the key that types each ASCII character 32..126, and whether Shift is held.
struct KeyPlace {
  std::uint8_t scan;
  bool shift;
};

// Each row lists neighbouring keys in scan code order, so a character's index plus the row's first
// scan code is its key's code. A plain row and its Shift row must keep the same length and order,
// because ShiftedCharacter carries an index from one to the other.
constexpr std::string_view kRow1 = "1234567890-=";
constexpr std::string_view kRow1Shift = "!@#$%^&*()_+";
constexpr std::string_view kRowQ = "qwertyuiop[]";
constexpr std::string_view kRowQShift = "QWERTYUIOP{}";
constexpr std::string_view kRowA = "asdfghjkl;'`";
constexpr std::string_view kRowAShift = "ASDFGHJKL:\"~";
constexpr std::string_view kRowZ = "\\zxcvbnm,./";
constexpr std::string_view kRowZShift = "|ZXCVBNM<>?";

// Searches the rows for c: 'R' stands at index 3 of kRowQShift, which starts at 0x10, giving scan
// 0x13 with Shift. Control characters, 127 and bytes above it are in no row and give nullopt.
std::optional<KeyPlace> PlaceOf(char c) {
  const auto find = [c](std::string_view row, std::uint8_t first, bool shift) -> std::optional<KeyPlace> {
    const auto at = row.find(c);
    if (at == std::string_view::npos) {
      return std::nullopt;
    }
    return KeyPlace{static_cast<std::uint8_t>(first + at), shift};
  };
  // The space bar belongs to none of the rows, so it is answered before the search.
  if (c == ' ') {
    return KeyPlace{0x39, false};
  }
  struct Row {
    std::string_view keys;
    std::uint8_t first_scan;
    bool shift;
  };
  static constexpr std::array<Row, 8> kRows{{{kRow1, 0x02, false},
                                             {kRow1Shift, 0x02, true},
                                             {kRowQ, 0x10, false},
                                             {kRowQShift, 0x10, true},
                                             {kRowA, 0x1E, false},
                                             {kRowAShift, 0x1E, true},
                                             {kRowZ, 0x2B, false},
                                             {kRowZShift, 0x2B, true}}};
  for (const Row& row : kRows) {
    if (auto place = find(row.keys, row.first_scan, row.shift)) {
      return place;
    }
  }
  return std::nullopt;
}

// What Shift makes of an unshifted key's character: 'a' 'A', '1' '!', '/' '?'.
char ShiftedCharacter(char c) {
  for (const auto& [plain, shifted] : {std::pair{kRow1, kRow1Shift}, std::pair{kRowQ, kRowQShift},
                                       std::pair{kRowA, kRowAShift}, std::pair{kRowZ, kRowZShift}}) {
    if (const auto at = plain.find(c); at != std::string_view::npos) {
      return shifted[at];
    }
  }
  return c;  // the space bar
}

// A BIOS key word holds the scan code in the high byte and the character in the low byte:
// Word(0x1C, 13) is 0x1C0D.
constexpr std::uint16_t Word(int scan, int ascii) { return static_cast<std::uint16_t>((scan << 8) | ascii); }

struct Named {
  std::string_view name;
  std::uint16_t plain, shift, ctrl, alt;
};

// Plain, Shift, Ctrl and Alt words of the named keys (int 16h AH=00h view; 0 = no code).
constexpr std::array<Named, 26> kNamed{{
    {"enter", Word(0x1C, 13), Word(0x1C, 13), Word(0x1C, 10), Word(0x1C, 0)},
    {"esc", Word(0x01, 27), Word(0x01, 27), Word(0x01, 27), Word(0x01, 0)},
    {"space", Word(0x39, 32), Word(0x39, 32), Word(0x39, 32), Word(0x39, 32)},
    {"tab", Word(0x0F, 9), Word(0x0F, 0), Word(0x94, 0), Word(0xA5, 0)},
    {"backspace", Word(0x0E, 8), Word(0x0E, 8), Word(0x0E, 127), Word(0x0E, 0)},
    {"up", Word(0x48, 0), Word(0x48, 0), Word(0x8D, 0), Word(0x98, 0)},
    {"down", Word(0x50, 0), Word(0x50, 0), Word(0x91, 0), Word(0xA0, 0)},
    {"left", Word(0x4B, 0), Word(0x4B, 0), Word(0x73, 0), Word(0x9B, 0)},
    {"right", Word(0x4D, 0), Word(0x4D, 0), Word(0x74, 0), Word(0x9D, 0)},
    {"home", Word(0x47, 0), Word(0x47, 0), Word(0x77, 0), Word(0x97, 0)},
    {"end", Word(0x4F, 0), Word(0x4F, 0), Word(0x75, 0), Word(0x9F, 0)},
    {"pgup", Word(0x49, 0), Word(0x49, 0), Word(0x84, 0), Word(0x99, 0)},
    {"pgdn", Word(0x51, 0), Word(0x51, 0), Word(0x76, 0), Word(0xA1, 0)},
    {"ins", Word(0x52, 0), Word(0x52, 0), Word(0x92, 0), Word(0xA2, 0)},
    {"del", Word(0x53, 0), Word(0x53, 0), Word(0x93, 0), Word(0xA3, 0)},
    {"f1", Word(0x3B, 0), Word(0x54, 0), Word(0x5E, 0), Word(0x68, 0)},
    {"f2", Word(0x3C, 0), Word(0x55, 0), Word(0x5F, 0), Word(0x69, 0)},
    {"f3", Word(0x3D, 0), Word(0x56, 0), Word(0x60, 0), Word(0x6A, 0)},
    {"f4", Word(0x3E, 0), Word(0x57, 0), Word(0x61, 0), Word(0x6B, 0)},
    {"f5", Word(0x3F, 0), Word(0x58, 0), Word(0x62, 0), Word(0x6C, 0)},
    {"f6", Word(0x40, 0), Word(0x59, 0), Word(0x63, 0), Word(0x6D, 0)},
    {"f7", Word(0x41, 0), Word(0x5A, 0), Word(0x64, 0), Word(0x6E, 0)},
    {"f8", Word(0x42, 0), Word(0x5B, 0), Word(0x65, 0), Word(0x6F, 0)},
    {"f9", Word(0x43, 0), Word(0x5C, 0), Word(0x66, 0), Word(0x70, 0)},
    {"f10", Word(0x44, 0), Word(0x5D, 0), Word(0x67, 0), Word(0x71, 0)},
    {"f11", Word(0x85, 0), Word(0x87, 0), Word(0x89, 0), Word(0x8B, 0)},
}};
// Kept outside kNamed, so KeySpecNames and ParseKeySpec each have to deal with it separately.
constexpr Named kF12{"f12", Word(0x86, 0), Word(0x88, 0), Word(0x8A, 0), Word(0x8C, 0)};

// Alt with the top-row keys: scan codes 78h..83h.
std::optional<std::uint16_t> AltTopRow(char c) {
  const auto at = kRow1.find(c);
  if (at == std::string_view::npos) {
    return std::nullopt;
  }
  // The index in kRow1 is the offset from 0x78: '1' gives 0x7800 and '=', at index 11, gives
  // 0x8300.
  return Word(static_cast<int>(0x78 + at), 0);
}

}  // namespace

std::vector<std::string> KeySpecNames() {
  std::vector<std::string> names;
  for (const Named& n : kNamed) names.emplace_back(n.name);
  names.emplace_back(kF12.name);
  // Starts after the space character, which is already listed by its name "space".
  for (char c = '!'; c <= '~'; ++c) names.emplace_back(1, c);
  return names;
}

std::optional<std::uint16_t> KeyForCharacter(std::uint8_t c) {
  // Codes from 128 up have no key on the US layout, so they carry scan code 0 and the character
  // alone.
  if (c >= 128) {
    return Word(0, c);
  }
  if (auto place = PlaceOf(static_cast<char>(c))) {
    return Word(place->scan, c);
  }
  return std::nullopt;
}

// Strips modifier prefixes in any order and case, then reads what is left as one character or as a
// key name. Characters keep their case, while names are matched in lower case.
std::optional<BiosKey> ParseKeySpec(std::string_view spec) {
  bool ctrl = false, alt = false, shift = false;
  while (true) {
    const auto plus = spec.find('+');
    // A leading '+' is the key itself, not a separator: "ctrl++" loses "ctrl+" and leaves "+",
    // which ends the loop.
    if (plus == std::string_view::npos || plus == 0 || spec.size() == 1) {
      break;
    }
    std::string prefix(spec.substr(0, plus));
    for (auto& ch : prefix) {
      ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    if (prefix == "ctrl") {
      ctrl = true;
    } else if (prefix == "alt") {
      alt = true;
    } else if (prefix == "shift") {
      shift = true;
    } else {
      // An unknown prefix stays in spec, and since no key name contains '+', the lookup below then
      // gives nullopt.
      break;
    }
    spec.remove_prefix(plus + 1);
  }
  // Reached by an empty spec or by modifiers with no key, such as "ctrl+".
  if (spec.empty()) {
    return std::nullopt;
  }
  if (spec.size() == 1) {
    char c = spec[0];
    const auto place = PlaceOf(c);
    if (!place) {
      return std::nullopt;
    }
    const bool is_letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
    // Alt is tested before Ctrl and Shift and wins over both, the same precedence as for the named
    // keys. The character byte is 0: "alt+a" gives 0x1E00, and "alt+1" gives 0x7800 through
    // AltTopRow.
    if (alt) {
      if (auto top = AltTopRow(c)) {
        return BiosKey{*top, false};
      }
      return BiosKey{Word(place->scan, 0), false};
    }
    if (ctrl) {
      if (is_letter) {
        // Upper-casing first makes "ctrl+c" and "ctrl+C" alike: 'C' is 67, less 64 is 3, so the
        // word is 0x2E03.
        return BiosKey{Word(place->scan, std::toupper(static_cast<unsigned char>(c)) - 64), false};
      }
      // Of the other characters, only these have a Ctrl code here; the rest are refused rather
      // than sent without Ctrl.
      switch (c) {
        case '[': return BiosKey{Word(0x1A, 27), false};
        case '\\': return BiosKey{Word(0x2B, 28), false};
        case ']': return BiosKey{Word(0x1B, 29), false};
        case '6': return BiosKey{Word(0x07, 30), false};
        case '-': return BiosKey{Word(0x0C, 31), false};
        case '2': return BiosKey{Word(0x03, 0), false};
        default: return std::nullopt;
      }
    }
    // A character that already needs Shift is left as it is, so "shift+a" and "shift+A" both give
    // 0x1E41. The scan code found earlier still holds, since Shift does not change the key.
    if (shift && !place->shift) {
      c = ShiftedCharacter(c);
    }
    return BiosKey{Word(place->scan, static_cast<unsigned char>(c)), false};
  }
  std::string name(spec);
  for (auto& ch : name) {
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  const Named* found = name == kF12.name ? &kF12 : nullptr;
  for (const auto& n : kNamed) {
    if (n.name == name) {
      found = &n;
    }
  }
  if (found == nullptr) {
    return std::nullopt;
  }
  // One modifier decides when several are given: "ctrl+shift+f1" takes the Ctrl word, 0x5E00.
  const std::uint16_t word = alt ? found->alt : ctrl ? found->ctrl : shift ? found->shift : found->plain;
  // The flag is set for "ins" under any modifier, and for no other key.
  return BiosKey{word, name == "ins"};
}

}  // namespace host
