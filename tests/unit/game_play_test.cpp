// Tests of the pick tests of the turn loop: a pick new in its turn, a turn whose cards belong to more than one group.
#include "game/game_play.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/board.h"

namespace {

void SetPicks(const std::vector<std::int16_t>& picks) {
  for (std::size_t k = 0; k < picks.size(); ++k) Picks[k + 1] = picks[k];
}

TEST(PickTests, APickIsNewWhenNoEarlierPickOfTheTurnIsTheSameSlot) {
  const struct {
    std::vector<std::int16_t> picks;
    std::int16_t k;
    bool fresh;
  } cases[] = {
      {{5}, 1, true},          {{5, 5}, 2, false},       {{5, 6}, 2, true},       {{5, 6, 7, 5}, 4, false},
      {{5, 6, 7, 8}, 4, true}, {{5, 6, 6, 8}, 3, false}, {{5, 6, 6, 8}, 4, true},
  };
  for (const auto& c : cases) {
    SetPicks(c.picks);
    EXPECT_EQ(IsNewPick(c.k), c.fresh) << "k " << c.k;
  }
}

TEST(PickTests, AMismatchIsAnEarlierPickOfAnotherGroup) {
  // Slots 1..7 hold groups 1, 1, 1, 2, 2, 3, 0.
  const std::int16_t groups[] = {0, 1, 1, 1, 2, 2, 3, 0};
  for (int s = 1; s <= 7; ++s) SlotGroup[static_cast<std::size_t>(s)] = groups[s];
  const struct {
    std::vector<std::int16_t> picks;
    std::int16_t k;
    bool mismatch;
  } cases[] = {
      {{4}, 1, false},       {{1, 2}, 2, false},       {{1, 4}, 2, true},
      {{1, 2, 3}, 3, false}, {{1, 2, 3, 4}, 4, true},  {{4, 1, 2, 3}, 4, true},
      {{4, 5}, 2, false},    {{1, 2, 4, 5}, 2, false}, {{6, 7}, 2, true},
  };
  for (const auto& c : cases) {
    SetPicks(c.picks);
    EXPECT_EQ(GroupMismatch(c.k), c.mismatch) << "k " << c.k;
  }
}

}  // namespace
