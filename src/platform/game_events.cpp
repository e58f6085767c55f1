// Reports of the game's play, handed straight to the host.
#include "platform/game_events.h"

#include "platform/machine/host_interface.h"

namespace platform::game_events {
namespace {

void Report(const GameEvent& event) { Host().game_event(event); }

}  // namespace

void Started(int variant, int cards, int group_size, std::string_view language) {
  GameEvent e;
  e.kind = GameEventKind::kStarted;
  e.variant = variant;
  e.cards = cards;
  e.group_size = group_size;
  e.language = language;
  Report(e);
}

void TurnEnded(bool matched) {
  GameEvent e;
  e.kind = GameEventKind::kTurnEnded;
  e.matched = matched;
  Report(e);
}

void GroupFound(int groups_found) {
  GameEvent e;
  e.kind = GameEventKind::kGroupFound;
  e.groups_found = groups_found;
  Report(e);
}

void Won(int groups_found) {
  GameEvent e;
  e.kind = GameEventKind::kWon;
  e.groups_found = groups_found;
  Report(e);
}

void Abandoned() {
  GameEvent e;
  e.kind = GameEventKind::kAbandoned;
  Report(e);
}

}  // namespace platform::game_events
