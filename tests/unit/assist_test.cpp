// Tests of assist mode: the keyboard's moves between cards and boxes, the driver's kept clicks, clicks as keys, and nothing of it when off.
#include "platform/assist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/card_picking.h"
#include "game/menu.h"
#include "game_screen_machine.h"
#include "mouse/mouse.h"
#include "platform/machine/mouse_device.h"
#include "platform/machine/start_settings.h"
#include "platform/mouse_driver.h"
#include "support/named_cases.h"
#include "toolkit/keys.h"

namespace {

using assist::Area;
using assist::FromNowhere;
using assist::Move;
using platform::keyboard::MakeKey;
using program_test::kMs;
using test_support::PrintTo;
namespace key = program_test::key;

// Cards of 64 x 64 in rows, 88 apart across and 83 down, as the board lays them out.
std::vector<Area> Grid(int per_row, int count) {
  std::vector<Area> areas;
  for (int i = 0; i < count; ++i) {
    // y is the bottom edge of a card, not its top. Card 6 of four to a row has i = 5, so x = 112
    // and y = 166: the area is 112, 102 to 176, 166 and its centre (144, 134).
    const int x = 24 + 88 * (i % per_row);
    const int y = 83 + 83 * (i / per_row);
    areas.push_back({x, y - 64, x + 64, y});
  }
  return areas;
}

// The four option boxes of a menu.
std::vector<Area> Boxes() {
  // The boxes are 24 high and 41 apart, which leaves gaps where the hand is on none of them: box 2
  // ends at 169 and box 3 begins at 186.
  return {{112, 104, 528, 128}, {112, 145, 528, 169}, {112, 186, 528, 210}, {112, 227, 528, 251}};
}

// One key press and where it leads. Areas are numbered from 1 in from and to, so that 0 is free to
// mean none.
struct MoveCase {
  const char* name;
  std::vector<Area> areas;
  // What an arrow does when the hand is on no area: kNearest goes to the nearest one whatever the
  // arrow, kEnds goes to the first for Down and the last for Up.
  FromNowhere from_nowhere;
  int from;  // the area the hand is on (its centre), or 0 for the point below
  // Read only when from is 0; otherwise the centre of the area replaces them.
  int x, y;
  Move move;
  // 0 when the key moves nothing, as at the end of a row.
  int to;
};

class MoveTo : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveTo, LeadsToTheAreaThatWay) {
  const MoveCase& c = GetParam();
  int x = c.x;
  int y = c.y;
  // Area numbers count from 1 and the vector from 0, hence the -1 in both lookups.
  if (c.from != 0) {
    x = assist::CentreX(c.areas[static_cast<std::size_t>(c.from - 1)]);
    y = assist::CentreY(c.areas[static_cast<std::size_t>(c.from - 1)]);
  }
  EXPECT_EQ(assist::MoveTo(c.move, c.areas, c.from_nowhere, x, y), c.to);
}

