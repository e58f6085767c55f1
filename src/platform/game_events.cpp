// Reports of the game's play, handed straight to the host.
#include "platform/game_events.h"

#include "platform/machine/host_interface.h"

namespace platform::game_events {

// Designated initialisers must follow the order in which the event declares its fields; fields
// left out keep their defaults, so kind tells which ones carry meaning.
void Started(int variant, int cards, int group_size, std::string_view language, std::span<const SlotPlace> slots) {
  Host().game_event({.kind = GameEventKind::kStarted,
                     .variant = variant,
                     .cards = cards,
                     .group_size = group_size,
                     .language = language,
                     .slots = slots});
}

// Slots count from 1: slot 1 lies at slots[0] of the span given to Started.
void CardTurned(int slot, int record, CardForm form) {
  Host().game_event({.kind = GameEventKind::kCardTurned, .slot = slot, .record = record, .form = form});
}

void TurnEnded(bool matched) { Host().game_event({.kind = GameEventKind::kTurnEnded, .matched = matched}); }

// The caller keeps the running total; nothing is counted here, and TurnEnded(true) does not send
// this event by itself.
void GroupFound(int groups_found) {
  Host().game_event({.kind = GameEventKind::kGroupFound, .groups_found = groups_found});
}

void Won(int groups_found) { Host().game_event({.kind = GameEventKind::kWon, .groups_found = groups_found}); }

void Abandoned() { Host().game_event({.kind = GameEventKind::kAbandoned}); }

}  // namespace platform::game_events
