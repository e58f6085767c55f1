// The progress line in a full screen's margin: its parts on lines of their own, broken at blanks, lettered beside the picture at a scale the margin holds.
#include "host/sdl/margin_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/margin_reading.h"
#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

const std::string kLine = "2.2 quadruplets, symmetric - turn 5 - 2 of 4 groups - best 9 turns, 0:41";

struct LinesCase {
  const char* name;
  std::string line;
  int columns;
  std::vector<std::string> lines;
};

class MarginLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(MarginLines, PartsOnLinesOfTheirOwnBrokenAtBlanks) {
  EXPECT_EQ(host::MarginLines(GetParam().line, GetParam().columns), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MarginLines,
    ::testing::Values(
        LinesCase{"Wide", kLine, 28, {"2.2 quadruplets, symmetric", "turn 5", "2 of 4 groups", "best 9 turns, 0:41"}},
        LinesCase{"Narrow",
                  kLine,
                  13,
                  {"2.2", "quadruplets,", "symmetric", "turn 5", "2 of 4 groups", "best 9 turns,", "0:41"}},
        LinesCase{
            "AWordLongerThanALine", "abcdefghijklmnopqrstuvwxyz end", 12, {"abcdefghijkl", "mnopqrstuvwx", "yz end"}},
        LinesCase{"BlanksAndEmptyParts", "  a   b  -  - c ", 12, {"a b", "c"}},
        LinesCase{"Won",
                  "1.1 pairs, identical - won in 12 turns, 1:05 - new best!",
                  20,
                  {"1.1 pairs, identical", "won in 12 turns,", "1:05", "new best!"}},
        LinesCase{"Empty", "", 12, {}}),
    test_support::CaseNames());

struct LayoutCase {
  const char* name;
  int out_w, out_h;
  host::Rect picture;
  int scale;  // 0: no room
  int columns;
};

class MarginLayout : public ::testing::TestWithParam<LayoutCase> {};

// The letters fill only the margin left of the picture, and read back as the line's lines.
TEST_P(MarginLayout, BesideThePictureAtAScaleTheMarginHolds) {
  const LayoutCase& c = GetParam();
  const host::MarginLayout m = host::LayOutMargin(kLine, c.out_w, c.out_h, c.picture);
  if (c.scale == 0) {
    EXPECT_EQ(m.area.w, 0);
    EXPECT_TRUE(m.lines.empty());
    return;
  }
  EXPECT_EQ(m.scale, c.scale);
  EXPECT_EQ(m.columns, c.columns);
  ASSERT_EQ(m.area.x, 0);
  ASSERT_EQ(m.area.w, c.picture.x) << "never over the picture";
  ASSERT_EQ(m.area.h, c.out_h);
  EXPECT_EQ(m.lines, host::MarginLines(kLine, c.columns));
  const std::vector<std::uint32_t> rgb = host::DrawMargin(m);
  ASSERT_EQ(rgb.size(), static_cast<std::size_t>(m.area.w) * static_cast<std::size_t>(m.area.h));
  const auto at = [&](int x, int y) {
    return x < m.area.w
               ? rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(m.area.w) + static_cast<std::size_t>(x)]
               : 0u;
  };
  EXPECT_EQ(test_support::ReadMargin(at, c.picture.x, c.picture.y, c.out_h), m.lines);
}

INSTANTIATE_TEST_SUITE_P(Screens, MarginLayout,
                         ::testing::Values(
                             // 16:9 at 1080 lines: the 4:3 picture leaves 240 pixels each side.
                             LayoutCase{"FullHd", 1920, 1080, {240, 0, 1440, 1080}, 2, 13},
                             LayoutCase{"Ultrawide", 2560, 1080, {560, 0, 1440, 1080}, 2, 33},
                             LayoutCase{"FourK", 3840, 2160, {480, 0, 2880, 2160}, 4, 13},
                             LayoutCase{"Laptop", 1366, 768, {171, 0, 1024, 768}, 1, 19},
                             // A picture lower than the screen: the lines start beside its top.
                             LayoutCase{"LowerPicture", 1920, 1200, {240, 60, 1440, 1080}, 2, 13},
                             LayoutCase{"NoMarginAtFourThree", 1600, 1200, {0, 0, 1600, 1200}, 0, 0},
                             LayoutCase{"TooNarrow", 1500, 1080, {30, 0, 1440, 1080}, 0, 0}),
                         test_support::CaseNames());

// A margin that holds only some of the lines shows the first ones; a
// player's name in UTF-8 is lettered in code page 437.
TEST(MarginLine, ShortMarginsAndNames) {
  const host::MarginLayout m = host::LayOutMargin(kLine, 1920, 50, {240, 0, 1440, 50});
  EXPECT_EQ(m.lines, std::vector<std::string>({"2.2 quadruplets, symmetric"}));
  const host::MarginLayout named = host::LayOutMargin("Zoé's turn - Ωμέγα", 1920, 1080, {240, 0, 1440, 1080});
  // Ω and α are in code page 437, the Greek small letters between them not.
  EXPECT_EQ(named.lines, std::vector<std::string>({"Zo\x82's turn", "\xEA???\xE0"}));
}

}  // namespace