// The points off the cards are chosen for their distances. (100, 60) is equally far from cards 1
// and 2, 44 across and 9 down from either centre, and the lower number wins. (105, 134) is 49 from
// the centre of card 5 and 39 from that of card 6, so even Left goes to 6. (24, 51) is on the left
// edge of card 1: were that inside the card, Down would lead to 5 and not to 1.
INSTANTIATE_TEST_SUITE_P(
    Cards, MoveTo,
    ::testing::Values(
        // Sixteen cards, four to a row: 1 2 3 4 / 5 6 7 8 / ...
        MoveCase{"RightInTheRow", Grid(4, 16), FromNowhere::kNearest, 6, 0, 0, Move::kRight, 7},
        MoveCase{"LeftInTheRow", Grid(4, 16), FromNowhere::kNearest, 6, 0, 0, Move::kLeft, 5},
        MoveCase{"DownInTheColumn", Grid(4, 16), FromNowhere::kNearest, 6, 0, 0, Move::kDown, 10},
        MoveCase{"UpInTheColumn", Grid(4, 16), FromNowhere::kNearest, 6, 0, 0, Move::kUp, 2},
        MoveCase{"NoWrapAtTheRowsEnd", Grid(4, 16), FromNowhere::kNearest, 8, 0, 0, Move::kRight, 0},
        MoveCase{"NoWrapAtTheRowsStart", Grid(4, 16), FromNowhere::kNearest, 5, 0, 0, Move::kLeft, 0},
        MoveCase{"NoWrapAtTheTop", Grid(4, 16), FromNowhere::kNearest, 3, 0, 0, Move::kUp, 0},
        MoveCase{"NoWrapAtTheBottom", Grid(4, 16), FromNowhere::kNearest, 14, 0, 0, Move::kDown, 0},
        MoveCase{"HomeIsTheFirst", Grid(4, 16), FromNowhere::kNearest, 11, 0, 0, Move::kFirst, 1},
        MoveCase{"EndIsTheLast", Grid(4, 16), FromNowhere::kNearest, 2, 0, 0, Move::kLast, 16},
        // Twenty-one cards, seven to a row; twenty-eight.
        MoveCase{"SevenToARow", Grid(7, 21), FromNowhere::kNearest, 7, 0, 0, Move::kDown, 14},
        MoveCase{"LastRowOfTwentyEight", Grid(7, 28), FromNowhere::kNearest, 22, 0, 0, Move::kRight, 23},
        // The hand on no card: the nearest card, whichever arrow.
        MoveCase{"NowhereRightGoesToTheNearest", Grid(4, 16), FromNowhere::kNearest, 0, 100, 60, Move::kRight, 1},
        MoveCase{"NowhereUpGoesToTheNearest", Grid(4, 16), FromNowhere::kNearest, 0, 370, 320, Move::kUp, 16},
        MoveCase{"NowhereBetweenTwo", Grid(4, 16), FromNowhere::kNearest, 0, 105, 134, Move::kLeft, 6},
        MoveCase{"OnAFrameEdgeIsNowhere", Grid(4, 16), FromNowhere::kNearest, 0, 24, 51, Move::kDown, 1},
        MoveCase{"ClickMovesNothing", Grid(4, 16), FromNowhere::kNearest, 6, 0, 0, Move::kClick, 0},
        MoveCase{"OtherKeysMoveNothing", Grid(4, 16), FromNowhere::kNearest, 6, 0, 0, Move::kNone, 0},
        MoveCase{"NoCards", {}, FromNowhere::kNearest, 0, 100, 100, Move::kFirst, 0}),
    test_support::CaseNames());

