// Variant names by menu path: the kind of group of the submenu, identical or symmetric members.
#include "host/common/variant_names.h"

#include <array>
#include <string_view>

namespace host {
namespace {

// By submenu 1..3, then by row 1..3.
constexpr std::array<std::string_view, 3> kGroupWords = {"pairs", "quadruplets", "septuplets"};
constexpr std::array<std::array<std::string_view, 3>, 3> kMembers = {{
    {"identical", "symmetric", "identical"},
    {"identical", "symmetric", "identical"},
    {"identical", "identical", "identical"},
}};

}  // namespace

bool KnownVariant(int path) { return path / 10 >= 1 && path / 10 <= 3 && path % 10 >= 1 && path % 10 <= 3; }

std::string VariantPathText(int path) { return std::to_string(path / 10) + "." + std::to_string(path % 10); }

int VariantPathOf(const std::string& text) {
  if (text.size() != 3 || text[1] != '.' || text[0] < '1' || text[0] > '3' || text[2] < '1' || text[2] > '3') {
    return 0;
  }
  return 10 * (text[0] - '0') + (text[2] - '0');
}

std::string VariantName(int path) {
  if (!KnownVariant(path)) {
    return VariantPathText(path);
  }
  const auto menu = static_cast<std::size_t>(path / 10 - 1), row = static_cast<std::size_t>(path % 10 - 1);
  return VariantPathText(path) + " " + std::string(kGroupWords[menu]) + ", " + std::string(kMembers[menu][row]);
}

}  // namespace host
