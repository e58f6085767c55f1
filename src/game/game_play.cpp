// Game play: PlayGame, the turn loop PlayTurns with its pick tests, the reveal after an abandon, the bell.
#include "game/game_play.h"

#include <array>
#include <cstdint>
#include <span>

#include "game/board.h"
#include "game/card_picking.h"
#include "game/card_rendering.h"
#include "game/dealing.h"
#include "game/menu.h"
#include "graphics/language.h"
#include "mouse/hand_cursor.h"
#include "mouse/mouse.h"
#include "platform/assist.h"
#include "platform/console.h"
#include "platform/game_events.h"
#include "platform/graphics_library.h"
#include "platform/screen_events.h"
#include "platform/system.h"
#include "toolkit/keys.h"
#include "toolkit/pauses.h"

SlotArray Picks{};
std::int16_t GroupsFound = 0;
std::int16_t VariantPath = 0;

namespace {

std::int16_t PickAt(int k) { return Picks[static_cast<std::size_t>(k)]; }

// The turns are over: nothing pressed or typed for them counts after.
void LeaveTheBoard() {
  // PlayTurns calls this on each of its ways out, before the host hears of a win or an abandon.
  assist::DropKept();
  assist::KeepKeys(assist::Keys::kNone);
}

}  // namespace

// The first pick of a turn has no earlier one to compare with and is always new.
bool IsNewPick(std::int16_t k) {
  for (int j = 1; j < k; ++j) {
    if (PickAt(j) == PickAt(k)) return false;
  }
  return true;
}

// Comparing with the k-th pick alone is enough: if every earlier card shares its group, they all
// share one. Picks[1..k] must hold real slots, not the 0 of an abandon.
bool GroupMismatch(std::int16_t k) {
  for (int j = 1; j < k; ++j) {
    if (SlotGroup[PickAt(j)] != SlotGroup[PickAt(k)]) return true;
  }
  return false;
}

// Each turn collects group_size picks, turning each card up as it is chosen, then either turns
// them back down or takes them out of play by setting their SlotGroup to 0.
void PlayTurns(std::int16_t group_size, std::int16_t n, bool& completed) {
  InitHandCursor(0, 15);
  SetMouseWindow(24, 19, 620, 330);
  SetMousePosition(144, 134);
  completed = false;
  GroupsFound = 0;
  // Keeps the index k within Picks and the division by group_size below away from zero.
  if (group_size < 1 || group_size > MaxSlots) {
    LeaveTheBoard();
    return;
  }
  while (true) {
    for (int k = 1; k <= group_size; ++k) {
      // One raised finger for the first card of a turn, two for the others.
      HandTwoFingers = k != 1;
      std::int16_t slot = 0;
      while (true) {
        slot = PickCard(n);
        // Stored before it is tested, because IsNewPick reads the candidate from Picks[k].
        Picks[static_cast<std::size_t>(k)] = slot;
        if (slot == 0) {
          HandTwoFingers = false;
          LeaveTheBoard();
          platform::game_events::Abandoned();
          return;
        }
        // A card already picked this turn or already found is ignored, and the player picks again
        // for the same k.
        if (IsNewPick(static_cast<std::int16_t>(k)) && SlotGroup[slot] != 0) break;
      }
      if (k == group_size && GroupMismatch(group_size)) {
        // The turn fails: what was pressed or typed before its last card counts no more.
        assist::DropKept();
      }
      ShowFace(slot);
    }
    const bool mismatch = GroupMismatch(group_size);
    platform::game_events::TurnEnded(!mismatch);
    if (mismatch) {
      Pause(75);
      for (int k = 1; k <= group_size; ++k) {
        ShowBack(PickAt(k));
        Pause(1);
      }
      continue;
    }
    // CardFrame draws at CardX, CardY, hence the move first. The light grey frame replaces the
    // black one left by ShowFace.
    for (int k = 1; k <= group_size; ++k) {
      const std::int16_t slot = PickAt(k);
      MoveToSlot(slot);
      bgi::setlinestyle(bgi::kSolidLine, 0, 1);
      bgi::setcolor(8);
      CardFrame();
      SlotGroup[slot] = 0;
    }
    ++GroupsFound;
    platform::game_events::GroupFound(GroupsFound);
    // The quotient is the number of groups: 28 cards in groups of 4 are complete at 7.
    if (GroupsFound == n / group_size) {
      LeaveTheBoard();
      platform::game_events::Won(GroupsFound);
      PlayTones(500, 500, 500, 3);
      completed = true;
      HandTwoFingers = false;
      return;
    }
    PlayTones(220, 100, 0, 1);
  }
}

