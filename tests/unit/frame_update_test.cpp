// The kept frame against the monitor's full drawing in every mode: after writes anywhere, palette changes, cursor moves and blinking.
#include "platform/machine/frame_update.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>

#include "platform/machine/clock.h"
#include "platform/machine/display.h"
#include "platform/machine/power_on.h"
#include "platform/machine/video_state.h"
#include "platform/video_bios.h"
#include "support/named_cases.h"
#include "support/palette_register.h"

namespace {

using test_support::PrintTo;

using platform::FrameKeeper;
using platform::RowSpan;

// Checks that a frame kept up to date piece by piece equals one drawn in full. The tests change
// video memory, palette or cursor, call UpdateFrame on a FrameKeeper, and compare its frame with
// what RenderFrame draws from the same state. UpdateFrame also returns the span of rows it
// touched, which must cover the changed lines. The keeper remembers the last update, so a test
// first updates once to set a baseline, and each later span is relative to the update before it.
// The parameterised tests run in four modes; rows are compared singly in graphics and as 16-line
// character rows in text.
struct ModeCase {
  std::uint8_t mode;
  int unit;  // frame lines per compared row
};
// The mode appears in decimal: 0x13 becomes Mode19.
std::string CaseName(const ModeCase& c) { return "Mode" + std::to_string(c.mode); }

class FrameUpdateTest : public ::testing::TestWithParam<ModeCase> {
 protected:
  void SetUp() override {
    platform::ResetClock();
    bios::SetMode(GetParam().mode);
  }

  // Random bytes where the mode's picture lives.
  void Scribble(int count) {
    platform::VideoState& v = platform::Video();
    for (int i = 0; i < count; ++i) {
      const auto byte = static_cast<std::uint8_t>(random_());
      // The ranges are 80 bytes by 350 lines in each of four planes, one byte per pixel at 320 by
      // 200, the 16 KB of mode 4, and 80 by 25 cells of two bytes in text. Mode 4 shows only 16000
      // of its 16384 bytes, so a write there may change no pixel.
      switch (v.mode) {
        case 0x10: v.planes[random_() % 4][random_() % (80 * 350)] = byte; break;
        case 0x13: v.a000[random_() % (320 * 200)] = byte; break;
        case 4: v.b800[random_() % 0x4000] = byte; break;
        default: v.b800[random_() % 4000] = byte; break;
      }
    }
  }

  // An ASSERT that fails here leaves only this helper; the calling test goes on.
  static void ExpectSameAsMonitor(const FrameKeeper& k, bool blink_on, const std::string& when) {
    platform::Frame full;
    platform::RenderFrame(full, blink_on);
    ASSERT_EQ(k.frame.width, full.width) << when;
    ASSERT_EQ(k.frame.height, full.height) << when;
    ASSERT_TRUE(k.frame.rgb == full.rgb) << when;
    // The colour numbers and the palette give the same picture.
    ASSERT_EQ(k.frame.indices.size(), k.frame.rgb.size()) << when;
    for (std::size_t i = 0; i < k.frame.rgb.size(); ++i) {
      ASSERT_EQ(k.frame.palette[k.frame.indices[i]], k.frame.rgb[i]) << when << " pixel " << i;
    }
  }

