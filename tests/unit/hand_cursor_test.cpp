// Tests of the hand pointer: its two shapes pixel for pixel, the save-under picture, moves that redraw only on a change.
#include "mouse/hand_cursor.h"

#include <gtest/gtest.h>

#include "game_screen_machine.h"
#include "mouse/mouse.h"
#include "platform/machine/mouse_device.h"

namespace {

class HandCursorTest : public program_test::GameScreen {};

TEST_F(HandCursorTest, BothShapesAreDrawnFromTheirPatternsAroundTheHotSpot) {
  for (const bool two : {false, true}) {
    ClearInner(1, 1);
    HandBuffer.clear();
    HandTwoFingers = two;
    HandX = 100;
    HandY = 50;
    HandOutline = 4;
    HandFill = 2;
    DrawHandCursor();
    for (int y = 40; y < 80; ++y) {
      for (int x = 85; x < 120; ++x) {
        const int r = y - 50;
        const int c = x - 96;
        char expected = ' ';
        if (r >= 0 && r < 16 && c >= 0 && c < 16) expected = HandPattern[two ? 1 : 0][static_cast<std::size_t>(r)][c];
        const int colour = expected == 'X' ? 4 : expected == '-' ? 2 : 15;
        ASSERT_EQ(bgi::getpixel(x, y), colour) << "two fingers " << two << " at " << x << "," << y;
      }
    }
    // The fingertip's top outline: columns 99..102 for one finger, 99..105 for two.
    EXPECT_EQ(bgi::getpixel(98, 50), 15);
    EXPECT_EQ(bgi::getpixel(two ? 105 : 102, 50), 4);
    EXPECT_EQ(bgi::getpixel(two ? 106 : 103, 50), 15);
  }
}

TEST_F(HandCursorTest, ErasingPutsBackWhatWasUnderTheHand) {
  // Nothing drawn yet: erasing changes nothing.
  const auto before = Grab(0, 0, 639, 349);
  InitMouse();
  EXPECT_TRUE(HandBuffer.empty());
  EraseHandCursor();
  EXPECT_EQ(Grab(0, 0, 639, 349), before);

  CardX = SlotX[1];
  CardY = SlotY[1];
  DrawIcon(3);
  const auto card = Grab(0, 0, 639, 349);
  HandX = 40;
  HandY = 40;
  DrawHandCursor();
  EXPECT_NE(Grab(0, 0, 639, 349), card);
  EraseHandCursor();
  EXPECT_EQ(Grab(0, 0, 639, 349), card);
}

TEST_F(HandCursorTest, MovingRedrawsOnlyWhenThePositionChanges) {
  HandOutline = 0;
  HandFill = 15;
  HandX = 200;
  HandY = 100;
  DrawHandCursor();
  // A mark inside the hand survives a move to the same place: nothing is redrawn.
  bgi::putpixel(200, 105, 9);
  MoveHandCursor(200, 100);
  EXPECT_EQ(bgi::getpixel(200, 105), 9);
  // A real move puts back the old place (as saved, without the mark) and draws the new one.
  MoveHandCursor(300, 200);
  EXPECT_TRUE(AllOf(196, 100, 211, 115, 15));
  EXPECT_EQ(HandX, 300);
  EXPECT_EQ(HandY, 200);
  EXPECT_EQ(bgi::getpixel(299, 200), 0);
}

TEST_F(HandCursorTest, StartUpLeavesNoPictureAndOneFinger) {
  HandTwoFingers = true;
  DrawHandCursor();
  ASSERT_FALSE(HandBuffer.empty());
  InitMouse();
  EXPECT_TRUE(HandBuffer.empty());
  EXPECT_FALSE(HandTwoFingers);
}

TEST_F(HandCursorTest, InitialisingCentresTheHandAndKeepsThePointerOnTheScreen) {
  InitHandCursor(0, 15);
  EXPECT_EQ(HandX, 319);
  EXPECT_EQ(HandY, 174);
  EXPECT_EQ(HandOutline, 0);
  EXPECT_EQ(HandFill, 15);
  std::int16_t buttons = 0, x = 0, y = 0;
  mouse33::HostMove(0, 0);
  ReadMouse(buttons, x, y);
  EXPECT_EQ(x, 8);
  EXPECT_EQ(y, 4);
  mouse33::HostMove(639, 349);
  ReadMouse(buttons, x, y);
  EXPECT_EQ(x, 623);
  EXPECT_EQ(y, 333);
}

}  // namespace
