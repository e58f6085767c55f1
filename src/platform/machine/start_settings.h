// What the back end sets up before the program starts: the adapter fitted, the console's attribute, the assist.
#pragma once

#include <cstdint>

namespace bgi {
// The adapter fitted in the machine (--adapter), as a driver code; 0 = none detected.
void SetFittedAdapter(int driver_code);
}  // namespace bgi

namespace crt {
// The attribute the console had under the cursor when the program started (--attr).
void SetStartAttribute(std::uint8_t attribute);
std::uint8_t StartAttribute();
}  // namespace crt

namespace assist {
// --assist: the helps for today's players (platform/assist.h).
void SetOn(bool on);
}  // namespace assist
