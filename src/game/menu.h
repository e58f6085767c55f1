// The graphical menu: option boxes inside the ring of cards of the 28-card layout, chosen by click or hot key.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The option texts, 1..4 (element 0 unused), filled by the caller before RunMenu.
extern std::array<std::string, 5> MenuLine;

// The 18 outer slots of the 28-card layout, 1-based (element 0 unused).
extern const std::array<std::int16_t, 19> BorderSlots;

// Where option box i of n lies: it spans x from MenuBoxLeft to 640 - MenuBoxLeft
// and rows MenuBoxBottom - 24 .. MenuBoxBottom.
std::int16_t MenuBoxLeft();
std::int16_t MenuBoxBottom(std::int16_t i, std::int16_t n);

// Shows options 1..n (2..4) of MenuLine and waits for a choice: option i
// clicked gives i mod n, the hot key at position p gives p mod (length of
// hot_keys), a quit key 0; Escape and other keys are ignored. While it waits,
// a card of the ring is replaced every 100 turns of its loop. The inner area
// is white again and the hand erased on return. Fewer than two options: 0 at once.
std::int16_t RunMenu(const std::string& hot_keys, std::int16_t n);

// Random icons on the 18 outer slots, clockwise from the top-left corner; the
// 28-card layout must be active.
void DrawCardBorder();
