// The game's reports handed on to the progress and the computer, and logged as protocol lines.
#include "host/common/game_reports.h"

#include <cstddef>
#include <deque>

#include "host/common/game_progress.h"
#include "host/common/opponent.h"

namespace host::reports {
namespace {

using platform::GameEventKind;
using platform::Micros;

constexpr std::size_t kLogLines = 10000;

// Oldest line at the front. Take and NoteComputerClick both add to it, so game reports and
// computer clicks stay in the order they were made.
std::deque<std::string> g_log;

void Log(std::string line) {
  if (g_log.size() == kLogLines) g_log.pop_front();
  g_log.push_back(std::move(line));
}

const char* FormName(platform::CardForm form) {
  switch (form) {
    case platform::CardForm::kAsDrawn: return "as-drawn";
    case platform::CardForm::kUpsideDown: return "upside-down";
    case platform::CardForm::kMirrored: return "mirrored";
    case platform::CardForm::kHalfTurned: return "half-turned";
  }
  return "as-drawn";
}

std::string LogLine(const platform::GameEvent& e, Micros now) {
  // Whole milliseconds, the rest cut off: 1999 us gives " 1". The leading space lets it follow the
  // kind directly.
  const std::string ms = " " + std::to_string(now / 1000);
  switch (e.kind) {
    case GameEventKind::kStarted: {
      std::string line = "started" + ms + " " + std::to_string(e.variant) + " " + std::to_string(e.cards) + " " +
                         std::to_string(e.group_size);
      for (const auto& p : e.slots) line += " " + std::to_string(p.x) + "," + std::to_string(p.y);
      return line;
    }
    case GameEventKind::kCardTurned:
      return "turned" + ms + " " + std::to_string(e.slot) + " " + std::to_string(e.record) + " " + FormName(e.form);
    case GameEventKind::kTurnEnded: return "turn-ended" + ms + (e.matched ? " matched" : " missed");
    case GameEventKind::kGroupFound: return "found" + ms + " " + std::to_string(e.groups_found);
    case GameEventKind::kWon: return "won" + ms + " " + std::to_string(e.groups_found);
    case GameEventKind::kAbandoned: return "abandoned" + ms;
  }
  return "report" + ms;
}

}  // namespace

// Every report is logged, even one that progress::Note ignores because no game is in play. A
// finished game is held in a local until the opponent has had the report too, then returned.
std::optional<results::Game> Take(const platform::GameEvent& event, Micros now) {
  Log(LogLine(event, now));
  auto finished = progress::Note(event, now);
  opponent::Note(event);
  return finished;
}

void NoteComputerClick(int x, int y, Micros now) {
  Log("computer " + std::to_string(now / 1000) + " " + std::to_string(x) + " " + std::to_string(y));
}

// Copies the lines out before emptying the log, so each is handed over once; a second call with
// nothing new returns an empty vector.
std::vector<std::string> TakeLog() {
  std::vector<std::string> lines(g_log.begin(), g_log.end());
  g_log.clear();
  return lines;
}

}  // namespace host::reports
