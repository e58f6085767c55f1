// Game play: PlayGame, the turn loop PlayTurns with its pick tests, the reveal after an abandon, the bell.
#include "game/game_play.h"

#include <cstdint>

#include "game/board.h"
#include "game/card_picking.h"
#include "game/card_rendering.h"
#include "game/dealing.h"
#include "game/menu.h"
#include "mouse/hand_cursor.h"
#include "mouse/mouse.h"
#include "platform/console.h"
#include "platform/graphics_library.h"
#include "platform/system.h"
#include "toolkit/keys.h"
#include "toolkit/pauses.h"

SlotArray Picks{};
std::int16_t GroupsFound = 0;

namespace {

std::int16_t PickAt(int k) { return Picks[static_cast<std::size_t>(k)]; }

}  // namespace

bool IsNewPick(std::int16_t k) {
  for (int j = 1; j < k; ++j) {
    if (PickAt(j) == PickAt(k)) return false;
  }
  return true;
}

bool GroupMismatch(std::int16_t k) {
  for (int j = 1; j < k; ++j) {
    if (SlotGroup[PickAt(j)] != SlotGroup[PickAt(k)]) return true;
  }
  return false;
}

void PlayTurns(std::int16_t groupSize, std::int16_t n, bool& completed) {
  InitHandCursor(0, 15);
  SetMouseWindow(24, 19, 620, 330);
  SetMousePosition(144, 134);
  completed = false;
  GroupsFound = 0;
  if (groupSize < 1 || groupSize > MaxSlots) return;
  while (true) {
    for (int k = 1; k <= groupSize; ++k) {
      // One raised finger for the first card of a turn, two for the others.
      HandTwoFingers = k != 1;
      std::int16_t slot = 0;
      while (true) {
        slot = PickCard(n);
        Picks[static_cast<std::size_t>(k)] = slot;
        if (slot == 0) {
          HandTwoFingers = false;
          return;
        }
        if (IsNewPick(static_cast<std::int16_t>(k)) && SlotGroup[slot] != 0) break;
      }
      ShowFace(slot);
    }
    if (GroupMismatch(groupSize)) {
      Pause(75);
      for (int k = 1; k <= groupSize; ++k) {
        ShowBack(PickAt(k));
        Pause(1);
      }
      continue;
    }
    for (int k = 1; k <= groupSize; ++k) {
      const std::int16_t slot = PickAt(k);
      CardX = SlotX[slot];
      CardY = SlotY[slot];
      bgi::setlinestyle(bgi::kSolidLine, 0, 1);
      bgi::setcolor(8);
      CardFrame();
      SlotGroup[slot] = 0;
    }
    ++GroupsFound;
    if (GroupsFound == n / groupSize) {
      PlayTones(500, 500, 500, 3);
      completed = true;
      HandTwoFingers = false;
      return;
    }
    PlayTones(220, 100, 0, 1);
  }
}

void RevealRemaining(std::int16_t n) {
  Permute(n, n);
  for (int i = 1; i <= n; ++i) {
    const std::int16_t g = SlotGroup[SlotOrder[i]];
    if (g == 0) continue;
    for (int j = 1; j <= n; ++j) {
      if (SlotGroup[j] != g) continue;
      bgi::putimage(SlotX[j] - 1, SlotY[j] - 64, CardPicture[j], bgi::kCopyPut);
      Pause(5);
      SlotGroup[j] = 0;
    }
    Pause(20);
  }
  std::uint8_t k = 0;
  do {
    k = GetKeyOrClick();
    if (k != KeyEscape && IsQuitKey(k)) sys::Halt(0);
  } while (k != KeyEnter && k != KeyEscape && k != KeySpace);
}

void RingBell() { crt::Write("\a"); }

void PlayGame(std::int16_t groupCount, std::int16_t groupSize, std::int16_t showTime, char dealMode,
              char symmetryMode) {
  const auto n = static_cast<std::int16_t>(groupCount * groupSize);
  InitBoard(n);
  ClearInner(1, 1);
  if (dealMode == 'R') {
    DealShuffled(groupCount, groupSize);
  } else {
    DealInOrder(groupCount, groupSize);
  }
  if (symmetryMode == 'I') MakeSymmetric(n);
  Pause(showTime);
  HideAll(n);
  bool completed = false;
  PlayTurns(groupSize, n, completed);
  if (completed) {
    RingBell();
  } else {
    RevealRemaining(n);
  }
  Pause(10);
  std::uint8_t k = 0;
  do {
    k = GetKeyToGoOn();
  } while (k != KeyEnter && k != KeyEscape && k != KeySpace);
  FlushKeyboard();
  InitBoard(28);
  DrawCardBorder();
}
