// What a player hears a card's picture called: the bundled icons by name, any other picture by its number.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace host {

// 64-bit FNV-1a of an icon record's bytes: the same picture has the same fingerprint in any library.
std::uint64_t IconFingerprint(std::span<const std::uint8_t> record);

// The name of the picture of record number (1-based) whose bytes are record, in language ("FR",
// "GR" or "EN"; French for any other code, as the program's texts): the bundled icon's name when
// the bytes are one of them, wherever it stands in its library, else "picture N" with N = number.
std::string IconName(int number, std::span<const std::uint8_t> record, std::string_view language);

// "picture 7", "image 7", "εικόνα 7".
std::string PictureNumber(int number, std::string_view language);

}  // namespace host
