// Card picking: a click on a card, read at the button's change with the hand pointer shown; Escape or a quit key abandons.
#include "game/card_picking.h"

#include <cstdint>

#include "game/board.h"
#include "mouse/hand_cursor.h"
#include "mouse/mouse.h"
#include "platform/console.h"
#include "toolkit/keys.h"

std::int16_t SlotUnder(std::int16_t n, std::int16_t x, std::int16_t y) {
  const int last = n < MaxSlots ? n : MaxSlots;
  for (int i = 1; i <= last; ++i) {
    if (SlotX[i] < x && x < SlotX[i] + 64 && SlotY[i] - 64 < y && y < SlotY[i]) {
      return static_cast<std::int16_t>(i);
    }
  }
  return 0;
}

std::int16_t PickCard(std::int16_t n) {
  DrawHandCursor();
  while (true) {
    std::int16_t buttons = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    ReadMouse(buttons, x, y);
    MoveHandCursor(x, y);
    if (buttons > 0) {
      // The hand stays put until the click's place is known.
      AwaitButtonChange(buttons, x, y);
      const std::int16_t slot = SlotUnder(n, x, y);
      if (slot != 0) {
        EraseHandCursor();
        return slot;
      }
    } else if (crt::KeyPressed()) {
      const std::uint8_t k = UpperCaseKey(GetKey());
      FlushKeyboard();
      if (IsQuitKey(k) || k == KeyEscape) {
        EraseHandCursor();
        return 0;
      }
    }
  }
}
