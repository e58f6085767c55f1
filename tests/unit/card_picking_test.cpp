// Tests of card picking: the strict hit rectangles, the click read where the button changes, the keys that abandon and those discarded.
#include "game/card_picking.h"

#include <gtest/gtest.h>

#include "game_screen_machine.h"
#include "mouse/mouse.h"
#include "platform/machine/mouse_device.h"

namespace {

using program_test::kMs;
namespace key = program_test::key;

class CardPickingTest : public program_test::GameScreen {
 protected:
  // A click of the left button: pressed at (x1, y1), released at (x2, y2).
  void ClickAt(platform::Micros at, int x1, int y1, int x2, int y2) {
    At(at, [=] {
      mouse33::HostMove(x1, y1);
      mouse33::HostButtons(1);
    });
    At(at + 30 * kMs, [=] { mouse33::HostMove(x2, y2); });
    At(at + 60 * kMs, [] { mouse33::HostButtons(0); });
  }
};

TEST_F(CardPickingTest, OnlyTheInsideOfACardHits) {
  // Slot 1 at (24, 83), slot 2 at (112, 83), slot 8 at (24, 166).
  const struct {
    int x, y, slot;
  } cases[] = {
      {24, 50, 0},  {25, 50, 1}, {87, 50, 1},    {88, 50, 0},    {100, 50, 0},  {112, 50, 0},
      {113, 50, 2}, {50, 83, 0}, {50, 82, 1},    {50, 20, 1},    {50, 19, 0},   {50, 84, 0},
      {50, 103, 8}, {90, 85, 0}, {600, 300, 28}, {615, 300, 28}, {616, 300, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SlotUnder(28, static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y)), c.slot)
        << c.x << "," << c.y;
  }
  // Only slots 1..n count: slot 5 of the 28-card layout is no card of the 16-card one.
  InitBoard(16);
  EXPECT_EQ(SlotUnder(16, 400, 50), 0);
  EXPECT_EQ(SlotUnder(16, 50, 103), 5);
  EXPECT_EQ(SlotUnder(16, 300, 300), 16);
}

TEST_F(CardPickingTest, TheCardUnderTheReleasePointIsChosen) {
  // Pressed over slot 3, held, released over slot 10; a first click between two cards is ignored.
  ClickAt(10 * kMs, 100, 50, 100, 50);
  ClickAt(200 * kMs, SlotX[3] + 30, SlotY[3] - 30, SlotX[10] + 30, SlotY[10] - 30);
  EXPECT_EQ(PickCard(28), 10);
  // The hand is gone again.
  EXPECT_TRUE(AllOf(SlotX[10] + 26, SlotY[10] - 30, SlotX[10] + 41, SlotY[10] - 15, 15));
}

TEST_F(CardPickingTest, EscapeAndTheQuitKeysAbandonOtherKeysAreDiscarded) {
  for (const auto leave : {key::kEscape, key::kCtrlQ, key::kCtrlX, key::kAltQ}) {
    // A letter, then a digit, each discarded; then the key that abandons.
    const platform::Micros now = platform::Now();
    At(now + 100 * kMs, [] { Press(key::kLetterA); });
    At(now + 200 * kMs, [] { Press(platform::keyboard::MakeKey(0x06, '5')); });
    At(now + 300 * kMs, [leave] { Press(leave); });
    EXPECT_EQ(PickCard(28), 0);
    EXPECT_GE(platform::Now(), now + 300 * kMs);
  }
}

TEST_F(CardPickingTest, WithoutADriverTheKeyboardStillAbandons) {
  mouse33::SetInstalled(false);
  InitMouse();
  OnIdle([] { Press(key::kEscape); });
  EXPECT_EQ(PickCard(28), 0);
}

}  // namespace
