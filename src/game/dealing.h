// Dealing: the permutation, the deal of groups onto the slots, the symmetric transforms, turning all cards down.
#pragma once

#include <cstdint>

// SlotOrder[1..count] := a random permutation P of 1..count; SlotOrder[count+1..n]
// continue it block by block, block k holding P applied k+1 times. All 28 entries
// are cleared first.
void Permute(std::int16_t count, std::int16_t n);

// Deals groups x size cards (the layout must be set for that many): images drawn
// at random and pairwise different, every group on exactly size slots, all cards
// drawn face up in slot order and their pictures saved. shuffle_all mixes the
// regular block pattern over all positions.
void Deal(std::int16_t groups, std::int16_t size, bool shuffle_all);
void DealInOrder(std::int16_t groups, std::int16_t size);
void DealShuffled(std::int16_t groups, std::int16_t size);

// Turns the later members of each group of the n dealt cards: the second upside
// down, the third mirrored, the fourth half-turned; groups in random order.
void MakeSymmetric(std::int16_t n);
// Copy the face of slot src, as shown on the screen, into the image area of slot
// dst (upside down, mirrored left-right, half-turned), then save dst's picture.
void FlipCopy(std::int16_t src, std::int16_t dst);
void MirrorCopy(std::int16_t src, std::int16_t dst);
void RotateCopy(std::int16_t src, std::int16_t dst);

// Turns cards 1..n face down one at a time, in random order.
void HideAll(std::int16_t n);
