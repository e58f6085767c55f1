// The bundled icons' names, made by tools/make_icon_names.py: one row per record of TAVELON.LIB, in record order.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace host {

struct IconNameRow {
  std::uint64_t fingerprint;  // IconFingerprint of the record's 512 bytes
  std::string_view english;
  std::string_view french;
  std::string_view greek;
};

extern const std::span<const IconNameRow> kIconNameRows;

}  // namespace host
