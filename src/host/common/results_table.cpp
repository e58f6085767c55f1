// The --stats table, columns aligned under a header.
#include "host/common/results_table.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "host/common/game_progress.h"
#include "host/common/variant_names.h"

namespace host {
namespace {

struct Totals {
  int games = 0;
  int wins = 0;
  int best_turns = 0;
  int best_seconds = 0;
  // Summed in 64 bits because a parsed line may hold up to 999999999 turns, so three such games
  // would already overflow an int.
  long long won_turns = 0;
};

// The widths are minimums: a longer text is not cut but pushes the rest of its row to the right.
// With fitting texts a row takes 78 characters, newline included, well inside Row's buffer.
constexpr const char* kRow = "%-26s  %5s  %4s  %10s  %9s  %13s\n";

std::string Row(const std::string& variant, const std::string& games, const std::string& wins,
                const std::string& best_turns, const std::string& best_time, const std::string& average) {
  char text[160];
  std::snprintf(text, sizeof text, kRow, variant.c_str(), games.c_str(), wins.c_str(), best_turns.c_str(),
                best_time.c_str(), average.c_str());
  return text;
}

}  // namespace

std::string ResultsTable(const std::vector<results::Game>& games) {
  std::map<int, Totals> by_variant;  // menu paths sort in menu order
  for (const auto& g : games) {
    Totals& t = by_variant[g.variant];
    ++t.games;
    // An abandoned game counts under games only; bests and average come from wins.
    if (!g.won) continue;
    // Here wins is still the count before this game, so 0 means no best exists yet and the first
    // win sets it. The increment therefore has to stay after both minimums.
    t.best_turns = t.wins == 0 ? g.turns : std::min(t.best_turns, g.turns);
    t.best_seconds = t.wins == 0 ? g.seconds : std::min(t.best_seconds, g.seconds);
    t.won_turns += g.turns;
    ++t.wins;
  }
  std::string table = Row("variant", "games", "wins", "best turns", "best time", "average turns");
  if (by_variant.empty()) return table + "no games yet\n";
  for (const auto& [variant, t] : by_variant) {
    const bool won = t.wins > 0;
    char average[32] = "-";
    // Wins of 10 and 13 turns give 23 / 2, shown as 11.5; without a win the dash stays and nothing
    // is divided by zero.
    if (won) std::snprintf(average, sizeof average, "%.1f", static_cast<double>(t.won_turns) / t.wins);
    table +=
        Row(VariantName(variant), std::to_string(t.games), std::to_string(t.wins),
            won ? std::to_string(t.best_turns) : "-", won ? progress::MinutesSeconds(t.best_seconds) : "-", average);
  }
  return table;
}

}  // namespace host
