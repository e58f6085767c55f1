// Tests of the board model: the four slot layouts, kept entries, the current card position, bad counts.
#include <gtest/gtest.h>

#include <vector>

#include "game/board.h"
#include "support/named_cases.h"
#include "toolkit_machine.h"

namespace {

using test_support::PrintTo;

// Expected layout for one board size. The sizes of rows and columns must multiply to count, which
// the test checks through the final value of slot.
struct LayoutCase {
  std::int16_t count;
  std::vector<int> rows;
  std::vector<int> columns;
};
std::string CaseName(const LayoutCase& c) { return std::to_string(c.count) + "Cards"; }

class BoardTest : public program_test::Machine, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(BoardTest, SlotsRowByRow) {
  const LayoutCase& c = GetParam();
  // No layout uses -1 as a coordinate, so an entry that InitBoard leaves alone can be told from
  // one it wrote.
  SlotX.fill(-1);
  SlotY.fill(-1);
  InitBoard(c.count);
  int slot = 1;
  // Slots count from 1 along a row before moving down: with 16 cards in four columns, slot 5 opens
  // the second row at (24, 166).
  for (const int y : c.rows) {
    for (const int x : c.columns) {
      EXPECT_EQ(SlotX[static_cast<std::size_t>(slot)], x) << "slot " << slot;
      EXPECT_EQ(SlotY[static_cast<std::size_t>(slot)], y) << "slot " << slot;
      ++slot;
    }
  }
  EXPECT_EQ(slot - 1, c.count);
  for (std::size_t i = static_cast<std::size_t>(c.count) + 1; i <= MaxSlots; ++i) {
    EXPECT_EQ(SlotX[i], -1) << "slot " << i << " is not touched";
  }
  EXPECT_EQ(SlotX[0], -1);
  EXPECT_EQ(CardX, 24);
  EXPECT_EQ(CardY, 83);
}

const std::vector<int> kSevenColumns = {24, 112, 200, 288, 376, 464, 552};

INSTANTIATE_TEST_SUITE_P(Layouts, BoardTest,
                         ::testing::Values(LayoutCase{28, {83, 166, 249, 332}, kSevenColumns},
                                           LayoutCase{21, {83, 166, 249}, kSevenColumns},
                                           LayoutCase{14, {83, 166}, kSevenColumns},
                                           LayoutCase{16, {83, 166, 249, 332}, {24, 112, 200, 288}}),
                         test_support::CaseNames());

class BoardSequenceTest : public program_test::Machine {};

TEST_F(BoardSequenceTest, ASmallerBoardKeepsTheLargerOnesEntries) {
  InitBoard(28);
  InitBoard(14);
  // The 14-card board writes slots 1 to 14 only, so slot 15 still opens the third row of the
  // 28-card board.
  EXPECT_EQ(SlotX[15], 24);
  EXPECT_EQ(SlotY[15], 249);
  EXPECT_EQ(SlotX[28], 552);
  EXPECT_EQ(SlotY[28], 332);
  InitBoard(16);
  EXPECT_EQ(SlotX[5], 24);
  EXPECT_EQ(SlotY[5], 166);
  EXPECT_EQ(SlotX[16], 288);
  EXPECT_EQ(SlotY[16], 332);
  // 17 - 1 = 2 * 7 + 2, so in seven columns slot 17 is the third place of the third row: (200,
  // 249).
  EXPECT_EQ(SlotX[17], 200) << "left from the 28-card board";
  EXPECT_EQ(SlotY[17], 249);
}

struct BadCount {
  const char* name;
  std::int16_t count;
};

class BadBoardTest : public program_test::Machine, public ::testing::WithParamInterface<BadCount> {};

TEST_P(BadBoardTest, OtherCountsAreReportedAndEndTheProgram) {
  InitBoard(28);
  std::string row;
  // Registered before the failing call, because the message can only be read while the program
  // waits; Enter then lets it end.
  OnIdle([&] {
    row = RowText(13);
    Press(program_test::key::kEnter);
  });
  const std::int16_t count = GetParam().count;
  EXPECT_EQ(StatusOf([count] { InitBoard(count); }), 1) << "a failure";
  // The 14 characters are centred: column 40 - 14 / 2 = 33 counted from 1 is index 32 in row.
  EXPECT_EQ(row.substr(32, 14), "Pb. INIT_TVNY)");
  EXPECT_EQ(SlotX[1], 24);
  EXPECT_EQ(SlotX[28], 552);
}

INSTANTIATE_TEST_SUITE_P(Counts, BadBoardTest,
                         ::testing::Values(BadCount{"NoCards", 0}, BadCount{"OneCard", 1}, BadCount{"OddCount", 15},
                                           BadCount{"TwentyCards", 20}, BadCount{"OneAboveTheMost", 29},
                                           BadCount{"Negative", -28}),
                         test_support::CaseNames());

}  // namespace
