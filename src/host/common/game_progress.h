// The game in progress as the host follows it from the game's reports: the line shown to the player, the finished game kept.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/common/results_file.h"
#include "platform/machine/clock.h"
#include "platform/machine/host_interface.h"

namespace host::progress {

// Starts following games, with the games finished before (for each
// variant's best). A finished game is appended to results_file (its
// directory made when missing) unless it is empty; a file that cannot be
// written is said once on stderr, never fatal. A game is never held up by
// the file: while another writer holds it, the game waits in memory and is
// written with a later game or at the end of the run.
void Start(std::vector<results::Game> past, std::filesystem::path results_file);
// The deck the games of this run are dealt from (empty: the bundled icons), kept with each game.
void SetDeck(std::string deck);
// One game finished before, for its variant's best.
void KeepPast(const results::Game& game);
// At the end of the run: the games still waiting for the file are written,
// waiting a few seconds at most (less when a stop is requested); those it
// still cannot take are given up, said on stderr.
void WriteLeftGames();

// While quiet (a journal's replay), games are followed but none is kept or
// returned: the run that played them kept them.
void SetQuiet(bool quiet);
// Who plays, in turn order, from the next game on: none or one player is the
// game as the program alone plays it; two take turns by the card game's
// rule (a player who finds a group plays again, a miss passes the turn). A
// player with a level is the computer. Kept across Start.
void SetPlayers(std::vector<results::Player> players);

// During a game of two: the player whose turn it is (0 for the first); -1 outside one.
int TurnOf();
// Whether the turn is the computer's in a game in play.
bool ComputersTurn();

// Notes one report at emulated time now. Returns the game when this report
// finished it (won or abandoned), stamped with the local date and time, to be
// kept; a game of no menu variant (a test program's) is only shown.
std::optional<results::Game> Note(const platform::GameEvent& event, platform::Micros now);

// The line shown to the player: during a game "2.2 quadruplets, symmetric -
// turn 5 - 2 of 4 groups - best 9 turns, 0:41"; after it how it ended
// ("won in 12 turns, 1:05 - new best!"). A game of two says each one's groups
// and whose turn it is ("Ann 3 - Bob 2 - Bob's turn"), after its last group
// who won and by how much, or a draw. Empty before the first game.
std::string Line();

// The game being played, for a host that says it in words of its own; none outside a game.
struct Standing {
  int variant = 0;  // menu path: 11 for 1.1
  int turn = 0;     // the turn being played, from 1
  int groups_found = 0;
  int groups = 0;
};
std::optional<Standing> Playing();

// The window's title: "TAVELON", then " - " and the line when there is one.
std::string WindowTitle();

// "1:05" for 65 seconds.
std::string MinutesSeconds(int seconds);

}  // namespace host::progress
