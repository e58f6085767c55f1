// Card picking: the player chooses one card of the board with the mouse, or abandons from the keyboard.
#pragma once

#include <cstdint>

// Waits, showing the hand, for a click on one of the slots 1..n and returns
// it; 0 when the player abandons with Escape or a quit key. The click counts
// where the button state changes again (usually the release), and only
// strictly inside a card: columns x+1..x+63, rows y-63..y-1 of a slot at (x, y).
// Other keys are discarded. The hand is erased on return.
std::int16_t PickCard(std::int16_t n);

// The slot among 1..n whose clickable area holds (x, y), the first in slot order; 0 for none.
std::int16_t SlotUnder(std::int16_t n, std::int16_t x, std::int16_t y);
