// The board model: slot positions of the four layouts, the current card position, slot contents, card pictures.
#pragma once

#include <array>
#include <cstdint>

#include "platform/graphics_library.h"

inline constexpr int MaxSlots = 28;
// A card's face is kCardSize pixels square; the gaps between the cards of a layout.
inline constexpr std::int16_t kCardSize = 64;
inline constexpr std::int16_t kGapX = 24;
inline constexpr std::int16_t kGapY = 19;

// Per-slot arrays are indexed 1..MaxSlots; element 0 is not used.
using SlotArray = std::array<std::int16_t, MaxSlots + 1>;

// The current card position: leftmost column and the upper of the two bottom rows.
extern std::int16_t CardX;
extern std::int16_t CardY;
// Slot positions of the current layout, in the same sense; written only by InitBoard.
extern SlotArray SlotX;
extern SlotArray SlotY;
// Icon record number dealt to each slot.
extern SlotArray SlotImage;
// Group id of the card in each slot; 0 once out of play.
extern SlotArray SlotGroup;
// Which of its group's forms each slot's card shows: 0 as drawn, 1 upside
// down, 2 mirrored, 3 half-turned (the symmetric transform's member order).
extern SlotArray SlotForm;
// Scratch permutation.
extern SlotArray SlotOrder;
// 0 the card back, 1..28 the face-up cards of the slots; empty until first saved.
extern std::array<bgi::ImageBuffer, MaxSlots + 1> CardPicture;

// Lays out SlotX/SlotY[1..count] for 14, 16, 21 or 28 cards (entries above
// count keep their values) and leaves CardX, CardY at (24, 83). Any other
// count is reported and ends the program.
void InitBoard(std::int16_t count);
// Makes a slot's position the current card position.
void MoveToSlot(std::int16_t slot);
