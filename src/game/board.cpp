// The board model: slot positions of the four layouts, the current card position, slot contents, card pictures.
#include "game/board.h"

#include "platform/system.h"
#include "toolkit/message_screen.h"

std::int16_t CardX = 0;
std::int16_t CardY = 0;
SlotArray SlotX{};
SlotArray SlotY{};
SlotArray SlotImage{};
SlotArray SlotGroup{};
SlotArray SlotForm{};
SlotArray SlotOrder{};
std::array<bgi::ImageBuffer, MaxSlots + 1> CardPicture{};

namespace {

constexpr std::int16_t kFirstX = 24;
constexpr std::int16_t kFirstY = 83;

}  // namespace

void InitBoard(std::int16_t count) {
  std::int16_t x_limit = 576;
  std::int16_t y_limit = 349;
  switch (count) {
    case 14: y_limit = 166; break;
    case 16: x_limit = 288; break;
    case 21: y_limit = 249; break;
    case 28: break;
    default: ShowMessage(0, "Pb. INIT_TVNY)"); sys::Halt(1);
  }
  CardX = kFirstX;
  CardY = kFirstY;
  for (int i = 1; i <= count; ++i) {
    SlotX[static_cast<std::size_t>(i)] = CardX;
    SlotY[static_cast<std::size_t>(i)] = CardY;
    CardX = static_cast<std::int16_t>(CardX + kGapX + kCardSize);
    if (CardX > x_limit) {
      CardX = kFirstX;
      CardY = static_cast<std::int16_t>(CardY + kGapY + kCardSize);
    }
    // Past the last row: the position wraps back to the first slot's.
    if (CardY > y_limit) {
      CardX = kFirstX;
      CardY = kFirstY;
    }
  }
}

void MoveToSlot(std::int16_t slot) {
  CardX = SlotX[static_cast<std::size_t>(slot)];
  CardY = SlotY[static_cast<std::size_t>(slot)];
}