// A randomly chosen card that is still in play brings up its whole group. Found groups already
// have SlotGroup 0 and are skipped, as are those revealed here once they are zeroed.
// PutCardPicture is used rather than ShowFace, so no CardTurned event is sent and the light grey
// frame stays.
void RevealRemaining(std::int16_t n) {
  Permute(n, n);
  for (int i = 1; i <= n; ++i) {
    const std::int16_t g = SlotGroup[SlotOrder[i]];
    if (g == 0) continue;
    for (int j = 1; j <= n; ++j) {
      if (SlotGroup[j] != g) continue;
      PutCardPicture(static_cast<std::int16_t>(j), static_cast<std::int16_t>(j));
      platform::screen_events::CardRevealed(j, SlotImage[j]);
      Pause(5);
      SlotGroup[j] = 0;
    }
    Pause(20);
  }
  platform::screen_events::GameOverWaits();
  std::uint8_t k = 0;
  do {
    k = GetKeyOrClick();
    // Escape is excepted first, so it ends the wait whatever IsQuitKey says of it.
    if (k != KeyEscape && IsQuitKey(k)) sys::Halt(0);
  } while (k != KeyEnter && k != KeyEscape && k != KeySpace);
}

void RingBell() { crt::Write("\a"); }

void PlayGame(std::int16_t group_count, std::int16_t group_size, std::int16_t show_time, char deal_mode,
              char symmetry_mode) {
  // The product must be 14, 16, 21 or 28, since InitBoard ends the program on any other count.
  const auto n = static_cast<std::int16_t>(group_count * group_size);
  // The hand's moves typed from the deal on wait for the first pick.
  assist::DropKept();
  assist::KeepKeys(assist::Keys::kMoves);
  InitBoard(n);
  ClearInner(1, 1);
  if (deal_mode == 'R') {
    DealShuffled(group_count, group_size);
  } else {
    DealInOrder(group_count, group_size);
  }
  // Has to come between the deal and HideAll, because the copies are read from the faces on the
  // screen.
  if (symmetry_mode == 'I') MakeSymmetric(n);
  Pause(show_time);
  // A press made while the cards turn down is the first pick.
  assist::DropPresses();
  assist::KeepKeys(assist::Keys::kBoard);
  HideAll(n);
  std::array<platform::SlotPlace, MaxSlots> places{};
  for (int i = 1; i <= n && i <= MaxSlots; ++i) places[static_cast<std::size_t>(i - 1)] = {SlotX[i], SlotY[i]};
  platform::game_events::Started(VariantPath, n, group_size, TextLanguageCode(),
                                 std::span(places).first(static_cast<std::size_t>(n > 0 && n <= MaxSlots ? n : 0)));
  bool completed = false;
  PlayTurns(group_size, n, completed);
  if (completed) {
    RingBell();
  } else {
    RevealRemaining(n);
  }
  Pause(10);
  platform::screen_events::GameOverWaits();
  std::uint8_t k = 0;
  do {
    k = GetKeyToGoOn();
  } while (k != KeyEnter && k != KeyEscape && k != KeySpace);
  FlushKeyboard();
  // The ring's slot numbers belong to the layout of four rows of seven, so it is restored before
  // the ring is drawn.
  InitBoard(28);
  DrawCardBorder();
}
