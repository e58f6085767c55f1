// The graphics start-up: detection, entering and re-entering the mode, the game palette.
#include "graphics/adapter.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/graphics_library.h"
#include "platform/machine/clock.h"
#include "platform/machine/display.h"
#include "platform/machine/power_on.h"
#include "platform/machine/start_settings.h"
#include "platform/machine/video_state.h"
#include "platform/video_bios.h"

namespace {

// Each test starts in text mode 3 with a VGA fitted and both the library and the program's
// graphics state reset, so no start depends on one made by the test before it. A test that needs
// another adapter fits it itself, and TearDown resets the library again.
class AdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetClock();
    bgi::ResetLibrary();
    bgi::SetFittedAdapter(bgi::kVGA);
    bios::SetMode(3);
    ResetGraphicsState();
  }
  void TearDown() override { bgi::ResetLibrary(); }
};

// Entry n of the result is the EGA value that colour number n is shown with. It is a copy, so a
// later palette change does not alter it.
std::array<std::uint8_t, 16> PaletteRegisters() {
  std::array<std::uint8_t, 16> regs{};
  std::copy_n(platform::Video().attribute.begin(), 16, regs.begin());
  return regs;
}

TEST_F(AdapterTest, DetectionReportsTheFittedAdapterOrNone) {
  // The results 2, 7 and 0 are numbers for which the adapter choice tests expect the
  // unknown-driver halt when no adapter file names another.
  constexpr std::array<std::pair<int, int>, 5> kCases{
      {{bgi::kVGA, 9}, {bgi::kEGA, 3}, {bgi::kMCGA, 2}, {bgi::kHercMono, 7}, {0, 0}}};
  for (const auto& [fitted, expected] : kCases) {
    bgi::SetFittedAdapter(fitted);
    EXPECT_EQ(DetectAdapter(), expected) << "fitted " << fitted;
  }
}

TEST_F(AdapterTest, StartGraphicsOpensTheEgaModeAndReentersItWithoutReloading) {
  StartGraphics(3);
  EXPECT_EQ(bios::CurrentMode(), 0x10);
  EXPECT_EQ(CurrentDriver, 3);
  EXPECT_EQ(CurrentMode, 1);
  EXPECT_EQ(bgi::getmaxx(), 639);
  EXPECT_EQ(bgi::getmaxy(), 349);

  SetGamePalette();
  EXPECT_EQ(PaletteRegisters(),
            (std::array<std::uint8_t, 16>{0, 4, 2, 20, 1, 5, 3, 56, 7, 60, 58, 62, 57, 61, 59, 63}));
  // The bar over (5, 5), the colour 4 and the game palette are there to be undone: without them
  // the checks after the second start would pass even if it did nothing.
  bgi::setfillstyle(1, 12);
  bgi::bar(0, 0, 10, 10);
  bgi::setcolor(4);

  // A second start with the same driver sets the mode again: screen cleared,
  // palette and drawing settings back to the library's defaults.
  StartGraphics(3);
  EXPECT_EQ(CurrentMode, 1);
  EXPECT_EQ(bgi::getpixel(5, 5), 0);
  EXPECT_EQ(bgi::getcolor(), 15);
  EXPECT_EQ(PaletteRegisters(),
            (std::array<std::uint8_t, 16>{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}));
}

TEST_F(AdapterTest, GamePaletteShowsTheIconColours) {
  StartGraphics(3);
  SetGamePalette();
  bgi::putpixel(0, 0, 12);
  bgi::putpixel(1, 0, 4);
  bgi::putpixel(2, 0, 8);
  bgi::putpixel(3, 0, 3);
  const auto& v = platform::Video();
  // A pixel's colour number picks a palette register, whose six bits give the RGB. Colour 12 holds
  // 57, blue at full strength with red and green at a third: 5555FFh.
  EXPECT_EQ(platform::EgaColour(v.attribute[platform::EgaPixel(v, 0, 0)]), 0x5555FFu);  // light blue
  EXPECT_EQ(platform::EgaColour(v.attribute[platform::EgaPixel(v, 1, 0)]), 0x0000AAu);  // blue
  EXPECT_EQ(platform::EgaColour(v.attribute[platform::EgaPixel(v, 2, 0)]), 0xAAAAAAu);  // light grey
  EXPECT_EQ(platform::EgaColour(v.attribute[platform::EgaPixel(v, 3, 0)]), 0xAA5500u);  // brown
}

}  // namespace
