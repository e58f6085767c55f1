// The computer as the second player: it remembers the cards it has seen turned and plays its turns through the emulated mouse, at a person's pace.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine/clock.h"
#include "platform/machine/host_interface.h"

namespace host::opponent {

// How much it remembers: hard every card seen face up, fair each seen card
// but forgets each with some chance a turn, easy only the last few.
enum class Level { kEasy, kFair, kHard };
std::optional<Level> LevelOf(std::string_view name);
std::string LevelName(Level level);

// The computer takes its seat in the games from now on; seed makes its
// choices, its aim and its pace, so that the same seed replays a run.
void Start(Level level, std::uint64_t seed);
bool On();

// A report of the game, after the progress has taken it: what the computer
// sees of the board (the cards' places, the faces turned up, the groups taken).
void Note(const platform::GameEvent& event);

// At each sync of the machine: on its turn, while the program waits for a
// pick, it chooses a card, moves the hand there a step at a time and
// clicks. The back end syncs again at Deadline() at the latest.
void Step(platform::SyncReason reason);
platform::Micros Deadline();

// Its turn is on: the player's pointer, presses and card keys are kept from
// the program (dropped, never delivered later); a button the player pressed
// before its turn still comes up.
bool Playing();
// Whether a key (a BIOS word) reaches the program now: always but on the
// computer's turn, and then only Escape, the quit keys and the Pause key (S).
bool LetsKeyThrough(std::uint16_t word);
// Whether the player's mouse reaches the program now.
bool LetsMouseThrough();

}  // namespace host::opponent
