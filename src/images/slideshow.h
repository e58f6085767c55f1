// The slideshow: every record of the open library in turn as a card on the 28 board slots.
#pragma once

#include <cstdint>

// From record start + 1 on, round and round the slots and the library, until
// Enter, Escape, Space or a quit key; S pauses it. Needs an open library and
// the 28-card layout.
void Slideshow(std::int16_t start);
