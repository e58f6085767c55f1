// Reports of the game's play to the host, outside the emulated machine: they cost no emulated time and change nothing the program sees.
#pragma once

#include <span>
#include <string_view>

namespace platform {

// Which of a group's forms a card shows: the symmetric variants turn the later
// members of each group; every other card shows its record as drawn.
enum class CardForm { kAsDrawn, kUpsideDown, kMirrored, kHalfTurned };

// Where a slot's card lies on the game screen (640 x 350, mouse-driver
// coordinates): its leftmost column and the upper of its two bottom rows; a
// click strictly inside x..x+64, y-64..y picks it.
struct SlotPlace {
  int x = 0;
  int y = 0;
};

}  // namespace platform

namespace platform::game_events {

// The cards of a game of variant menu path (11 for 1.1 .. 33 for 3.3) are
// turned down: cards on the board in groups of group_size, the menus in
// language, slots[i] the place of slot i + 1.
void Started(int variant, int cards, int group_size, std::string_view language,
             std::span<const platform::SlotPlace> slots);
// A card of the turn was drawn face up: its slot, its record, the form it shows.
void CardTurned(int slot, int record, platform::CardForm form);
// A turn's last card is up: its cards matched (a group) or not.
void TurnEnded(bool matched);
// A group was found; groups_found so far in this game.
void GroupFound(int groups_found);
// The last group was found.
void Won(int groups_found);
// The player gave the game up.
void Abandoned();

}  // namespace platform::game_events
