// The results file: one tab-separated line per finished game, appended whole or not at all, read back with damaged lines skipped.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::results {

// One of the players of a game of two, and the groups found.
struct Player {
  std::string name;   // as --players gave it; "computer" for the computer
  std::string level;  // the computer's: easy, fair or hard; empty for a person
  int groups = 0;
  bool operator==(const Player&) const = default;
};

// A player's name as the file keeps it: 1 to 20 bytes, none of them a
// control character, ',', ':' or '='.
bool ValidPlayerName(std::string_view name);

// One finished game, won or abandoned.
struct Game {
  std::string when;      // local date and time it ended, 2026-12-25T01:35:04
  int variant = 0;       // menu path, 11 for 1.1 .. 33 for 3.3
  std::string language;  // the language the program's texts were in: FR, GR or EN
  bool won = false;
  int turns = 0;       // turns completed
  int mismatches = 0;  // of them, the turns whose cards did not match
  int seconds = 0;     // emulated seconds of play, from the cards turned down to the last group (or the abandon)
  // The player's deck the cards were dealt from; empty: the bundled icons.
  std::string deck = {};
  std::vector<Player> players{};  // a game of two, in turn order; empty for one player
  bool operator==(const Game&) const = default;
};

// The file's line for game, newline included:
// when, variant ("2.2"), language, "won" or "abandoned", turns, mismatches,
// seconds; then key=value fields in any order: "deck=NAME" when the game was
// dealt from a deck, players=Ann:2,Bob:6 (the computer as
// computer:LEVEL:GROUPS) for a game of two. A reader skips keys it does not know.
std::string Line(const Game& game);

// The game a line (without its newline) holds; nullopt for a damaged one.
// Fields after the seventh are taken when each is a key=value pair (a later
// writer's additions) and ignored.
std::optional<Game> ParseLine(std::string_view line);

// The games of a file's text, damaged lines skipped.
std::vector<Game> Parse(std::string_view text);

// What a path holds, for a reader or a writer of results.
enum class Content {
  kResults,     // missing, empty, or results lines (a damaged one among them is fine)
  kOther,       // something else: a game's data file, a document, a directory, a device
  kUnreadable,  // it exists but reading it failed
};

// Looks at the start of the file only. error says why for kUnreadable.
Content WhatFileHolds(const std::filesystem::path& file, std::string& error);

// Calls visit with each game of the file in order, damaged lines skipped,
// keeping one line in memory at a time. A missing file holds none. False,
// with error set ("Input/output error"), when reading it failed: the games
// visited until then were read.
bool ForEachGame(const std::filesystem::path& file, const std::function<void(const Game&)>& visit, std::string& error);

// How an append ended.
enum class Appended {
  kWritten,
  kBusy,    // another writer holds the file: nothing written, try again later
  kFailed,  // nothing written; reason says why
};

struct AppendResult {
  Appended outcome = Appended::kFailed;
  std::string reason;         // for kFailed: "not a results file", "No space left on device"...
  bool without_lock = false;  // written where the file system refuses locks
};

// Appends game's line to the file (created if missing): the whole line or,
// when the disk is full or the write fails, nothing. Never waits for another
// writer. A last line left without its newline is ended first, so that it
// stays one damaged line. A file that holds something else than results is
// never written to.
AppendResult Append(const std::filesystem::path& file, const Game& game);

// $XDG_DATA_HOME/tavelon/results.tsv; empty without a data home.
std::filesystem::path DefaultFile();

// Local date and time now, as the file writes it.
std::string NowText();

}  // namespace host::results