INSTANTIATE_TEST_SUITE_P(
    OptionBoxes, MoveTo,
    ::testing::Values(MoveCase{"DownToTheNext", Boxes(), FromNowhere::kRows, 2, 0, 0, Move::kDown, 3},
                      MoveCase{"UpToThePrevious", Boxes(), FromNowhere::kRows, 2, 0, 0, Move::kUp, 1},
                      MoveCase{"NoWrapBelowTheLast", Boxes(), FromNowhere::kRows, 4, 0, 0, Move::kDown, 0},
                      MoveCase{"NoWrapAboveTheFirst", Boxes(), FromNowhere::kRows, 1, 0, 0, Move::kUp, 0},
                      MoveCase{"SidewaysNothing", Boxes(), FromNowhere::kRows, 2, 0, 0, Move::kRight, 0},
                      // The hand where the menu puts it, just below box 2.
                      MoveCase{"NowhereDownIsTheNextBelow", Boxes(), FromNowhere::kRows, 0, 320, 170, Move::kDown, 3},
                      MoveCase{"NowhereUpIsTheLastAbove", Boxes(), FromNowhere::kRows, 0, 320, 170, Move::kUp, 2},
                      // On box 2's bottom row and on box 3's top row: outside both.
                      MoveCase{"OnABottomRowDown", Boxes(), FromNowhere::kRows, 0, 320, 169, Move::kDown, 3},
                      MoveCase{"OnABottomRowUp", Boxes(), FromNowhere::kRows, 0, 320, 169, Move::kUp, 2},
                      MoveCase{"OnATopRowDown", Boxes(), FromNowhere::kRows, 0, 320, 186, Move::kDown, 4},
                      MoveCase{"OnATopRowUp", Boxes(), FromNowhere::kRows, 0, 320, 186, Move::kUp, 2},
                      // Beside the boxes, level with box 3.
                      MoveCase{"BesideDown", Boxes(), FromNowhere::kRows, 0, 100, 200, Move::kDown, 4},
                      MoveCase{"BesideUp", Boxes(), FromNowhere::kRows, 0, 100, 200, Move::kUp, 3},
                      // Nothing that way: the first or the last box.
                      MoveCase{"AboveAllUpIsTheLast", Boxes(), FromNowhere::kRows, 0, 320, 104, Move::kUp, 4},
                      MoveCase{"BelowAllDownIsTheFirst", Boxes(), FromNowhere::kRows, 0, 100, 240, Move::kDown, 1},
                      MoveCase{"NowhereSidewaysNothing", Boxes(), FromNowhere::kRows, 0, 320, 170, Move::kLeft, 0},
                      MoveCase{"NowhereEnd", Boxes(), FromNowhere::kRows, 0, 320, 170, Move::kLast, 4}),
    test_support::CaseNames());

// The driver's reads and the waits for keys, on the machine.
class AssistMachine : public program_test::GameScreen {
 protected:
  // Function 3 of the mouse driver gives the buttons held (1 left, 2 right, 4 middle) and the
  // position. With the assist on a read also uses up one kept change, so the number and order of
  // the calls matter in these tests.
  static std::vector<int> Read() {
    const mouse33::Registers r = mouse33::Call(3);
    return {r.bx, r.cx, r.dx};
  }
  // A tap is two changes at one place, the press and the release, and so takes two reads with the
  // assist on.
  static void TapAt(int x, int y, int button = 1) {
    mouse33::HostMove(x, y);
    mouse33::HostButtons(button);
    mouse33::HostButtons(0);
  }
};

TEST_F(AssistMachine, EveryChangeBetweenTwoReadsIsReadInTurnEachAtItsPlace) {
  for (const bool on : {false, true}) {
    assist::SetOn(on);
    // The reset drops whatever the pass before left unread and sets the driver to a known start.
    mouse33::Call(0);
    TapAt(100, 50);
    TapAt(300, 120, 2);
    mouse33::HostMove(200, 90);
    if (!on) {
      EXPECT_EQ(Read(), (std::vector<int>{0, 200, 90})) << "off: only what is there now";
      continue;
    }
    // Five reads cover two taps and a move. The moves themselves are not kept: the way from (100,
    // 50) to (300, 120) shows only in the place of the next press, and (200, 90) is read once no
    // kept change is left.
    EXPECT_EQ(Read(), (std::vector<int>{1, 100, 50}));
    EXPECT_EQ(Read(), (std::vector<int>{0, 100, 50}));
    EXPECT_EQ(Read(), (std::vector<int>{2, 300, 120}));
    EXPECT_EQ(Read(), (std::vector<int>{0, 300, 120}));
    EXPECT_EQ(Read(), (std::vector<int>{0, 200, 90}));
  }
}

TEST_F(AssistMachine, AKeptPlaceIsReadInsideTheRangeSetSinceAndAResetForgetsIt) {
  assist::SetOn(true);
  mouse33::Call(0);
  TapAt(50, 50);
  // The range is narrowed after the click at (50, 50), which then lies outside it. The read brings
  // the place to the nearest point inside, (112, 104), the low end of both ranges.
  mouse33::Call(7, 112, 527);
  mouse33::Call(8, 104, 245);
  EXPECT_EQ(Read(), (std::vector<int>{1, 112, 104}));
  // At the reset three changes are unread: the release of the first click and both halves of this
  // one. The read after it shows none of them, only the pointer at (320, 175) with no button.
  TapAt(300, 200);
  mouse33::Call(0);
  EXPECT_EQ(Read(), (std::vector<int>{0, 320, 175}));
}

