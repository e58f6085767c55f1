// The program's own mouse pointer: a small hand drawn from a text pattern over a save-under picture.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/assist.h"
#include "platform/graphics_library.h"

// Where the hand is drawn: its 16x16 cell has its top-left corner at (HandX - 4, HandY).
extern std::int16_t HandX;
extern std::int16_t HandY;
// Colours of the pattern's "X" and "-" pixels.
extern std::int16_t HandOutline;
extern std::int16_t HandFill;
// What lies under the hand; empty until the first draw, then kept.
extern bgi::ImageBuffer HandBuffer;
// Two raised fingers instead of one.
extern bool HandTwoFingers;

// 16 rows of 16 characters: "X" outline, "-" fill, blank transparent; one
// pattern per shape ([0] one finger, [1] two fingers), which differ in rows 1 to 4.
using HandRows = std::array<const char*, 16>;
extern const std::array<HandRows, 2> HandPattern;

// The whole window of the screen less the hand's size, the pointer at the centre, the colours.
void InitHandCursor(std::int16_t outline, std::int16_t fill);
// Saves what is under the hand at (HandX, HandY) and draws it in the current shape.
void DrawHandCursor();
// Puts back what was under the hand (nothing before the first draw).
void EraseHandCursor();
// Moves the hand to (x, y), redrawing only when the position changes.
void MoveHandCursor(std::int16_t x, std::int16_t y);
// The assist's keys among areas (cards or option boxes): a move puts the
// pointer and the hand on the centre of the area it leads to. True for a
// click (Enter or Space), which counts where the hand is.
bool MoveHandByKey(assist::Move move, std::span<const assist::Area> areas, assist::FromNowhere from_nowhere);
