// Windows' device names, told from a path's part as Windows itself tells them: by the part before the first dot.
#include "host/os/reserved_names.h"

#include <array>

namespace host::os {

bool WindowsReservedName(std::string_view name) {
  if (name.empty()) {
    return false;
  }
  if (name.back() == '.' || name.back() == ' ') {
    return true;
  }
  std::string_view base = name.substr(0, name.find('.'));
  // "CON .ICO" is CON too: blanks before the extension are dropped.
  while (!base.empty() && base.back() == ' ') {
    base.remove_suffix(1);
  }
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  const auto is = [&](std::string_view word) {
    if (base.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (upper(base[i]) != word[i]) return false;
    }
    return true;
  };
  constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
  for (const std::string_view device : kDevices) {
    if (is(device)) return true;
  }
  // COM1 to COM9 and LPT1 to LPT9 (COM0 and LPT0 too, which newer Windows keeps).
  if (base.size() == 4 && base[3] >= '0' && base[3] <= '9') {
    const std::string_view stem = base.substr(0, 3);
    const auto stem_is = [&](std::string_view word) {
      for (std::size_t i = 0; i < 3; ++i) {
        if (upper(stem[i]) != word[i]) return false;
      }
      return true;
    };
    return stem_is("COM") || stem_is("LPT");
  }
  return false;
}

}  // namespace host::os