TEST_F(AssistMachine, SixteenClicksAreKeptAndMoreDropped) {
  assist::SetOn(true);
  mouse33::Call(0);
  // The clicks are at x = 10 to 29. Those at 10 to 25 fill the sixteen places, and the four after
  // them are dropped, not put in place of older ones. The last read still gives x = 29, since the
  // pointer itself did move there.
  for (int i = 0; i < 20; ++i) TapAt(10 + i, 10);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(Read(), (std::vector<int>{1, 10 + i, 10})) << i;
    EXPECT_EQ(Read(), (std::vector<int>{0, 10 + i, 10})) << i;
  }
  EXPECT_EQ(Read(), (std::vector<int>{0, 29, 10})) << "then what is there now";
}

// When the click is made: in the wait; the button held from before and read by the program; before or after a flush of the type-ahead.
enum class ClickWhen { kInTheWait, kHeldAndRead, kBeforeAFlush, kAfterAFlush };

TEST_F(AssistMachine, AClickIsAKeyWhereOnlyKeysAreWaitedFor) {
  using enum ClickWhen;
  const struct {
    const char* name;
    bool on;
    ClickWhen when;
    int buttons;
    std::uint8_t key;  // what the wait returns: the click's key, or the Space typed later
  } cases[] = {
      {"left", true, kInTheWait, 1, 13},
      {"right", true, kInTheWait, 2, 27},
      {"middle", true, kInTheWait, 4, 32},
      {"left held from before and read", true, kHeldAndRead, 1, 32},
      {"left made before a flush", true, kBeforeAFlush, 1, 32},
      {"left made after a flush", true, kAfterAFlush, 1, 13},
      {"off, left", false, kInTheWait, 1, 32},
      {"off, right", false, kInTheWait, 2, 32},
  };
  for (const auto& c : cases) {
    assist::SetOn(c.on);
    mouse33::Call(0);
    // The read uses up the press, so only the release comes during the wait. A release alone is no
    // key, and the wait goes on to the Space.
    if (c.when == kHeldAndRead) {
      mouse33::HostButtons(c.buttons);
      Read();
    } else if (c.when != kInTheWait) {
      // A flush drops the clicks made before it along with the keys, so its place before or after
      // the tap decides whether the wait gets 13 or the later Space.
      if (c.when == kAfterAFlush) FlushKeyboard();
      TapAt(100, 100, c.buttons);
      if (c.when == kBeforeAFlush) FlushKeyboard();
    }
    // This runs once the program waits. The Space half a second later ends the wait where the
    // click counts for nothing, so that such a case fails on its value and does not hang.
    OnIdle([this, &c] {
      if (c.when == kInTheWait) mouse33::HostButtons(c.buttons);
      mouse33::HostButtons(0);
      At(platform::Now() + 500 * kMs, [] { Press(MakeKey(0x39, ' ')); });
    });
    EXPECT_EQ(GetKeyToGoOn(), c.key) << c.name;
    // A click that became 13 or 27 must not swallow the typed Space. Reading it here also keeps it
    // from answering the next case.
    if (c.key != 32) {
      EXPECT_EQ(GetKey(), 32) << c.name << ": the Space is still to come";
    }
  }
}

