// Card rendering: icon records drawn as face-up cards, cards turned by their saved pictures, white areas wiped.
#pragma once

#include <cstdint>

#include "library/library_files.h"

// The card's shadow at (CardX, CardY): two black lines; leaves line thickness 3 and colour 0.
void CardShadow();
// The record at double size as the card's 64x64 image at (CardX, CardY), every pixel as a 2x2 block.
void DrawCardImage(const IconRecord& record);
// The 1-pixel frame around the card at (CardX, CardY), in the current colour and line style.
void CardFrame();

// A card's saved picture holds the card with its frame and shadow: from
// (x-1, y-64) to (x+66, y+3) of the card at (x, y).
// Saves the card of a slot as CardPicture[picture] (0 the back, 1..28 the
// faces); an empty buffer is sized first, one row more than is saved, as the
// buffers have always been sized.
void SaveCardPicture(std::int16_t slot, std::int16_t picture);
// Puts CardPicture[picture] on the card of a slot.
void PutCardPicture(std::int16_t slot, std::int16_t picture);

// Draws record n of LibraryFile at double size as a face-up card at (CardX, CardY):
// shadow, light grey frame, then the 64x64 image. Leaves line thickness 1 and colour 8.
// A record that is not in the file whole ends the program with a message.
void DrawIcon(std::int16_t n);
// DrawIcon at the position of a slot.
void DrawIconAtSlot(std::int16_t n, std::int16_t slot);

// Turns the card of a slot face down: the card back picture and a light grey frame.
void ShowBack(std::int16_t slot);
// Turns the card of a slot face up: its saved picture, then, a moment later, a black frame.
void ShowFace(std::int16_t slot);

// Solid white from (x-8, y-8) to (getmaxx-x+8, getmaxy-y+10).
void ClearInner(std::int16_t x, std::int16_t y);
