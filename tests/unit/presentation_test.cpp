// The picture a window or page shows: full-screen colour changes at most one a second in calm, every one in period; drawing never held back.
#include "host/common/presentation.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/machine/power_on.h"
#include "platform/machine/video_state.h"
#include "platform/video_bios.h"
#include "support/named_cases.h"
#include "support/palette_register.h"

namespace {

using test_support::PrintTo;

using host::Flashing;
using host::Presentation;
using host::WallMicros;

constexpr WallMicros kFrameUs = 16667;

void SetUpCgaPicture() {
  platform::ResetClock();
  bios::SetMode(4);
  platform::VideoState& v = platform::Video();
  // Left half colour 0 (the background), right half colour 3.
  for (int y = 0; y < 200; ++y) {
    for (int b = 40; b < 80; ++b) {
      v.b800[static_cast<std::size_t>((y & 1) * 8192 + (y >> 1) * 80 + b)] = 0xFF;
    }
  }
}

// A few pixels of colour 1 in the top left corner: ordinary drawing.
void DrawSmall(int n) { platform::Video().b800[static_cast<std::size_t>(n % 4)] = 0x55; }

bool SamePicture(const platform::Frame& a, const platform::Frame& b) { return a.rgb == b.rgb; }

// The machine's picture as the display shows it now, drawn whole.
platform::Frame MachinePicture() {
  platform::Frame f;
  platform::RenderFrame(f, true);
  return f;
}

struct CycleSeen {
  int shown_flashes = 0;
  int most_in_a_second = 0;
  WallMicros shortest_gap = std::numeric_limits<WallMicros>::max();  // between two flashes shown
};

// Frames at the display's rate for seconds, the background colour changing
// every frame, as the start picture's colour cycle does; the clock is the
// test's, one frame a step.
CycleSeen CycleColours(Presentation& p, double seconds, WallMicros first_flash = 0) {
  CycleSeen run;
  std::deque<WallMicros> flashes{first_flash};
  platform::Frame before = p.shown;
  for (WallMicros wall = kFrameUs; wall < static_cast<WallMicros>(seconds * 1e6); wall += kFrameUs) {
    bios::SetCgaColour(0, static_cast<std::uint8_t>((wall / kFrameUs) % 16));
    const host::ShownChange change = host::TakePicture(p, true, wall);
    if (!change.Empty() && host::IsFlash(before, p.shown, {0, p.shown.height})) {
      ++run.shown_flashes;
      run.shortest_gap = std::min(run.shortest_gap, wall - flashes.back());
      flashes.push_back(wall);
      while (flashes.front() <= wall - 1000000) flashes.pop_front();
      run.most_in_a_second = std::max(run.most_in_a_second, static_cast<int>(flashes.size()));
    }
    before = p.shown;
  }
  return run;
}

TEST(Presentation, CalmShowsNoTwoFlashesWithinASecond) {
  SetUpCgaPicture();
  Presentation p;
  host::TakePicture(p, true, 0);  // the first picture: a flash too
  const CycleSeen run = CycleColours(p, 10.0);
  EXPECT_GE(run.shortest_gap, 1000000);
  EXPECT_EQ(run.most_in_a_second, 1);
  EXPECT_GE(run.shown_flashes, 9) << "the colours still change, once a second";
}

TEST(Presentation, PeriodShowsEveryFrame) {
  SetUpCgaPicture();
  Presentation p;
  p.flashing = Flashing::kPeriod;
  host::TakePicture(p, true, 0);
  const CycleSeen run = CycleColours(p, 2.0);
  EXPECT_GE(run.most_in_a_second, 55);
}

TEST(Presentation, PeriodPaletteChangesAreOnlyRecoloured) {
  SetUpCgaPicture();
  Presentation p;
  p.flashing = Flashing::kPeriod;
  host::TakePicture(p, true, 0);
  bios::SetCgaColour(0, 4);
  const host::ShownChange recolour = host::TakePicture(p, true, kFrameUs);
  EXPECT_TRUE(recolour.recoloured);
  EXPECT_EQ(recolour.rows.bottom - recolour.rows.top, 200);
  DrawSmall(0);
  bios::SetCgaColour(0, 5);
  EXPECT_FALSE(host::TakePicture(p, true, 2 * kFrameUs).recoloured) << "drawn as well";
}

TEST(Presentation, DrawingIsNeverHeldBackAndAWaitingFlashComesWhenDue) {
  SetUpCgaPicture();
  Presentation p;
  host::TakePicture(p, true, 0);  // the first picture: a flash too
  WallMicros wall = host::kFlashGapUs;
  bios::SetCgaColour(0, 2);
  ASSERT_FALSE(host::TakePicture(p, true, wall).Empty()) << "a flash long after the last is shown at once";
  bios::SetCgaColour(0, 3);
  EXPECT_TRUE(host::TakePicture(p, true, wall + kFrameUs).Empty()) << "the next one waits";
  EXPECT_EQ(host::FlashDueAt(p), wall + host::kFlashGapUs);
  wall += kFrameUs;
  // Back to what is shown, then a small drawing: shown at once, flash or no flash waiting.
  bios::SetCgaColour(0, 2);
  DrawSmall(1);
  wall += kFrameUs;
  EXPECT_FALSE(host::TakePicture(p, true, wall).Empty());
  EXPECT_TRUE(SamePicture(p.shown, MachinePicture()));
  EXPECT_FALSE(p.behind);
  // A flash that waits, then nothing more from the program: it is shown when due.
  bios::SetCgaColour(0, 7);
  wall += kFrameUs;
  EXPECT_TRUE(host::TakePicture(p, true, wall).Empty());
  EXPECT_FALSE(SamePicture(p.shown, MachinePicture()));
  EXPECT_TRUE(host::TakePicture(p, true, host::FlashDueAt(p) - 1).Empty());
  EXPECT_FALSE(host::TakePicture(p, true, host::FlashDueAt(p)).Empty());
  EXPECT_TRUE(SamePicture(p.shown, MachinePicture()));
}

// A program's start: a black text screen, then a mode set and its picture,
// then a colour cycle. The back end showed black before: the text screen is
// no flash, so the picture is shown at once; the cycle then waits its
// second, and goes at a change a second.
TEST(Presentation, AStartIsShownAtOnceAndTheCycleAfterItOneASecond) {
  platform::ResetClock();
  bios::SetMode(3);
  Presentation p;
  ASSERT_FALSE(host::TakePicture(p, true, 0).Empty());
  SetUpCgaPicture();
  bios::SetCgaColour(0, 1);
  ASSERT_FALSE(host::TakePicture(p, true, kFrameUs).Empty()) << "the mode set and the picture";
  EXPECT_TRUE(SamePicture(p.shown, MachinePicture()));
  bios::SetCgaColour(0, 2);
  EXPECT_TRUE(host::TakePicture(p, true, 2 * kFrameUs).Empty()) << "the cycle's first change waits";
  EXPECT_EQ(host::FlashDueAt(p), kFrameUs + host::kFlashGapUs);

  const CycleSeen run = CycleColours(p, 6.0, kFrameUs);
  EXPECT_GE(run.shortest_gap, host::kFlashGapUs);
  EXPECT_GE(run.shown_flashes, 5) << "the cycle goes on";
}

// A first picture mostly in colours is a flash, as any other: the next one waits its second.
TEST(Presentation, ALitFirstPictureIsAFlash) {
  SetUpCgaPicture();
  bios::SetCgaColour(0, 1);  // the left half blue too
  Presentation p;
  ASSERT_FALSE(host::TakePicture(p, true, 0).Empty());
  bios::SetCgaColour(0, 2);
  EXPECT_TRUE(host::TakePicture(p, true, kFrameUs).Empty());
  EXPECT_EQ(host::FlashDueAt(p), host::kFlashGapUs);
}

// Bursts of four flashes a frame apart, with quiet spells of several lengths
// between: the first frame of a burst that comes a second or more after the
// last flash shown is shown at once, and the others wait; the last of each
// burst is shown in the end, a second after the one before; no two flashes
// shown are less than a second apart.
TEST(Presentation, BurstsOfFlashesAfterQuietSpells) {
  SetUpCgaPicture();
  Presentation p;
  host::TakePicture(p, true, 0);
  std::vector<WallMicros> flashes{0};
  WallMicros wall = 0;
  int colour = 0;
  struct Spell {
    WallMicros quiet;
    const char* shown;  // x: the frame's flash shown at once, -: it waits
  };
  for (const Spell spell : {Spell{2000000, "x---"}, Spell{200000, "----"}, Spell{500000, "----"},
                            Spell{1000000, "x---"}, Spell{1200000, "x---"}, Spell{100000, "----"},
                            Spell{1300000, "x---"}, Spell{999999, "-x--"}, Spell{950000, "---x"}}) {
    const WallMicros quiet = spell.quiet;
    const WallMicros burst = wall + quiet;
    std::string shown;
    for (int frame = 0; frame < 4; ++frame) {
      wall = burst + frame * kFrameUs;
      colour = (colour + 1) % 16;
      bios::SetCgaColour(0, static_cast<std::uint8_t>(colour));
      if (host::TakePicture(p, true, wall).Empty()) {
        shown += '-';
        continue;
      }
      shown += 'x';
      flashes.push_back(wall);
    }
    EXPECT_EQ(shown, spell.shown) << "after " << quiet;
    if (shown.back() == 'x') {
      EXPECT_FALSE(p.behind) << "nothing waits, after " << quiet;
      continue;
    }
    // The program stops changing; the last of the burst is shown when its turn comes.
    wall = host::FlashDueAt(p);
    EXPECT_EQ(wall, flashes.back() + host::kFlashGapUs) << "after " << quiet;
    ASSERT_TRUE(host::TakePicture(p, true, wall - 1).Empty()) << "shown before its time, after " << quiet;
    ASSERT_FALSE(host::TakePicture(p, true, wall).Empty()) << "after " << quiet;
    EXPECT_TRUE(SamePicture(p.shown, MachinePicture()));
    flashes.push_back(wall);
  }
  for (std::size_t i = 1; i < flashes.size(); ++i) {
    EXPECT_GE(flashes[i] - flashes[i - 1], host::kFlashGapUs) << "two within a second, by " << flashes[i];
  }
}

// A palette change in each mode: a picture whose colour number X covers
// exactly a quarter of the screen, or one pixel more, the rest number Y. Y's
// colour changes (a flash, shown), then X's at once: a flash, which waits,
// only when X covers more than a quarter.
struct RecolourCase {
  const char* name;
  std::uint8_t mode;
  bool one_more;
};

class RecolourShare : public ::testing::TestWithParam<RecolourCase> {};

TEST_P(RecolourShare, CountsThePixelsOfTheColoursThatChange) {
  const RecolourCase& c = GetParam();
  platform::ResetClock();
  bios::SetMode(c.mode);
  platform::VideoState& v = platform::Video();
  const int extra = c.one_more ? 1 : 0;
  std::function<void()> change_y, change_x;
  switch (c.mode) {
    case bios::kCga320x200:  // X: number 0, the background; Y: number 3
      std::fill(v.b800.begin(), v.b800.end(), 0xFF);
      for (int i = 0; i < 16000 + extra; ++i) {
        const int x = i % 320, y = i / 320;
        v.b800[static_cast<std::size_t>((y & 1) * 8192 + (y >> 1) * 80 + x / 4)] &=
            static_cast<std::uint8_t>(~(3 << (6 - 2 * (x % 4))));
      }
      change_y = [&v] { bios::SetCgaColour(1, v.cga_palette == 0 ? 1 : 0); };
      change_x = [&v] {  // the same intensity for numbers 1 to 3
        bios::SetCgaColour(
            0, static_cast<std::uint8_t>((v.cga_background & 0x10) | ((v.cga_background & 0x0F) == 4 ? 5 : 4)));
      };
      break;
    case bios::kVga320x200:  // X: number 1; Y: number 2
      std::fill(v.a000.begin(), v.a000.begin() + 64000, 2);
      std::fill(v.a000.begin(), v.a000.begin() + 16000 + extra, 1);
      change_y = [] { bios::SetDacBlock(2, 1, std::array<std::uint8_t, 3>{63, 0, 0}); };
      change_x = [] { bios::SetDacBlock(1, 1, std::array<std::uint8_t, 3>{0, 63, 0}); };
      break;
    case bios::kEga640x350:  // X: number 1; Y: number 0
      for (int i = 0; i < 56000 + extra; ++i) platform::SetEgaPixel(v, i % 640, i / 640, 1);
      change_y = [] { test_support::SetPaletteRegister(0, 4); };
      change_x = [] { test_support::SetPaletteRegister(1, 2); };
      break;
    default:  // text: X the background number 1 of a quarter of the cells (or of one more), Y number 0
      for (int cell = 0; cell < 2000; ++cell) {
        v.b800[static_cast<std::size_t>(cell * 2)] = ' ';
        v.b800[static_cast<std::size_t>(cell * 2 + 1)] = cell < 500 + extra ? 0x10 : 0x00;
      }
      change_y = [] { test_support::SetPaletteRegister(0, 4); };
      change_x = [] { test_support::SetPaletteRegister(1, 2); };
      break;
  }
  Presentation p;
  host::TakePicture(p, true, 0);
  change_y();
  ASSERT_FALSE(host::TakePicture(p, true, host::kFlashGapUs).Empty()) << "a flash, its own time";
  change_x();
  const platform::Frame before = p.shown;
  EXPECT_EQ(host::TakePicture(p, true, host::kFlashGapUs + kFrameUs).Empty(), c.one_more);
  EXPECT_EQ(host::IsFlash(before, MachinePicture(), {0, before.height}), c.one_more) << "as pixel by pixel";
  if (c.one_more) {
    const host::ShownChange later = host::TakePicture(p, true, host::FlashDueAt(p));
    EXPECT_FALSE(later.Empty());
    EXPECT_TRUE(later.recoloured) << "shown when due, in new colours only";
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, RecolourShare,
                         ::testing::Values(RecolourCase{"CgaQuarter", bios::kCga320x200, false},
                                           RecolourCase{"CgaOneMore", bios::kCga320x200, true},
                                           RecolourCase{"VgaQuarter", bios::kVga320x200, false},
                                           RecolourCase{"VgaOneMore", bios::kVga320x200, true},
                                           RecolourCase{"EgaQuarter", bios::kEga640x350, false},
                                           RecolourCase{"EgaOneMore", bios::kEga640x350, true},
                                           RecolourCase{"TextQuarter", bios::kText80x25, false},
                                           RecolourCase{"TextOneMore", bios::kText80x25, true}),
                         test_support::CaseNames());

// The pixels of each colour number are counted again once the numbers shown change.
TEST(Presentation, ANewDrawingIsCountedAnew) {
  platform::ResetClock();
  bios::SetMode(bios::kCga320x200);
  platform::VideoState& v = platform::Video();
  std::fill(v.b800.begin(), v.b800.end(), 0xFF);  // all number 3
  Presentation p;
  host::TakePicture(p, true, 0);
  bios::SetCgaColour(1, v.cga_palette == 0 ? 1 : 0);
  ASSERT_FALSE(host::TakePicture(p, true, host::kFlashGapUs).Empty());
  std::fill(v.b800.begin(), v.b800.end(), 0x00);  // all the background, number 0
  ASSERT_TRUE(host::TakePicture(p, true, host::kFlashGapUs + kFrameUs).Empty());
  const WallMicros due = host::FlashDueAt(p);
  ASSERT_FALSE(host::TakePicture(p, true, due).Empty());
  bios::SetCgaColour(0,
                     static_cast<std::uint8_t>((v.cga_background & 0x10) | ((v.cga_background & 0x0F) == 4 ? 5 : 4)));
  EXPECT_TRUE(host::TakePicture(p, true, due + kFrameUs).Empty()) << "the background is now the whole screen";
}

// What makes a flash: the share of pixels that change colour, or a new frame size.
struct FlashCase {
  const char* name;
  int changed_pixels;  // of 320 x 200
  bool flash;
};

class FlashShare : public ::testing::TestWithParam<FlashCase> {};

TEST_P(FlashShare, MoreThanAQuarterOfThePixels) {
  platform::Frame a;
  a.width = 320;
  a.height = 200;
  a.rgb.assign(320 * 200, 0);
  platform::Frame b = a;
  for (int i = 0; i < GetParam().changed_pixels; ++i) b.rgb[static_cast<std::size_t>(i * 3 % (320 * 200))] = 0xFFFFFF;
  EXPECT_EQ(host::IsFlash(a, b, {0, 200}), GetParam().flash);
}

INSTANTIATE_TEST_SUITE_P(Shares, FlashShare,
                         ::testing::Values(FlashCase{"None", 0, false}, FlashCase{"AQuarter", 16000, false},
                                           FlashCase{"OneMore", 16001, true}, FlashCase{"All", 64000, true}),
                         test_support::CaseNames());

// A frame of another size (a mode set) against the one shown, in the same
// place of the picture: black to black is no flash, more than a quarter lit
// is one; before any frame the back end shows black.
struct SizeCase {
  const char* name;
  int shown_width, shown_height;  // 0: nothing shown yet
  int lit_rows;                   // of the next frame's 350, from the top, in white
  bool flash;
};

class FlashShareSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FlashShareSize, ComparedWhereTheDisplayShowsBoth) {
  const SizeCase& c = GetParam();
  platform::Frame a;
  a.width = c.shown_width;
  a.height = c.shown_height;
  a.rgb.assign(static_cast<std::size_t>(c.shown_width * c.shown_height), 0);
  platform::Frame b;
  b.width = 640;
  b.height = 350;
  b.rgb.assign(640 * 350, 0);
  std::fill_n(b.rgb.begin(), c.lit_rows * 640, 0xFFFFFFu);
  EXPECT_EQ(host::IsFlash(a, b, {0, 350}), c.flash);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FlashShareSize,
    ::testing::Values(SizeCase{"BlackToBlack", 320, 200, 0, false}, SizeCase{"AQuarterLit", 320, 200, 87, false},
                      SizeCase{"MoreThanAQuarterLit", 320, 200, 88, true}, SizeCase{"AllLit", 640, 400, 350, true},
                      SizeCase{"FirstFrameBlack", 0, 0, 0, false}, SizeCase{"FirstFrameLit", 0, 0, 350, true}),
    test_support::CaseNames());

// A lit picture of another size to black: a flash too.
TEST(FlashShareSizes, LitToBlack) {
  platform::Frame a;
  a.width = 320;
  a.height = 200;
  a.rgb.assign(320 * 200, 0xFFFFFFu);
  platform::Frame b;
  b.width = 640;
  b.height = 400;
  b.rgb.assign(640 * 400, 0);
  EXPECT_TRUE(host::IsFlash(a, b, {0, 400}));
}

}  // namespace
