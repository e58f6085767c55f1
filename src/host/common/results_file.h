// The results file: one tab-separated line per finished game, appended whole or not at all, read back with damaged lines skipped.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::results {

// One finished game, won or abandoned.
struct Game {
  std::string when;      // local date and time it ended, 2026-12-25T01:35:04
  int variant = 0;       // menu path, 11 for 1.1 .. 33 for 3.3
  std::string language;  // the menus' language code: FR, GR ...
  bool won = false;
  int turns = 0;       // turns completed
  int mismatches = 0;  // of them, the turns whose cards did not match
  int seconds = 0;     // emulated seconds of play, from the cards turned down to the last group (or the abandon)
  bool operator==(const Game&) const = default;
};

// The file's line for game, newline included:
// when, variant ("2.2"), language, "won" or "abandoned", turns, mismatches, seconds.
std::string Line(const Game& game);

// The game a line (without its newline) holds; nullopt for a damaged one.
std::optional<Game> ParseLine(std::string_view line);

// The games of a file's text, damaged lines skipped.
std::vector<Game> Parse(std::string_view text);

// The games of the file; none when it is missing or cannot be read.
std::vector<Game> ReadFile(const std::filesystem::path& file);

// Appends game's line to the file (created if missing): the whole line or,
// when the disk is full or the write fails, nothing. A last line left without
// its newline is ended first, so that it stays one damaged line. False when
// the line could not be written.
bool Append(const std::filesystem::path& file, const Game& game);

// $XDG_DATA_HOME/tavelon/results.tsv; empty without a data home.
std::filesystem::path DefaultFile();

// Local date and time now, as the file writes it.
std::string NowText();

}  // namespace host::results
