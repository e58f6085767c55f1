// Following a game from its reports: turns, groups, the time of play, the best game of each variant.
#include "host/common/game_progress.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <utility>

#include "host/common/stop_signals.h"
#include "host/common/variant_names.h"

namespace host::progress {
namespace {

using platform::GameEventKind;
using platform::Micros;

// The best won game of a variant: fewest turns, then the shortest time.
struct Best {
  int turns = 0;
  int seconds = 0;
};

// Here g is the game, not the State below. Any game beats no best at all, and an equal one does
// not replace it: against 9 turns in 41 seconds, 9 turns in 40 is better, 9 in 41 is not.
bool Better(const results::Game& g, const std::optional<Best>& best) {
  return !best || g.turns < best->turns || (g.turns == best->turns && g.seconds < best->seconds);
}

// The two end phases last until the next start, so Line can go on showing the result while Note
// ignores further reports.
enum class Phase { kNone, kPlaying, kWon, kAbandoned };

// Games kept for a file that another writer held when they ended, at most this many.
constexpr std::size_t kMostPending = 1000;
// How long the end of a run waits for such a file, at most (wall time).
constexpr int kEndWaitMs = 5000;
constexpr int kEndRetryMs = 50;
constexpr int kSayWaitAfterMs = 1000;

struct State {
  std::map<int, Best> best;  // by variant
  std::filesystem::path file;
  bool file_failed = false;
  std::deque<results::Game> pending;  // oldest first
  Phase phase = Phase::kNone;
  results::Game game;
  int groups = 0;
  int groups_found = 0;
  Micros start = 0;
  bool new_best = false;
  std::optional<Best> best_before;  // of the variant being played, as it stood at its start
  std::string deck;                 // the games' deck, empty for the bundled icons
  int turn_of = 0;                  // in a game of two
};

State g;
bool g_quiet = false;
std::vector<results::Player> g_players;  // two or more for a game of two

// Looks up with find, since operator[] would insert a best of 0 turns that no game could beat. The
// result is a copy, which later changes to the map do not touch.
std::optional<Best> BestOf(int variant) {
  const auto at = g.best.find(variant);
  return at == g.best.end() ? std::nullopt : std::optional<Best>(at->second);
}

void Keep(const results::Game& game) {
  // A game of two is no player's own best.
  if (game.players.empty() && game.won && Better(game, BestOf(game.variant))) {
    g.best[game.variant] = {game.turns, game.seconds};
  }
}

std::string Turns(int turns) { return std::to_string(turns) + (turns == 1 ? " turn" : " turns"); }

std::string BestText(const std::optional<Best>& best) {
  return best ? "best " + Turns(best->turns) + ", " + MinutesSeconds(best->seconds) : "no win yet";
}

// Emulated seconds from the start of play, rounded.
int SecondsSince(Micros start, Micros now) { return static_cast<int>((now - start + 500'000) / 1'000'000); }

void Failed(const std::string& reason) {
  if (g.file_failed) return;
  g.file_failed = true;
  std::fprintf(stderr, "tavelon: cannot add the game to %s: %s\n", g.file.string().c_str(), reason.c_str());
}

// Writes the games kept for the file, oldest first, as long as it takes them
// now; true when none is left. A game the file refuses is given up.
bool WritePending() {
  while (!g.pending.empty()) {
    const results::AppendResult r = results::Append(g.file, g.pending.front());
    if (r.outcome == results::Appended::kBusy) return false;
    if (r.outcome == results::Appended::kFailed) Failed(r.reason);
    g.pending.pop_front();
  }
  return true;
}

bool Together() { return g_players.size() >= 2; }

// The name the line gives a player: the computer's is "Computer".
std::string Shown(const results::Player& p) { return p.level.empty() ? p.name : "Computer"; }

// "Ann 3 - Bob 2": each player's groups.
std::string Scores() {
  std::string text;
  for (const auto& p : g.game.players) {
    text += (text.empty() ? "" : " - ") + Shown(p) + " " + std::to_string(p.groups);
  }
  return text;
}

// "Ann won by 2" (over the next best), or "a draw" when two lead together.
std::string Outcome() {
  std::vector<results::Player> ranked = g.game.players;
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.groups > b.groups; });
  if (ranked[0].groups == ranked[1].groups) return "a draw";
  return Shown(ranked[0]) + " won by " + std::to_string(ranked[0].groups - ranked[1].groups);
}

std::string TogetherLine() {
  switch (g.phase) {
    case Phase::kPlaying: {
      // The person playing the computer is "You": "your turn".
      const std::string name = Shown(g.game.players[static_cast<std::size_t>(g.turn_of)]);
      return Scores() + " - " + (name == "You" ? std::string("your turn") : name + "'s turn");
    }
    case Phase::kWon: return Scores() + " - " + Outcome();
    case Phase::kAbandoned: return Scores() + " - abandoned, no winner";
    case Phase::kNone: break;
  }
  return {};
}

std::optional<results::Game> Finish(Phase phase, Micros now) {
  g.phase = phase;
  g.game.won = phase == Phase::kWon;
  g.game.seconds = SecondsSince(g.start, now);
  g.game.when = results::NowText();
  g.new_best = g.game.won && Better(g.game, g.best_before);
  Keep(g.game);
  if (g_quiet) return std::nullopt;
  // A game outside the menus' nine (a test program's) is shown but not kept.
  if (!KnownVariant(g.game.variant)) return std::nullopt;
  if (g.file.empty()) return g.game;
  std::error_code ec;
  if (g.file.has_parent_path()) {
    std::filesystem::create_directories(g.file.parent_path(), ec);  // the data home of a first game
  }
  if (g.pending.size() == kMostPending) {
    g.pending.pop_front();
    Failed("another program has held it locked for too long");
  }
  g.pending.push_back(g.game);
  WritePending();
  return g.game;
}

}  // namespace

void SetPlayers(std::vector<results::Player> players) { g_players = std::move(players); }

int TurnOf() { return g.phase == Phase::kPlaying && !g.game.players.empty() ? g.turn_of : -1; }

bool ComputersTurn() {
  const int turn = TurnOf();
  return turn >= 0 && !g.game.players[static_cast<std::size_t>(turn)].level.empty();
}

void Start(std::vector<results::Game> past, std::filesystem::path results_file) {
  // The reset comes first, as it clears the bests that the loop then rebuilds from the past games.
  g = State{};
  g.file = std::move(results_file);
  for (const auto& game : past) Keep(game);
}

void KeepPast(const results::Game& game) { Keep(game); }

void SetDeck(std::string deck) { g.deck = std::move(deck); }

void WriteLeftGames() {
  if (g.pending.empty()) return;
  bool said = false;
  for (int waited = 0; !WritePending(); waited += kEndRetryMs) {
    if (waited >= kSayWaitAfterMs && !said) {
      said = true;
      std::fprintf(stderr, "tavelon: waiting for another TAVELON run that is writing %s\n", g.file.string().c_str());
    }
    if (waited >= kEndWaitMs || WaitForStop(kEndRetryMs)) {
      const std::size_t left = g.pending.size();
      g.pending.clear();
      std::fprintf(stderr, "tavelon: %zu game%s not added to %s: another program holds it locked\n", left,
                   left == 1 ? "" : "s", g.file.string().c_str());
      return;
    }
  }
}

void SetQuiet(bool quiet) { g_quiet = quiet; }

std::optional<results::Game> Note(const platform::GameEvent& event, Micros now) {
  switch (event.kind) {
    case GameEventKind::kStarted:
      g.phase = Phase::kPlaying;
      g.game = results::Game{};
      g.game.deck = g.deck;
      g.game.variant = event.variant;
      g.game.language = std::string(event.language);
      g.groups = event.group_size > 0 ? event.cards / event.group_size : 0;
      g.groups_found = 0;
      g.start = now;
      g.new_best = false;
      g.best_before = BestOf(event.variant);
      g.turn_of = 0;
      if (Together()) {
        g.game.players = g_players;
        for (auto& p : g.game.players) p.groups = 0;
      }
      return std::nullopt;
    case GameEventKind::kTurnEnded:
      if (g.phase != Phase::kPlaying) return std::nullopt;
      ++g.game.turns;
      if (!event.matched) ++g.game.mismatches;
      if (!g.game.players.empty()) {
        // A group found plays again; a miss passes the turn.
        if (event.matched) {
          ++g.game.players[static_cast<std::size_t>(g.turn_of)].groups;
        } else {
          g.turn_of = (g.turn_of + 1) % static_cast<int>(g.game.players.size());
        }
      }
      return std::nullopt;
    case GameEventKind::kCardTurned: return std::nullopt;
    case GameEventKind::kGroupFound:
      if (g.phase == Phase::kPlaying) g.groups_found = event.groups_found;
      return std::nullopt;
    case GameEventKind::kWon:
      if (g.phase != Phase::kPlaying) return std::nullopt;
      g.groups_found = event.groups_found;
      return Finish(Phase::kWon, now);
    case GameEventKind::kAbandoned:
      if (g.phase != Phase::kPlaying) return std::nullopt;
      return Finish(Phase::kAbandoned, now);
  }
  return std::nullopt;
}

std::string Line() {
  if (g.phase == Phase::kNone) return {};
  std::string line = VariantName(g.game.variant) + " - ";
  if (!g.game.players.empty()) return line + TogetherLine();
  switch (g.phase) {
    case Phase::kPlaying:
      line += "turn " + std::to_string(g.game.turns + 1) + " - " + std::to_string(g.groups_found) + " of " +
              std::to_string(g.groups) + " groups - " + BestText(g.best_before);
      break;
    case Phase::kWon:
      line += "won in " + Turns(g.game.turns) + ", " + MinutesSeconds(g.game.seconds) + " - " +
              (g.new_best ? std::string("new best!") : BestText(g.best_before));
      break;
    case Phase::kAbandoned: line += "abandoned after " + Turns(g.game.turns) + " - " + BestText(g.best_before); break;
    case Phase::kNone: break;
  }
  return line;
}

std::optional<Standing> Playing() {
  if (g.phase != Phase::kPlaying) return std::nullopt;
  return Standing{g.game.variant, g.game.turns + 1, g.groups_found, g.groups};
}

std::string WindowTitle() {
  const std::string line = Line();
  return line.empty() ? "TAVELON" : "TAVELON - " + line;
}

// Minutes are not carried into hours: 3725 seconds give "62:05".
std::string MinutesSeconds(int seconds) {
  char text[24];
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

}  // namespace host::progress
