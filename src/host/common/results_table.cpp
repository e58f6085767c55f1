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
    const std::string pad(widths[c] - row[c].size(), ' ');
    if (c > 0) line += "  ";
    line += c == 0 ? row[c] + pad : pad + row[c];
  }
  return line + "\n";
}

}  // namespace

void ResultsTally::Add(const results::Game& g) {
  Totals& t = by_variant[g.variant];
  ++t.games;
  if (!g.won) return;
  t.best_turns = t.wins == 0 ? g.turns : std::min(t.best_turns, g.turns);
  t.best_seconds = t.wins == 0 ? g.seconds : std::min(t.best_seconds, g.seconds);
  t.won_turns += g.turns;
  ++t.wins;
}

std::string ResultsTable(const ResultsTally& tally) {
  // The narrowest widths the table ever had, so that small tables look as they did.
  std::array<std::size_t, kColumns> widths = {26, 5, 4, 10, 9, 13};
  std::vector<Row> rows = {kHeader};
  for (const auto& [variant, t] : tally.by_variant) {
    const bool won = t.wins > 0;
    char average[32] = "-";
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

}  // namespace host
