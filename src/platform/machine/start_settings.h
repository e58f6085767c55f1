// What the back end sets up before the program starts: the adapter fitted and the console's attribute.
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
