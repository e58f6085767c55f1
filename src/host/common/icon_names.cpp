// Icon names: a record is known by its fingerprint, so a library that holds the bundled icons in
// another order, or among a player's own, still names them.
#include "host/common/icon_names.h"

#include "host/common/icon_names_data.h"

namespace host {

std::uint64_t IconFingerprint(std::span<const std::uint8_t> record) {
  std::uint64_t value = 0xCBF29CE484222325u;
  for (const std::uint8_t byte : record) value = (value ^ byte) * 0x100000001B3u;
  return value;
}

std::string IconName(int number, std::span<const std::uint8_t> record, std::string_view language) {
  const std::uint64_t fingerprint = IconFingerprint(record);
  for (const IconNameRow& row : kIconNameRows) {
    if (row.fingerprint != fingerprint) continue;
    if (language == "GR") return std::string(row.greek);
    if (language == "EN") return std::string(row.english);
    return std::string(row.french);
  }
  return PictureNumber(number, language);
}

std::string PictureNumber(int number, std::string_view language) {
  const char* word = language == "GR" ? "εικόνα " : language == "EN" ? "picture " : "image ";
  return word + std::to_string(number);
}

}  // namespace host