  // A fixed seed, and a new fixture for each test, so a failing round comes back the same on the
  // next run.
  std::mt19937 random_{4711};
};

TEST_P(FrameUpdateTest, KeepsTheMonitorsPictureAndReportsOnlyChangedRows) {
  FrameKeeper k;
  Scribble(5000);
  // A new keeper has no earlier picture to compare with, so its first span must be the whole
  // frame.
  const RowSpan first = platform::UpdateFrame(k);
  ExpectSameAsMonitor(k, true, "first frame");
  EXPECT_EQ(first.top, 0);
  EXPECT_EQ(first.bottom, k.frame.height);

  EXPECT_TRUE(platform::UpdateFrame(k).Empty()) << "nothing changed";

  for (int round = 0; round < 40; ++round) {
    // Zero to four writes, so rounds 0, 5, 10 and so on also cover an update with nothing written.
    Scribble(round % 5);
    // Copied first, because UpdateFrame changes k.frame in place.
    platform::Frame before = k.frame;
    const RowSpan span = platform::UpdateFrame(k);
    ExpectSameAsMonitor(k, true, "round " + std::to_string(round));
    // Every line outside the span is as it was; the span is whole compared rows.
    for (int y = 0; y < k.frame.height; ++y) {
      if (y < span.top || y >= span.bottom) {
        for (int x = 0; x < k.frame.width; ++x) {
          const auto i = static_cast<std::size_t>(y * k.frame.width + x);
          ASSERT_EQ(k.frame.rgb[i], before.rgb[i]) << "round " << round << " line " << y;
        }
      }
    }
    // In text mode both ends must fall on a character row, such as 80 and 336; in graphics the
    // unit is 1 and this holds for any span.
    EXPECT_EQ(span.top % GetParam().unit, 0);
    EXPECT_EQ(span.bottom % GetParam().unit, 0);
  }
}

TEST_P(FrameUpdateTest, PaletteChangesRecolourTheWholePicture) {
  FrameKeeper k;
  Scribble(5000);
  platform::UpdateFrame(k);
  switch (GetParam().mode) {
    case 0x13: {
      // Two palette entries of three components each, from 0 to 63: entry 7 becomes (63, 0, 0) and
      // entry 8 (0, 63, 10).
      const std::uint8_t rgb[6] = {63, 0, 0, 0, 63, 10};
      bios::SetDacBlock(7, 2, rgb);
      break;
    }
    case 4: bios::SetCgaColour(0, 0x12); break;  // background colour 2, bright
    default: test_support::SetPaletteRegister(1, 36); break;
  }
  // Seen without converting (graphics modes), with the palette that converting gives.
  std::array<std::uint32_t, 256> palette{};
  // Asked before UpdateFrame, which takes in the change: the same question after it must give
  // false. Text mode is expected to answer false even though only a colour changed.
  const bool only_colours = platform::OnlyColoursChanged(k, palette);
  EXPECT_EQ(only_colours, GetParam().mode != 3);
  const RowSpan span = platform::UpdateFrame(k);
  if (only_colours) {
    EXPECT_EQ(palette, k.frame.palette);
  }
  EXPECT_FALSE(platform::OnlyColoursChanged(k, palette)) << "nothing changed since";
  ExpectSameAsMonitor(k, true, "after the palette change");
  // The span is the whole picture since any pixel may have a new colour, while drawn stays empty
  // because no colour number changed.
  EXPECT_EQ(span.top, 0);
  EXPECT_EQ(span.bottom, k.frame.height);
  EXPECT_TRUE(k.recoloured);
  EXPECT_TRUE(k.drawn.Empty()) << "only the colours changed";

  // A palette change and a drawing at once: the drawn rows are told apart.
  bios::SetMode(GetParam().mode);
  // Takes in the mode change, so that the next update sees only the single write and the palette
  // change.
  platform::UpdateFrame(k);
  Scribble(1);
  switch (GetParam().mode) {
    case 0x13: {
      const std::uint8_t rgb[3] = {1, 2, 3};
      bios::SetDacBlock(0, 1, rgb);
      break;
    }
    case 4: bios::SetCgaColour(0, 0x15); break;
    default: test_support::SetPaletteRegister(0, 9); break;
  }
  EXPECT_FALSE(platform::OnlyColoursChanged(k, palette)) << "drawn as well";
  platform::Frame before = k.frame;
  const RowSpan both = platform::UpdateFrame(k);
  ExpectSameAsMonitor(k, true, "after a drawing and a palette change");
  EXPECT_EQ(both.bottom - both.top, k.frame.height);
  EXPECT_TRUE(k.recoloured);
  // Colour numbers are compared rather than RGB values, as the palette change may alter the RGB of
  // a line that nobody drew on.
  for (int y = 0; y < k.frame.height; ++y) {
    if (y < k.drawn.top || y >= k.drawn.bottom) {
      const auto row = static_cast<std::ptrdiff_t>(y * k.frame.width);
      ASSERT_TRUE(std::equal(before.indices.begin() + row, before.indices.begin() + row + k.frame.width,
                             k.frame.indices.begin() + row))
          << "line " << y << " is outside the drawn rows but its colour numbers changed";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, FrameUpdateTest,
                         ::testing::Values(ModeCase{0x10, 1}, ModeCase{0x13, 1}, ModeCase{4, 1}, ModeCase{3, 16}),
                         test_support::CaseNames());

// The text cursor and blinking cells follow the phase given; moving the cursor redraws its old and new rows.
TEST(FrameUpdateText, CursorAndBlinkingCellsFollowThePhase) {
  platform::ResetClock();
  bios::SetMode(3);
  platform::VideoState& v = platform::Video();
  // Each step is one cell, character then attribute. As i is even, i % 7 is 0 for every seventh
  // cell; those get 0x9E, whose top bit makes them blink, and the others 0x1F.
  for (std::size_t i = 0; i < 4000; i += 2) {
    v.b800[i] = static_cast<std::uint8_t>('A' + i % 26);
    v.b800[i + 1] = static_cast<std::uint8_t>(i % 7 == 0 ? 0x9E : 0x1F);
  }
  FrameKeeper k;
  bios::SetCursorPosition(10, 5);
  platform::UpdateFrame(k, true);
  // Starts with false because the update above used true, so each pass flips the phase and the
  // blinking cells and cursor must be redrawn.
  for (const bool phase : {false, true, false}) {
    platform::UpdateFrame(k, phase);
    platform::Frame full;
    platform::RenderFrame(full, phase);
    ASSERT_TRUE(k.frame.rgb == full.rgb) << "phase " << phase;
  }
  platform::UpdateFrame(k, true);
  for (std::size_t i = 1; i < 4000; i += 2) v.b800[i] = 0x1F;  // no blinking cells left
  // Takes in the new attributes, so that the next span comes from the cursor alone.
  platform::UpdateFrame(k, true);
  bios::SetCursorPosition(3, 20);
  const RowSpan moved = platform::UpdateFrame(k, true);
  EXPECT_EQ(moved.top, 5 * 16);
  EXPECT_EQ(moved.bottom, 21 * 16);
  platform::Frame full;
  platform::RenderFrame(full, true);
  EXPECT_TRUE(k.frame.rgb == full.rgb);
  bios::SetCursorShape(0x20, 0);  // hidden
  // Hiding the cursor changes no byte of text memory, yet it must disappear from row 20.
  platform::UpdateFrame(k, true);
  platform::RenderFrame(full, true);
  EXPECT_TRUE(k.frame.rgb == full.rgb);
}

// A mode change gives a whole new frame of the new size.
TEST(FrameUpdateModes, AModeChangeRedrawsEverything) {
  platform::ResetClock();
  // One keeper serves all the modes, so each pass starts from the frame of the mode before and
  // must replace it, size included.
  FrameKeeper k;
  for (const std::uint8_t mode : {3, 0x10, 4, 0x13, 3}) {
    bios::SetMode(mode);
    const RowSpan span = platform::UpdateFrame(k);
    platform::Frame full;
    platform::RenderFrame(full);
    EXPECT_EQ(span.top, 0);
    EXPECT_EQ(span.bottom, full.height);
    EXPECT_TRUE(k.frame.rgb == full.rgb) << "mode " << int{mode};
  }
}

}  // namespace
