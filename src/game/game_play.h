// Game play: one whole game of a variant, its turn loop and matching, the end of a game won or abandoned.
#pragma once

#include <cstdint>

#include "game/board.h"

// The slots picked in the current turn, 1..group size (element 0 unused).
extern SlotArray Picks;
// Groups found so far in the current game.
extern std::int16_t GroupsFound;
// The menu path of the game about to be played (11 for 1.1 .. 33 for 3.3),
// set by the shell before PlayGame; the host is told it with the game's start.
extern std::int16_t VariantPath;

// One game: group_count groups of group_size cards, the faces shown for
// show_time hundredths, deal_mode 'R' shuffled over all positions (any other
// value in block order), symmetry_mode 'I' turned copies (any other value
// identical ones). Returns once the player has left the final board, with
// the 28-card layout and a new ring of cards drawn.
void PlayGame(std::int16_t group_count, std::int16_t group_size, std::int16_t show_time, char deal_mode,
              char symmetry_mode);

// Turns until every group of the n cards is found (completed true) or the player abandons.
void PlayTurns(std::int16_t group_size, std::int16_t n, bool& completed);

// Picks[k] differs from each of Picks[1..k-1].
bool IsNewPick(std::int16_t k);
// Some Picks[j], j < k, lies in another group than Picks[k].
bool GroupMismatch(std::int16_t k);

// After an abandoned game: the groups still in play appear one group at a
// time, then a key or a click (Enter, Escape, Space or a button) ends the
// wait; a quit key ends the program.
void RevealRemaining(std::int16_t n);

// The console's bell character: the speaker's beep.
void RingBell();