// The hand by keys alone, with no mouse driver, where the turn loop puts it (on slot 9 of 28).
class AssistKeys : public AssistMachine {
 protected:
  void SetUp() override {
    AssistMachine::SetUp();
    // The driver goes before InitMouse, so that the toolkit starts up without one. (144, 134) is
    // the centre of slot 9: second row, second column, with seven to a row.
    mouse33::SetInstalled(false);
    InitMouse();
    SetMousePosition(144, 134);
    MenuLine = {"", "1)  One", "2)  Two", "3)  Three", "Q)  Quit"};
  }
  // One key a second: the picking and the menu flush the type-ahead.
  void Keys(const std::vector<platform::keyboard::KeyWord>& keys) {
    const platform::Micros now = platform::Now();
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // The key is captured by value, because the presses happen during the later PickCard or
      // RunMenu, when a list passed as a temporary is gone.
      At(now + static_cast<platform::Micros>(i + 1) * 1000 * kMs, [k = keys[i]] { Press(k); });
    }
  }
  static constexpr platform::keyboard::KeyWord kRight = MakeKey(77, 0);
  static constexpr platform::keyboard::KeyWord kDown = MakeKey(80, 0);
  static constexpr platform::keyboard::KeyWord kHome = MakeKey(71, 0);
  static constexpr platform::keyboard::KeyWord kEnd = MakeKey(79, 0);
  static constexpr platform::keyboard::KeyWord kSpace = MakeKey(0x39, ' ');
};

TEST_F(AssistKeys, ArrowsAndEnterPickACard) {
  assist::SetOn(true);
  // From slot 9 the two Rights lead to 10 and 11, and Down adds a row of seven: 18. Each later
  // pick starts where the last one left the hand, so End and Home are used to reach a known slot.
  Keys({kRight, kRight, kDown, key::kEnter});
  EXPECT_EQ(PickCard(28), 18);
  Keys({kEnd, kSpace});
  EXPECT_EQ(PickCard(28), 28);
  Keys({kHome, key::kUp, kSpace});
  EXPECT_EQ(PickCard(28), 1);
  // The hand is where the keys took it, on slot 1's centre.
  EXPECT_EQ(HandX, SlotX[1] + 32);
  EXPECT_EQ(HandY, SlotY[1] - 32);
}

TEST_F(AssistKeys, WithoutTheAssistTheKeysPickNothing) {
  Keys({kRight, kDown, key::kEnter, kSpace, key::kEscape});
  // Enter and Space come before Escape while the hand is on slot 9, so either would have returned
  // 9 if it picked.
  EXPECT_EQ(PickCard(28), 0) << "only Escape ends the pick";
  EXPECT_EQ(HandX, 144);
  EXPECT_EQ(HandY, 134);
}

TEST_F(AssistKeys, UpDownAndEnterOrSpaceChooseAMenuOption) {
  const struct {
    const char* name;
    bool on;
    std::vector<platform::keyboard::KeyWord> keys;
    int result;
  } cases[] = {
      {"Down Enter", true, {kDown, key::kEnter}, 3},
      {"Down Up Space", true, {kDown, key::kUp, kSpace}, 2},
      {"Up from no box is the one above", true, {key::kUp, key::kEnter}, 2},
      {"Up Up Space", true, {key::kUp, key::kUp, kSpace}, 1},
      {"End Up", true, {kEnd, key::kUp, kSpace}, 3},
      {"no wrap above the first", true, {kHome, key::kUp, key::kEnter}, 1},
      {"Enter on no box, then a hot key", true, {key::kEnter, MakeKey(3, '2')}, 2},
      {"off: only the hot key", false, {kDown, key::kEnter, kDown, kSpace, MakeKey(4, '3')}, 3},
  };
  for (const auto& c : cases) {
    assist::SetOn(c.on);
    Keys(c.keys);
    EXPECT_EQ(RunMenu("123Q", 4), c.result) << c.name;
  }
}

