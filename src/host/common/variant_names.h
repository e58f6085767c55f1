// The nine game variants as the host names them to the player, by menu path.
#pragma once

#include <string>

namespace host {

// Whether path (11 for 1.1 .. 33 for 3.3) is one of the nine variants.
bool KnownVariant(int path);

// "2.2" for 22.
std::string VariantPathText(int path);
// The path from "2.2", or 0 when text names no variant.
int VariantPathOf(const std::string& text);

// "2.2 quadruplets, symmetric"; the path alone for an unknown one.
std::string VariantName(int path);

}  // namespace host
