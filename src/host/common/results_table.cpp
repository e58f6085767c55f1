// The --stats table, columns aligned under a header.
#include "host/common/results_table.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "host/common/game_progress.h"
#include "host/common/variant_names.h"

namespace host {
namespace {

constexpr std::size_t kColumns = 6;
using Row = std::array<std::string, kColumns>;

const Row kHeader = {"variant", "games", "wins", "best turns", "best time", "average turns"};

// The variant's name to the left, the figures to the right, two blanks apart.
std::string Lay(const Row& row, const std::array<std::size_t, kColumns>& widths) {
  std::string line;
  for (std::size_t c = 0; c < kColumns; ++c) {
    // Each width must be at least its cell's size: the subtraction is unsigned and would wrap to a
    // huge padding. ResultsTable widens the columns over all rows before it calls this.
    const std::string pad(widths[c] - row[c].size(), ' ');
    if (c > 0) line += "  ";
    line += c == 0 ? row[c] + pad : pad + row[c];
  }
  return line + "\n";
}

using Record = ResultsTally::Record;

// Adds one game to exactly one of the four outcomes, so games stays their sum. An abandoned game
// is settled first, whatever groups were found by then.
void Count(Record& r, const results::Game& g, int mine, int best_other) {
  ++r.games;
  if (!g.won) {
    ++r.abandoned;
  } else if (mine > best_other) {
    ++r.won;
  } else if (mine < best_other) {
    ++r.lost;
  } else {
    ++r.drawn;
  }
}

// Each person's side of a game of two: against the computer under its
// level, against another person under the person's name.
void AddTogether(ResultsTally& tally, const results::Game& g) {
  // Stays empty when no player has a level, which is how a game between people is told from one
  // against the computer.
  std::string level;
  for (const auto& q : g.players) {
    if (!q.level.empty()) level = q.level;
  }
  for (const auto& p : g.players) {
    if (!p.level.empty()) continue;
    int best_other = -1;
    for (const auto& q : g.players) {
      // Players are told apart by address, not by name, so two entries of the same name still
      // count as each other's opponent.
      if (&q != &p) best_other = std::max(best_other, q.groups);
    }
    // "Ann:2,computer:hard:6" adds one lost game under "hard" and nothing under Ann; "Ann:4,Bob:4"
    // adds a drawn game under both names.
    Count(level.empty() ? tally.by_name[p.name] : tally.by_level[level], g, p.groups, best_other);
  }
}

std::string RecordRows(const char* first, const std::map<std::string, Record>& rows) {
  constexpr const char* kRecordRow = "%-20s  %5s  %3s  %4s  %5s  %9s\n";
  // Room for a 20-byte name and five counts of 19 digits with their blanks and newline, 126 bytes;
  // snprintf would cut a longer row, its newline included.
  char text[160];
  std::snprintf(text, sizeof text, kRecordRow, first, "games", "won", "lost", "drawn", "abandoned");
  std::string table = text;
  for (const auto& [name, r] : rows) {
    std::snprintf(text, sizeof text, kRecordRow, name.c_str(), std::to_string(r.games).c_str(),
                  std::to_string(r.won).c_str(), std::to_string(r.lost).c_str(), std::to_string(r.drawn).c_str(),
                  std::to_string(r.abandoned).c_str());
    table += text;
  }
  return table;
}

}  // namespace

void ResultsTally::Add(const results::Game& g) {
  if (!g.players.empty()) {
    AddTogether(*this, g);  // a game of two has tables of its own
    return;
  }
  Totals& t = by_variant[g.variant];
  ++t.games;
  // An abandoned game counts in games alone, so the best figures and the average come from won
  // games.
  if (!g.won) return;
  // The first win sets both bests, as a minimum with their initial 0 would stay 0. This is why
  // wins is raised only after them: wins in 20 and then 18 turns leave best_turns 18, won_turns 38
  // and wins 2.
  t.best_turns = t.wins == 0 ? g.turns : std::min(t.best_turns, g.turns);
  t.best_seconds = t.wins == 0 ? g.seconds : std::min(t.best_seconds, g.seconds);
  t.won_turns += g.turns;
  ++t.wins;
}

std::string ResultsTable(const ResultsTally& tally) {
  // The narrowest widths the table ever had, so that small tables look as they did.
  std::array<std::size_t, kColumns> widths = {26, 5, 4, 10, 9, 13};
  // The header is a row like the others, so its titles take part in the widths too.
  std::vector<Row> rows = {kHeader};
  for (const auto& [variant, t] : tally.by_variant) {
    const bool won = t.wins > 0;
    char average[32] = "-";
    // Only with a win, which keeps the division from a zero divisor: 38 turns over 2 wins give
    // "19.0".
    if (won) std::snprintf(average, sizeof average, "%.1f", static_cast<double>(t.won_turns) / t.wins);
    rows.push_back({VariantName(variant), std::to_string(t.games), std::to_string(t.wins),
                    won ? std::to_string(t.best_turns) : "-", won ? progress::MinutesSeconds(t.best_seconds) : "-",
                    average});
  }
  for (const Row& row : rows) {
    for (std::size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  std::string table;
  for (const Row& row : rows) table += Lay(row, widths);
  if (tally.by_variant.empty()) table += "no games yet\n";
  return table;
}

std::string PlayersTables(const ResultsTally& tally) {
  std::string tables;
  if (!tally.by_level.empty()) tables += "\n" + RecordRows("against the computer", tally.by_level);
  if (!tally.by_name.empty()) tables += "\n" + RecordRows("two players", tally.by_name);
  return tables;
}

}  // namespace host
