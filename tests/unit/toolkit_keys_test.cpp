// Tests of the toolkit's keyboard input: key codes, quit keys, key-or-click, the text cursor.
#include <gtest/gtest.h>

#include "platform/machine/mouse_device.h"
#include "platform/video_bios.h"
#include "toolkit/keys.h"
#include "toolkit_machine.h"

namespace {

using platform::keyboard::MakeKey;
using program_test::kMs;

class KeysTest : public program_test::Machine {};

struct KeyCase {
  const char* name;
  std::uint8_t scan, ascii;
  std::uint8_t code;
};

TEST_F(KeysTest, GetKeyMapsEveryKindOfKey) {
  // A key with a character gives that character. Others give the scan code with bit 7 set: F1 is
  // 59 + 128 = 187, Alt-Q is 16 + 128 = 144, and F11, scan 133, has the bit already. The arrows,
  // Ctrl-Home and Ctrl-End have codes of their own, so Up and Ctrl-K both come as 11.
  const KeyCase cases[] = {
      {"a", 0x1E, 'a', 'a'},      {"A", 0x1E, 'A', 'A'},       {"enter", 0x1C, 13, 13},    {"escape", 0x01, 27, 27},
      {"backspace", 0x0E, 8, 8},  {"tab", 0x0F, 9, 9},         {"ctrl+a", 0x1E, 1, 1},     {"ctrl+k", 0x25, 11, 11},
      {"e acute", 0, 130, 130},   {"up", 72, 0, 11},           {"down", 80, 0, 10},        {"left", 75, 0, 0},
      {"right", 77, 0, 21},       {"ctrl+end", 117, 0, 254},   {"ctrl+home", 119, 0, 255}, {"home", 71, 0, 199},
      {"end", 79, 0, 207},        {"pgup", 73, 0, 201},        {"pgdn", 81, 0, 209},       {"delete", 83, 0, 211},
      {"alt+q", 16, 0, 144},      {"alt+x", 45, 0, 173},       {"f1", 59, 0, 187},         {"f10", 68, 0, 196},
      {"ctrl+left", 115, 0, 243}, {"ctrl+right", 116, 0, 244}, {"f11", 133, 0, 133},       {"ctrl+break", 0, 0, 128},
      {"insert", 82, 0, 210},
  };
  for (const auto& c : cases) {
    Press(MakeKey(c.scan, c.ascii));
    EXPECT_EQ(GetKey(), c.code) << c.name;
    EXPECT_EQ(platform::keyboard::BufferedCount(), 0) << c.name << ": the key is consumed";
  }
}

TEST_F(KeysTest, InsertRereadsTheFlagAndReshapesAShownCursor) {
  SetTextCursor(true);
  EXPECT_EQ(platform::Video().cursor_start, 0);
  // The BIOS toggles the flag when the key goes down; GetKey picks it up.
  platform::keyboard::ToggleInsert();
  Press(program_test::key::kInsert);
  EXPECT_EQ(GetKey(), 210);
  EXPECT_TRUE(InsertMode);
  EXPECT_EQ(platform::Video().cursor_start, 13);
  EXPECT_EQ(platform::Video().cursor_end, 14);
  platform::keyboard::ToggleInsert();
  Press(program_test::key::kInsert);
  GetKey();
  EXPECT_FALSE(InsertMode);
  EXPECT_EQ(platform::Video().cursor_start, 0);

  // A hidden cursor stays hidden; the mode is still followed.
  SetTextCursor(false);
  platform::keyboard::ToggleInsert();
  Press(program_test::key::kInsert);
  GetKey();
  EXPECT_TRUE(InsertMode);
  // 32 is bit 5 of the cursor's start line, which turns the cursor off: the new mode has not
  // brought it back.
  EXPECT_EQ(platform::Video().cursor_start, 32);
  EXPECT_FALSE(TextCursorVisible);
}

TEST_F(KeysTest, GetKeyWaitsOnTheFullScreenAndComesBackToTheToolkitWindow) {
  SetWindow(11, 6, 70, 20);
  // Column 5 of a window that starts at 11 is screen column 11 + 5 - 1 = 15, and row 3 from row 6
  // is 8. Video() counts from 0, hence the + 1 below.
  crt::GotoXY(5, 3);
  int wait_col = 0, wait_row = 0, wait_x = 0;
  // Runs while GetKey waits. It has to press a key, or the wait would not end.
  OnIdle([&] {
    wait_col = platform::Video().cursor_col;
    wait_row = platform::Video().cursor_row;
    wait_x = crt::WhereX();
    Press(program_test::key::kLetterA);
  });
  EXPECT_EQ(GetKey(), 'a');
  // While waiting: the same screen cell, in a full-screen window.
  EXPECT_EQ(wait_col + 1, 15);
  EXPECT_EQ(wait_row + 1, 8);
  // WhereX counts within the window, so 15 here means that the window starts at column 1.
  EXPECT_EQ(wait_x, 15);
  // Afterwards: the toolkit window and the position in it.
  EXPECT_EQ(crt::WhereX(), 5);
  EXPECT_EQ(crt::WhereY(), 3);
  crt::GotoXY(1, 1);
  EXPECT_EQ(platform::Video().cursor_col + 1, 11);
  EXPECT_EQ(platform::Video().cursor_row + 1, 6);
}

TEST(Keys, ControlKeyAndQuitKeys) {
  // The control code is the letter's low five bits, alike for both cases: q is 113 - 96 = 17 and Q
  // is 81 - 64 = 17.
  const struct {
    std::uint8_t letter, control;
  } letters[] = {{'a', 1}, {'A', 1}, {'q', 17}, {'Q', 17}, {'x', 24}, {'X', 24}, {'z', 26}};
  for (const auto& c : letters) EXPECT_EQ(ControlKey(c.letter), c.control) << c.letter;

  // The counter is an int because a std::uint8_t would wrap before 256 and loop for ever. The quit
  // keys are Alt-Q (144), Ctrl-Q (17) and Ctrl-X (24); Alt-X (173) is not one.
  for (int code = 0; code < 256; ++code) {
    const bool quit = code == 144 || code == 17 || code == 24;
    EXPECT_EQ(IsQuitKey(static_cast<std::uint8_t>(code)), quit) << code;
  }
}

TEST_F(KeysTest, FlushDropsTheTypeAhead) {
  Press(program_test::key::kLetterA);
  Press(program_test::key::kEnter);
  Press(program_test::key::kUp);
  FlushKeyboard();
  EXPECT_EQ(platform::keyboard::BufferedCount(), 0);
}

// The shape ends at char_height - 2. It starts at 0, or one line above the end in insert mode:
// height 14 gives 0 to 12, or 11 to 12.
struct CursorCase {
  bool insert;
  std::uint16_t char_height;
  std::uint8_t start, end;
};

TEST_F(KeysTest, TextCursorShapeFollowsInsertAndCharacterHeight) {
  const CursorCase cases[] = {
      {false, 16, 0, 14}, {true, 16, 13, 14}, {false, 14, 0, 12}, {true, 14, 11, 12}, {true, 8, 5, 6},
  };
  for (const auto& c : cases) {
    platform::Video().char_height = c.char_height;
    InsertMode = c.insert;
    SetTextCursor(true);
    EXPECT_EQ(platform::Video().cursor_start, c.start) << c.char_height << c.insert;
    EXPECT_EQ(platform::Video().cursor_end, c.end) << c.char_height << c.insert;
    EXPECT_TRUE(TextCursorVisible);
    SetTextCursor(false);
    EXPECT_EQ(platform::Video().cursor_start, 32);
    EXPECT_FALSE(TextCursorVisible);
  }
}

// ---- Key or click ---------------------------------------------------------------

class KeyOrClickTest : public program_test::Machine {
 protected:
  // InitMouse needs the machine set up first. The tests stop here if no mouse is found, since
  // GetKeyOrClick would then heed keys alone.
  void SetUp() override {
    Machine::SetUp();
    InitMouse();
    ASSERT_TRUE(MouseInstalled);
  }
};

struct MoveCase {
  int x, y;
  std::uint8_t code;
};

// The dead zone is x 79 to 119 and y 89 to 109, around 99,99; 78 and 120 are the first values
// outside it across. Where both coordinates are outside, x decides: 50,50 gives Left (0) and
// 150,150 gives Right (21).
TEST_F(KeyOrClickTest, PointerLeavingTheCentreGivesAnArrow) {
  // Horizontal tests first: a diagonal move reports Left or Right.
  const MoveCase cases[] = {
      {78, 99, 0},  {50, 99, 0},   {120, 99, 21}, {300, 99, 21}, {99, 88, 11},
      {99, 10, 11}, {99, 110, 10}, {99, 190, 10}, {50, 50, 0},   {150, 150, 21},
  };
  for (const auto& c : cases) {
    // Timed from now, since the clock runs on from case to case; the move arrives during the wait.
    At(platform::Now() + 10 * kMs, [&] { mouse33::HostMove(c.x, c.y); });
    EXPECT_EQ(GetKeyOrClick(), c.code) << c.x << "," << c.y;
    EXPECT_FALSE(mouse33::PointerShown());
    EXPECT_TRUE(TextCursorVisible);
  }
}

TEST_F(KeyOrClickTest, DeadZoneEdgesWaitForAKey) {
  const MoveCase edges[] = {{79, 99, 'S'}, {119, 99, 'S'}, {99, 89, 'S'}, {99, 109, 'S'}, {79, 109, 'S'}};
  for (const auto& c : edges) {
    At(platform::Now() + 10 * kMs, [&] { mouse33::HostMove(c.x, c.y); });
    // The key comes 20 ms after the move, so S as the result shows that the move was ignored.
    At(platform::Now() + 30 * kMs, [] { Press(program_test::key::kLetterS); });
    EXPECT_EQ(GetKeyOrClick(), c.code) << c.x << "," << c.y;
  }
}

TEST_F(KeyOrClickTest, ButtonsStandForEnterAndEscape) {
  const struct {
    int buttons;
    std::uint8_t code;
  } cases[] = {{1, 13}, {2, 27}};
  for (const auto& c : cases) {
    mouse33::HostButtons(c.buttons);
    EXPECT_EQ(GetKeyOrClick(), c.code) << c.buttons;
    // Released here, or the button would still be down in the next case.
    mouse33::HostButtons(0);
  }
}

TEST_F(KeyOrClickTest, BothButtonsHeldIgnoreTheKeyboardUntilReleased) {
  // S is in the buffer before the call, yet comes back after the release at 50 ms; the check of
  // the clock proves the wait.
  Press(program_test::key::kLetterS);
  mouse33::HostButtons(3);
  At(50 * kMs, [] { mouse33::HostButtons(0); });
  EXPECT_EQ(GetKeyOrClick(), 'S');
  EXPECT_GE(platform::Now(), 50 * kMs);
}

TEST_F(KeyOrClickTest, KeysComeUpperCasedAndNever127) {
  // Code 127 is swallowed, not returned, and the wait goes on to the S.
  Press(MakeKey(0x0E, 127));  // Ctrl-Backspace
  Press(program_test::key::kLetterS);
  EXPECT_EQ(GetKeyOrClick(), 83);
  EXPECT_EQ(platform::keyboard::BufferedCount(), 0);
}

TEST_F(KeyOrClickTest, WithoutADriverOnlyKeysCount) {
  mouse33::SetInstalled(false);
  // SetUp has already found the driver, so InitMouse must look again.
  InitMouse();
  ASSERT_FALSE(MouseInstalled);
  mouse33::HostButtons(1);
  Press(MakeKey(0x10, 'q'));
  EXPECT_EQ(GetKeyOrClick(), 'Q');
  Press(MakeKey(72, 0));
  EXPECT_EQ(GetKeyOrClick(), 11);
}

}  // namespace
