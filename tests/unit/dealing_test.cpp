// Tests of dealing: the structure of Permute, the groups a deal lays out, the symmetric copies' pixel mapping, HideAll.
#include "game/dealing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/card_rendering.h"
#include "game_screen_machine.h"
#include "library/library_files.h"
#include "platform/dos_files.h"
#include "platform/graphics_library.h"
#include "platform/machine/clock.h"
#include "platform/machine/power_on.h"
#include "platform/system.h"
#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

namespace fs = std::filesystem;

using program_test::Record;

// No two rows or columns alike, so any turn of it shows.
Record Distinct(int k) {
  Record r;
  for (std::size_t i = 0; i < r.size(); ++i) {
    // The squared row number makes the step from one row to the next uneven. For k = 1, byte 0 is
    // 53, byte 1 is 82 and byte 16, the start of the next row, is 464 + 7 + 53 = 524, kept as 12.
    // Since 53 is odd, two records of this suite differ at each byte position, so a card showing
    // the wrong record cannot pass.
    r[i] = static_cast<std::uint8_t>((i * 29 + (i / 16) * (i / 16) * 7 + static_cast<std::size_t>(k) * 53) & 0xFF);
  }
  return r;
}

// A record holds 32 rows of 16 bytes with the bottom row first, two pixels to a byte and the left
// one in the high half. Column 5 of row 30 from the top is therefore the low half of byte 16 * 1 +
// 2 = 18.
int RecordPixel(const Record& r, int c, int t) {
  const std::uint8_t byte = r[static_cast<std::size_t>(16 * (31 - t) + c / 2)];
  return c % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

int Pixel(int x, int y) { return bgi::getpixel(x, y); }

// The 64x64 image of a slot as seen on the screen, [row from the top][column].
using Image = std::array<std::array<int, 64>, 64>;

// A slot's y is not the top of its image: the 64 rows run from y - 62 to y + 1. For slot 1 at (24,
// 83) that is rows 21 to 84 and columns 24 to 87.
Image ImageAt(int slot) {
  Image im{};
  for (int t = 0; t < 64; ++t) {
    for (int c = 0; c < 64; ++c) im[t][c] = Pixel(SlotX[slot] + c, SlotY[slot] - 62 + t);
  }
  return im;
}

// Halving both indices repeats each record pixel as a 2x2 block, which turns the 32x32 record into
// the 64x64 image on the screen.
Image RecordImage(const Record& r) {
  Image im{};
  for (int t = 0; t < 64; ++t) {
    for (int c = 0; c < 64; ++c) im[t][c] = RecordPixel(r, c / 2, t / 2);
  }
  return im;
}

Image UpsideDown(const Image& a) {
  Image b{};
  for (int t = 0; t < 64; ++t) b[t] = a[63 - t];
  return b;
}

// Applied together with UpsideDown, in either order, this gives the half turn: row t, column c
// then comes from row 63 - t, column 63 - c.
Image LeftRight(const Image& a) {
  Image b{};
  for (int t = 0; t < 64; ++t) {
    for (int c = 0; c < 64; ++c) b[t][c] = a[t][63 - c];
  }
  return b;
}

// Sets the DOS clock, and with it every reseed of the generator.
void StartClockAt(int minute, int second, int hundredths) {
  platform::ResetClock();
  platform::SetClockStart({12, minute, second, hundredths});
}

std::vector<int> Order(int n) {
  std::vector<int> v;
  for (int i = 1; i <= n; ++i) v.push_back(SlotOrder[i]);
  return v;
}

// After sorting, a permutation of 1..size must read 1, 2, 3 and so on. A repeated number shows up
// as a mismatch: {2, 1, 2} sorts to {1, 2, 2}, which fails at the third place.
bool IsPermutation(const std::vector<int>& v) {
  std::vector<int> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (sorted[i] != static_cast<int>(i) + 1) return false;
  }
  return true;
}

// ---- Permute ---------------------------------------------------------------------