// Keys typed all at once while the board keeps them: each is taken, in the order typed.
TEST_F(AssistKeys, KeysTypedAtOnceAreEachTakenInTheOrderTyped) {
  const auto kA = MakeKey(0x1E, 'a');
  const struct {
    const char* name;
    std::vector<platform::keyboard::KeyWord> keys;
    bool dropped_first;  // the keys typed are dropped before the pick begins
    int slot;
  } cases[] = {
      {"moves and Enter", {kRight, kRight, kDown, key::kEnter}, false, 18},
      {"a letter among them, discarded in its turn", {kRight, kA, kRight, kDown, kSpace}, false, 18},
      {"Escape after the moves", {kRight, kDown, key::kEscape, key::kEnter}, false, 0},
      {"Enter after Escape", {key::kEscape, kRight, key::kEnter}, false, 0},
      {"dropped: the hand stays, the Enter typed later picks there", {kRight, kRight, key::kEnter}, true, 9},
  };
  assist::SetOn(true);
  for (const auto& c : cases) {
    SetMousePosition(144, 134);
    assist::KeepKeys(assist::Keys::kBoard);
    for (const auto k : c.keys) Press(k);
    if (c.dropped_first) {
      assist::DropKept();
      At(platform::Now() + 500 * kMs, [] { Press(key::kEnter); });
    }
    EXPECT_EQ(PickCard(28), c.slot) << c.name;
    assist::DropKept();
  }
}

// The show time keeps the moves out of its pause; Enter still ends it.
TEST_F(AssistKeys, MovesTypedInTheShowTimeDoNotEndItAndWaitForThePick) {
  assist::SetOn(true);
  // Enter first: the pause's steps grow with each pass, and the next pause of
  // the same length starts from the grown step.
  for (const bool enter : {true, false}) {
    SetMousePosition(144, 134);
    assist::KeepKeys(assist::Keys::kMoves);
    const platform::Micros start = platform::Now();
    At(start + 100 * kMs, [enter] {
      Press(kRight);
      Press(kDown);
      if (enter) Press(key::kEnter);
    });
    Pause(200);
    const platform::Micros lasted = platform::Now() - start;
    if (enter) {
      EXPECT_LT(lasted, 400 * kMs) << "Enter ends the show time";
    } else {
      EXPECT_GE(lasted, 2000 * kMs) << "the moves do not";
    }
    assist::KeepKeys(assist::Keys::kBoard);
    if (!enter) At(platform::Now() + 100 * kMs, [] { Press(key::kEnter); });
    EXPECT_EQ(PickCard(28), 17) << "Right then Down from slot 9, then Enter";
    assist::DropKept();
  }
}

// Presses dropped while a button is held: that button counts once it is up and pressed again.
TEST_F(AssistMachine, AButtonHeldWhenThePressesAreDroppedCountsOnlyWhenPressedAgain) {
  assist::SetOn(true);
  mouse33::Call(0);
  TapAt(100, 50);
  mouse33::HostMove(200, 90);
  mouse33::HostButtons(1);
  assist::DropPresses();
  EXPECT_EQ(Read(), (std::vector<int>{0, 200, 90})) << "the tap is gone, the held button reads as up";
  mouse33::HostButtons(0);
  EXPECT_EQ(Read(), (std::vector<int>{0, 200, 90}));
  TapAt(300, 120);
  EXPECT_EQ(Read(), (std::vector<int>{1, 300, 120}));
  EXPECT_EQ(Read(), (std::vector<int>{0, 300, 120}));
}

// A press is kept where it was made, even outside the range set then (a tap on
// a card while the menu's range still holds), and read inside the range of the read.
TEST_F(AssistMachine, AKeptPressIsWhereItWasMadeNotWhereTheRangeThenHeldThePointer) {
  assist::SetOn(true);
  mouse33::Call(0);
  mouse33::Call(7, 112, 527);
  mouse33::Call(8, 104, 245);
  TapAt(56, 51);
  mouse33::Call(7, 24, 620);
  mouse33::Call(8, 19, 330);
  EXPECT_EQ(Read(), (std::vector<int>{1, 56, 51}));
  EXPECT_EQ(Read(), (std::vector<int>{0, 56, 51}));
}

}  // namespace
