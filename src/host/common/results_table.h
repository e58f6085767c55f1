// The table that --stats prints: per variant, games, wins, best turns, best time, average turns of the won games.
#pragma once

#include <map>
#include <string>

#include "host/common/results_file.h"

namespace host {

// What the table needs of the games, counted one game at a time: its size
// does not grow with the number of games.
struct ResultsTally {
  struct Totals {
    long long games = 0;
    long long wins = 0;
    int best_turns = 0;
    int best_seconds = 0;
    long long won_turns = 0;
  };
  std::map<int, Totals> by_variant;  // menu paths sort in menu order; games alone only
  // Games of two, from the person's side: against the computer by its level, between two people by name.
  struct Record {
    long long games = 0, won = 0, lost = 0, drawn = 0, abandoned = 0;
  };
  std::map<std::string, Record> by_level;
  std::map<std::string, Record> by_name;
  void Add(const results::Game& game);
};

// The header, then one row per variant played in menu order, each column as
// wide as its widest entry; "no games yet" under the header when there are none.
std::string ResultsTable(const ResultsTally& tally);

// The games of two, after a blank line each: against the computer one row
// per level (games, won, lost, drawn, abandoned, from the person's side),
// between two people one row per name; empty when there are none.
std::string PlayersTables(const ResultsTally& tally);

}  // namespace host