struct PermuteCase {
  // count is the length of the permutation and n the number of entries to fill from its powers. In
  // the cases below n is a multiple of count.
  int count, n;
};
std::string CaseName(const PermuteCase& c) { return std::to_string(c.count) + "_to_" + std::to_string(c.n); }

class PermuteTest : public ::testing::TestWithParam<PermuteCase> {};

TEST_P(PermuteTest, EveryBlockIsTheNextPowerOfTheFirstAndTheRestIsCleared) {
  const auto [count, n] = GetParam();
  // Forty clock readings give the generator different seeds, so the structure is checked on more
  // than one permutation. The last, tick 39, is minute 6, second 3, hundredth 73.
  for (int tick = 0; tick < 40; ++tick) {
    StartClockAt(tick / 6, tick % 6, tick * 7 % 100);
    // -1 is neither a slot number nor the 0 of a cleared entry, so an entry that Permute fails to
    // write is caught by one of the checks below.
    std::fill(std::begin(SlotOrder), std::end(SlotOrder), std::int16_t{-1});
    Permute(static_cast<std::int16_t>(count), static_cast<std::int16_t>(n));
    const std::vector<int> p(SlotOrder.begin() + 1, SlotOrder.begin() + 1 + count);
    ASSERT_TRUE(IsPermutation(p)) << "clock " << tick;
    // Block k holds P applied k+1 times.
    std::vector<int> power = p;
    for (int start = count + 1; start <= n; start += count) {
      // Looks each number up in p once more, which raises the power by one. With p = {2, 3, 1} the
      // second block is {3, 1, 2} and the third {1, 2, 3}.
      for (int& e : power) e = p[static_cast<std::size_t>(e - 1)];
      for (int j = 0; j < count && start + j <= n; ++j) {
        ASSERT_EQ(SlotOrder[start + j], power[static_cast<std::size_t>(j)])
            << "entry " << start + j << " clock " << tick;
      }
    }
    for (int i = n + 1; i <= MaxSlots; ++i) EXPECT_EQ(SlotOrder[i], 0) << "entry " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PermuteTest,
                         ::testing::Values(PermuteCase{1, 7}, PermuteCase{2, 14}, PermuteCase{3, 21},
                                           PermuteCase{4, 16}, PermuteCase{4, 28}, PermuteCase{7, 28},
                                           PermuteCase{8, 16}, PermuteCase{14, 28}, PermuteCase{16, 16},
                                           PermuteCase{28, 28}, PermuteCase{5, 5}),
                         test_support::CaseNames());

TEST(PermuteSearch, TheFirstPlaceTriedIsTheOneAfterTheDraw) {
  for (const int count : {2, 3, 7, 16, 28}) {
    for (int tick = 0; tick < 30; ++tick) {
      StartClockAt(1, tick, tick * 3 % 100);
      // The generator as Permute will find it: reseeded from the same clock reading.
      sys::Randomize();
      // The test draws first, from the same seed, to predict the number that Permute will draw. k
      // runs from 1 to count.
      const int k = sys::Random(count) + 1;
      Permute(static_cast<std::int16_t>(count), static_cast<std::int16_t>(count));
      // The number 1 lands one place after the draw, wrapping at the end: for count 7 a draw of 3
      // puts it in place 4 and a draw of 7 in place 1.
      EXPECT_EQ(SlotOrder[k % count + 1], 1) << "count " << count << " draw " << k;
    }
  }
}

// ---- Deals -------------------------------------------------------------------------

class DealingTest : public program_test::GameScreen {
 protected:
  // The records are in place before the base SetUp runs, so keep that order. Record k sits at
  // index k - 1, which is why later lookups subtract 1 from SlotImage.
  void SetUp() override {
    for (int k = 1; k <= kRecords; ++k) {
      records_.push_back(Distinct(k));
    }
    GameScreen::SetUp();
  }

  // Six more than the 28 groups of the largest deal, so even that deal leaves some records out.
  static constexpr int kRecords = 34;
};

std::vector<int> Groups(int n) {
  std::vector<int> v;
  for (int i = 1; i <= n; ++i) v.push_back(SlotGroup[i]);
  return v;
}

TEST_F(DealingTest, TwoSeptupletsInOrderFollowTheirPermutation) {
  const std::vector<int> identity{1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2};
  // The first pair is always 1, 2; each later pair is the next power of the swap. Even powers give
  // 1, 2 and odd ones 2, 1, so the pairs from the second on alternate, starting with 1, 2 for the
  // square.
  const std::vector<int> swapped{1, 2, 1, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2, 1};
  std::set<bool> seen;
  InitBoard(14);
  for (int tick = 0; tick < 12; ++tick) {
    StartClockAt(2, tick, 0);
    DealInOrder(2, 7);
    // Two groups allow only two permutations, so the first entry is enough to tell which one was
    // drawn.
    const bool swaps = SlotOrder[1] == 2;
    seen.insert(swaps);
    EXPECT_EQ(Groups(14), swaps ? swapped : identity) << "clock " << tick;
  }
  EXPECT_EQ(seen.size(), 2u) << "both permutations of two groups should turn up";
}

TEST_F(DealingTest, EightPairsInOrderHoldTheGroupsThenTheirSquare) {
  InitBoard(16);
  for (int tick = 0; tick < 6; ++tick) {
    StartClockAt(3, tick, 50);
    DealInOrder(8, 2);
    const std::vector<int> p(SlotOrder.begin() + 1, SlotOrder.begin() + 9);
    for (int j = 1; j <= 8; ++j) {
      EXPECT_EQ(SlotGroup[j], j);
      // The second half is p applied twice. If p sends 1 to 3 and 3 to 5, then slot 9 belongs to
      // group 5.
      EXPECT_EQ(SlotGroup[8 + j], p[static_cast<std::size_t>(p[static_cast<std::size_t>(j - 1)] - 1)]);
    }
  }
}

// groups times size must be a card count that InitBoard accepts, here 14, 16, 21 or 28.
struct DealCase {
  int groups, size;
  bool shuffle;
};
// The suffix keeps names unique where the same sizes are dealt both ways, as with 8x2 and 28x1.
std::string CaseName(const DealCase& c) {
  return std::to_string(c.groups) + "x" + std::to_string(c.size) + (c.shuffle ? "_shuffled" : "_in_order");
}

class DealLayoutTest : public DealingTest, public ::testing::WithParamInterface<DealCase> {};

TEST_P(DealLayoutTest, EveryGroupOwnsItsSizeOfSlotsWithItsOwnImageDrawnAndSaved) {
  const auto [groups, size, shuffle] = GetParam();
  const int n = groups * size;
  InitBoard(static_cast<std::int16_t>(n));
  for (int tick = 0; tick < 3; ++tick) {
    StartClockAt(4, tick * 17, tick);
    // Whitens the screen between rounds, so that a card left from the previous deal cannot pass
    // for a newly drawn one.
    ClearInner(1, 1);
    Deal(static_cast<std::int16_t>(groups), static_cast<std::int16_t>(size), shuffle);
    std::vector<int> members(static_cast<std::size_t>(groups) + 1, 0);
    // 0 means that no slot of the group has been seen yet, which works because image numbers start
    // at 1. The group's first slot sets the image that its other slots must match.
    std::vector<int> image_of(static_cast<std::size_t>(groups) + 1, 0);
    for (int i = 1; i <= n; ++i) {
      const int g = SlotGroup[i];
      ASSERT_GE(g, 1);
      ASSERT_LE(g, groups);
      ASSERT_GE(SlotImage[i], 1);
      ASSERT_LE(SlotImage[i], kRecords);
      ++members[static_cast<std::size_t>(g)];
      if (image_of[static_cast<std::size_t>(g)] == 0) image_of[static_cast<std::size_t>(g)] = SlotImage[i];
      EXPECT_EQ(SlotImage[i], image_of[static_cast<std::size_t>(g)]) << "slot " << i;
    }
    for (int g = 1; g <= groups; ++g) EXPECT_EQ(members[static_cast<std::size_t>(g)], size) << "group " << g;
    // Entry 0 belongs to no group and is skipped. The set drops duplicates, so its size equals
    // groups only if no two groups share an image.
    const std::set<int> images(image_of.begin() + 1, image_of.end());
    EXPECT_EQ(images.size(), static_cast<std::size_t>(groups)) << "images of different groups must differ";
    if (!shuffle) {
      for (int j = 1; j <= groups; ++j) EXPECT_EQ(SlotGroup[j], j);
    }
    // Each card on the screen is its record, and its saved picture is what the screen shows.
    for (int i = 1; i <= n; ++i) {
      ASSERT_EQ(ImageAt(i), RecordImage(records_[static_cast<std::size_t>(SlotImage[i] - 1)])) << "slot " << i;
      bgi::ImageBuffer now;
      // The saved area is 68 by 68 pixels: the image, the frame around it and the part of the
      // shadow within it.
      bgi::getimage(SlotX[i] - 1, SlotY[i] - 64, SlotX[i] + 66, SlotY[i] + 3, now);
      ASSERT_EQ(CardPicture[i], now) << "slot " << i;
    }
  }
}

// The nine game variants and the title board.
INSTANTIATE_TEST_SUITE_P(Variants, DealLayoutTest,
                         ::testing::Values(DealCase{8, 2, true}, DealCase{8, 2, false}, DealCase{14, 2, true},
                                           DealCase{4, 4, true}, DealCase{7, 4, true}, DealCase{2, 7, false},
                                           DealCase{3, 7, true}, DealCase{4, 7, false}, DealCase{28, 1, false},
                                           DealCase{28, 1, true}),
                         test_support::CaseNames());

TEST_F(DealingTest, TheTitleBoardHas28DifferentImagesAndNoCopies) {
  DealInOrder(28, 1);
  std::set<int> images;
  for (int i = 1; i <= 28; ++i) {
    EXPECT_EQ(SlotGroup[i], i);
    images.insert(SlotImage[i]);
  }
  EXPECT_EQ(images.size(), 28u);
  EXPECT_TRUE(IsPermutation(Order(28)));
}

TEST_F(DealingTest, PictureBuffersAreAllocatedOnceAndReused) {
  DealShuffled(14, 2);
  std::array<const std::uint8_t*, 29> where{};
  for (int i = 1; i <= 28; ++i) {
    where[static_cast<std::size_t>(i)] = CardPicture[i].data();
    const int x = SlotX[i];
    const int y = SlotY[i];
    // The buffer is sized to y + 4 although pictures are saved only to y + 3, so it has room for
    // one row more than a saved picture uses.
    EXPECT_EQ(CardPicture[i].capacity(), bgi::imagesize(x - 1, y - 64, x + 66, y + 4)) << "slot " << i;
  }
  StartClockAt(7, 7, 7);
  InitBoard(16);
  DealShuffled(4, 4);
  InitBoard(28);
  DealInOrder(28, 1);
  // The first deal filled all 28 slots, so each buffer's address is known. A smaller board
  // followed by a full one must leave the addresses unchanged.
  for (int i = 1; i <= 28; ++i) EXPECT_EQ(CardPicture[i].data(), where[static_cast<std::size_t>(i)]) << "slot " << i;
}

TEST_F(DealingTest, ADealNeedsAsManyImagesAsGroups) {
  // One image short: nothing is dealt rather than searching for ever.
  ImageCount = 27;
  // Image numbers start at 1, so a slot still at 0 afterwards was not dealt.
  for (int i = 1; i <= 28; ++i) SlotImage[i] = 0;
  DealInOrder(28, 1);
  for (int i = 1; i <= 28; ++i) EXPECT_EQ(SlotImage[i], 0);
}

// ---- Symmetric copies ---------------------------------------------------------------

enum class Copy { kFlip, kMirror, kRotate };

struct CopyCase {
  Copy copy;
  const char* name;
};

class SymmetricCopyTest : public DealingTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(SymmetricCopyTest, TurnsTheSourceImageIntoTheDestinationOnly) {
  const int src = 3;
  const int dst = 18;
  // Two different records, so a copy that did nothing would leave the wrong image in the
  // destination.
  DrawIconAtSlot(5, src);
  DrawIconAtSlot(6, dst);
  const int dx = SlotX[dst];
  const int dy = SlotY[dst];
  // No deal runs in this test, so it gives the destination its picture buffer itself, at the size
  // a deal allocates.
  CardPicture[dst].resize(bgi::imagesize(dx - 1, dy - 64, dx + 66, dy + 4));
  bgi::ImageBuffer before;
  bgi::getimage(dx - 4, dy - 67, dx + 70, dy + 6, before);
  const Image source = ImageAt(src);

  Image want{};
  switch (GetParam().copy) {
    case Copy::kFlip:
      FlipCopy(src, dst);
      want = UpsideDown(source);
      break;
    case Copy::kMirror:
      MirrorCopy(src, dst);
      want = LeftRight(source);
      break;
    case Copy::kRotate:
      RotateCopy(src, dst);
      want = UpsideDown(LeftRight(source));
      break;
  }
  EXPECT_EQ(ImageAt(dst), want);
  EXPECT_EQ(ImageAt(src), source);
  // The copy leaves the current card position at the source, not at the card it has just drawn.
  EXPECT_EQ(CardX, SlotX[src]);
  EXPECT_EQ(CardY, SlotY[src]);
  // Frame, shadow and surroundings of the destination stay as they were.
  for (int y = dy - 67; y <= dy + 6; ++y) {
    for (int x = dx - 4; x <= dx + 70; ++x) {
      const bool image = x >= dx && x <= dx + 63 && y >= dy - 62 && y <= dy + 1;
      if (image) continue;
      bgi::ImageBuffer one;
      bgi::getimage(x, y, x, y, one);
      const int col = x - (dx - 4);
      const std::size_t strip = 10;  // (75 + 7) / 8 bytes per plane row
      // After 4 leading bytes, before stores each row as four planes of 10 bytes, 40 in all. The
      // pixel at (dx - 1, dy - 64) is column 3 of row 3: its plane p is in byte 4 + 120 + 10 * p
      // under mask 0x10, and supplies bit p of the colour.
      const std::size_t row = static_cast<std::size_t>(y - (dy - 67)) * 4 * strip;
      int old = 0;
      for (std::size_t p = 0; p < 4; ++p) {
        if (before[4 + row + p * strip + static_cast<std::size_t>(col / 8)] & (0x80 >> (col % 8))) old |= 1 << p;
      }
      ASSERT_EQ(Pixel(x, y), old) << x - dx << ", " << y - dy;
    }
  }
  bgi::ImageBuffer now;
  // The copy must also refresh the saved picture, or turning the card face up later would show the
  // old image.
  bgi::getimage(dx - 1, dy - 64, dx + 66, dy + 3, now);
  EXPECT_EQ(CardPicture[dst], now);
}

INSTANTIATE_TEST_SUITE_P(Copies, SymmetricCopyTest,
                         ::testing::Values(CopyCase{Copy::kFlip, "flip"}, CopyCase{Copy::kMirror, "mirror"},
                                           CopyCase{Copy::kRotate, "rotate"}),
                         test_support::CaseNames());

struct SymmetryCase {
  int groups, size;
  bool shuffle;
};
std::string CaseName(const SymmetryCase& c) { return std::to_string(c.groups) + "x" + std::to_string(c.size); }

class MakeSymmetricTest : public DealingTest, public ::testing::WithParamInterface<SymmetryCase> {};

TEST_P(MakeSymmetricTest, LaterMembersBecomeFlipMirrorAndHalfTurnOfTheFirst) {
  const auto [groups, size, shuffle] = GetParam();
  const int n = groups * size;
  InitBoard(static_cast<std::int16_t>(n));
  Deal(static_cast<std::int16_t>(groups), static_cast<std::int16_t>(size), shuffle);
  const std::vector<int> groups_before = Groups(n);
  MakeSymmetric(static_cast<std::int16_t>(n));
  EXPECT_EQ(Groups(n), groups_before);
  for (int g = 1; g <= groups; ++g) {
    std::vector<int> members;
    for (int i = 1; i <= n; ++i) {
      if (SlotGroup[i] == g) members.push_back(i);
    }
    // Built from the record rather than read from the screen, so a first member that was itself
    // turned by mistake is noticed.
    const Image first = RecordImage(records_[static_cast<std::size_t>(SlotImage[members[0]] - 1)]);
    const Image turned[] = {first, UpsideDown(first), LeftRight(first), UpsideDown(LeftRight(first))};
    for (std::size_t m = 0; m < members.size(); ++m) {
      // Only the second to fourth members are turned. In groups of seven, members five to seven
      // keep the first image; in pairs only the upside-down copy occurs.
      const Image& want = m < 4 ? turned[m] : first;
      EXPECT_EQ(ImageAt(members[m]), want) << "group " << g << " member " << m + 1 << " (slot " << members[m] << ")";
      bgi::ImageBuffer now;
      const int i = members[m];
      bgi::getimage(SlotX[i] - 1, SlotY[i] - 64, SlotX[i] + 66, SlotY[i] + 3, now);
      EXPECT_EQ(CardPicture[i], now) << "slot " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Groups, MakeSymmetricTest,
                         ::testing::Values(SymmetryCase{8, 2, false}, SymmetryCase{4, 4, true},
                                           SymmetryCase{2, 7, false}),
                         test_support::CaseNames());

// ---- Turning all cards down -----------------------------------------------------------

TEST_F(DealingTest, HideAllTurnsEachOfTheNCardsDownAndNoOther) {
  // A card back of one colour, so that a card turned down is plain to see.
  bgi::setfillstyle(1, 12);
  // Slot 28 serves as a drawing area for the plain back, which is saved as picture 0, the one
  // shown for cards turned down.
  bgi::bar(SlotX[28] - 1, SlotY[28] - 64, SlotX[28] + 66, SlotY[28] + 3);
  bgi::getimage(SlotX[28] - 1, SlotY[28] - 64, SlotX[28] + 66, SlotY[28] + 3, CardPicture[0]);
  ClearInner(1, 1);
  InitBoard(14);
  DealInOrder(2, 7);
  const platform::Micros start = platform::Now();
  HideAll(14);
  // The deal left only the numbers 1 and 2 in SlotOrder, so a permutation of 1..14 shows that
  // HideAll drew an order of its own, with each slot in it once.
  EXPECT_TRUE(IsPermutation(Order(14)));
  for (int i = 1; i <= 14; ++i) {
    for (const auto& row : ImageAt(i)) {
      for (const int c : row) ASSERT_EQ(c, 12) << "slot " << i;
    }
    EXPECT_EQ(Pixel(SlotX[i] - 1, SlotY[i]), 8) << "frame of slot " << i;
  }
  // The two lower rows of the 28-card layout were not dealt: still white.
  InitBoard(28);
  // The 14-card board covers just the upper two rows, slots 1 to 14. The probe 30 right and 30 up
  // from a slot's position falls near the middle of its card.
  for (int i = 15; i <= 28; ++i) EXPECT_EQ(Pixel(SlotX[i] + 30, SlotY[i] - 30), 15) << "slot " << i;
  // One card at a time: a pause of 6/100 s after each.
  EXPECT_GE(platform::Now() - start, 14 * 60000);
}

}  // namespace
