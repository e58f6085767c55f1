// Key names of the automation protocol ("a", "enter", "ctrl+x", "alt+q", "f1") as the PC BIOS delivers them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct BiosKey {
  std::uint16_t word;  // scan code << 8 | ASCII (0 for extended keys)
  bool toggles_insert;
};

// A key SPEC: a printable character or a key name, optionally prefixed by
// ctrl+, alt+, shift+. nullopt when the name is unknown.
std::optional<BiosKey> ParseKeySpec(std::string_view spec);

// Every key SPEC without a prefix: the named keys ("enter", "f12"), then the
// printable characters other than the space ("!" to "~").
std::vector<std::string> KeySpecNames();

// The key a typed character makes on a US keyboard; characters of code page
// 437 above 127 arrive as the BIOS delivers Alt+keypad entry (scan code 0).
std::optional<std::uint16_t> KeyForCharacter(std::uint8_t cp437);

}  // namespace host
