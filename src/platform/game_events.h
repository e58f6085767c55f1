// Reports of the game's play to the host, outside the emulated machine: they cost no emulated time and change nothing the program sees.
#pragma once

#include <string_view>

namespace platform::game_events {

// The cards of a game of variant menu path (11 for 1.1 .. 33 for 3.3) are
// turned down: cards on the board in groups of group_size, the menus in language.
void Started(int variant, int cards, int group_size, std::string_view language);
// A turn's last card is up: its cards matched (a group) or not.
void TurnEnded(bool matched);
// A group was found; groups_found so far in this game.
void GroupFound(int groups_found);
// The last group was found.
void Won(int groups_found);
// The player gave the game up.
void Abandoned();

}  // namespace platform::game_events
