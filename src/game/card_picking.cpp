// Card picking: a click on a card, read at the button's change with the hand pointer shown; Escape or a quit key abandons.
#include "game/card_picking.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/board.h"
#include "mouse/hand_cursor.h"
#include "mouse/mouse.h"
#include "platform/assist.h"
#include "platform/console.h"
#include "platform/screen_events.h"
#include "toolkit/keys.h"

namespace {

// Where a click picks the card of slot i: strictly inside its 64 x 64 cell.
assist::Area SlotArea(int i) { return {SlotX[i], SlotY[i] - kCardSize, SlotX[i] + kCardSize, SlotY[i]}; }

}  // namespace

std::int16_t SlotUnder(std::int16_t n, std::int16_t x, std::int16_t y) {
  const int last = n < MaxSlots ? n : MaxSlots;
  for (int i = 1; i <= last; ++i) {
    if (assist::IsOn(SlotArea(i), x, y)) {
      return static_cast<std::int16_t>(i);
    }
  }
  return 0;
}

std::int16_t PickCard(std::int16_t n) {
  const int cards = n < MaxSlots ? n : MaxSlots;
  std::array<assist::Area, MaxSlots> areas{};
  for (int i = 1; i <= cards; ++i) areas[static_cast<std::size_t>(i - 1)] = SlotArea(i);
  const auto slots = std::span(areas).first(static_cast<std::size_t>(cards > 0 ? cards : 0));
  DrawHandCursor();
  std::int16_t hand_on = -1;  // the card the host was last told the hand is on
  while (true) {
    std::int16_t buttons = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    ReadMouse(buttons, x, y);
    MoveHandCursor(x, y);
    bool clicked = false;
    if (buttons > 0) {
      // The hand stays put until the click's place is known.
      AwaitButtonChange(buttons, x, y);
      clicked = true;
    } else if (assist::KeyPressed()) {
      const std::uint8_t k = UpperCaseKey(GetKey());
      FlushKeyboard();
      if (IsQuitKey(k) || k == KeyEscape) {
        EraseHandCursor();
        return 0;
      }
      clicked = MoveHandByKey(AssistMove(k), slots, assist::FromNowhere::kNearest);
      x = HandX;
      y = HandY;
    }
    if (const std::int16_t on = SlotUnder(n, HandX, HandY); on != hand_on) {
      hand_on = on;
      platform::screen_events::HandOnCard(on);
    }
    const std::int16_t slot = clicked ? SlotUnder(n, x, y) : std::int16_t{0};
    if (slot != 0) {
      EraseHandCursor();
      return slot;
    }
  }
}
