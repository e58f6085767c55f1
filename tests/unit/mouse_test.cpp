// Tests of the mouse driver calls: reset, pointer visibility, reading without a driver, the window.
#include <gtest/gtest.h>

#include "mouse/mouse.h"
#include "platform/machine/mouse_device.h"
#include "toolkit_machine.h"

namespace {

class MouseTest : public program_test::Machine {};

TEST_F(MouseTest, ResetReportsTheDriver) {
  const struct {
    bool installed;
    std::int16_t buttons;
  } cases[] = {{true, 2}, {false, 0}};
  for (const auto& c : cases) {
    mouse33::SetInstalled(c.installed);
    // Both variables start with values the call must not leave behind, which proves that
    // ResetMouse writes them in either case.
    bool present = !c.installed;
    std::int16_t buttons = -1;
    ResetMouse(present, buttons);
    EXPECT_EQ(present, c.installed);
    EXPECT_EQ(buttons, c.buttons);
    InitMouse();
    EXPECT_EQ(MouseInstalled, c.installed);
  }
}

TEST_F(MouseTest, ReadingFollowsTheDriver) {
  InitMouse();
  SetMousePosition(150, 60);
  mouse33::HostButtons(2);
  std::int16_t buttons = 0, x = 0, y = 0;
  ReadMouse(buttons, x, y);
  EXPECT_EQ(buttons, 2);
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 60);
}

// The first read, with the driver present, is what stores (200, 100). InitMouse has to run again
// after the driver is removed, since it refreshes MouseInstalled. The held button and the odd
// starting values show that the second read reports no button and writes the stored position.
TEST_F(MouseTest, WithoutADriverNoButtonAndThePreviousPosition) {
  InitMouse();
  mouse33::HostMove(200, 100);
  std::int16_t buttons = 0, x = 0, y = 0;
  ReadMouse(buttons, x, y);
  mouse33::SetInstalled(false);
  InitMouse();
  mouse33::HostButtons(1);
  buttons = 7;
  x = y = -1;
  ReadMouse(buttons, x, y);
  EXPECT_EQ(buttons, 0);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 100);
}

TEST_F(MouseTest, TheWindowLimitsThePointerAndLeavesItHidden) {
  InitMouse();
  ShowDriverCursor(true);
  EXPECT_TRUE(mouse33::PointerShown());
  // Setting the window also hides a pointer that was shown. The move to (0, 199) is then pulled to
  // the nearest allowed point, (8, 184).
  SetMouseWindow(8, 4, 624, 184);
  EXPECT_FALSE(mouse33::PointerShown());
  mouse33::HostMove(0, 199);
  std::int16_t buttons = 0, x = 0, y = 0;
  ReadMouse(buttons, x, y);
  EXPECT_EQ(x, 8);
  EXPECT_EQ(y, 184);
  ShowDriverCursor(false);
  EXPECT_FALSE(mouse33::PointerShown());
}

TEST_F(MouseTest, WithoutADriverThePositionIsTheOneTheProgramSet) {
  mouse33::SetInstalled(false);
  InitMouse();
  // The position is remembered even though no driver is there to take it.
  SetMousePosition(320, 170);
  std::int16_t buttons = 7, x = 0, y = 0;
  ReadMouse(buttons, x, y);
  EXPECT_EQ(buttons, 0);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 170);
}

}  // namespace
