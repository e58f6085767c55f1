// Tests of the graphics library: modes, palette, lines, bars, rectangles, clipping, image copies, text anchoring.
#include "platform/graphics_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/clock.h"
#include "platform/machine/power_on.h"
#include "platform/machine/start_settings.h"
#include "platform/machine/video_state.h"
#include "platform/video_bios.h"
#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

using platform::kEgaHeight;
using platform::kEgaWidth;

// The visible part of one plane: 80 bytes a row for 350 rows, 28,000 bytes.
constexpr std::size_t kScreenBytes = platform::kEgaBytesPerRow * kEgaHeight;

// Reads the video planes directly, so the drawing tests do not depend on bgi::getpixel being
// right.
int Pixel(int x, int y) { return platform::EgaPixel(platform::Video(), x, y); }

// Bytes of the planes beyond the 350 rows: any write there escaped the clipping.
bool BeyondScreenUntouched() {
  // Only non-zero bytes are noticed, so a test that relies on this must draw in a colour other
  // than 0.
  for (const auto& plane : platform::Video().planes) {
    if (std::any_of(plane.begin() + kScreenBytes, plane.end(), [](std::uint8_t b) { return b != 0; })) {
      return false;
    }
  }
  return true;
}

struct Box {
  int left, top, right, bottom;
};

// Bounding box of the pixels that differ from the background; left > right when none.
Box InkBox(int background) {
  // The box starts inside out, so the first differing pixel sets all four sides. With no such
  // pixel it stays at left 640 and right -1.
  Box box{kEgaWidth, kEgaHeight, -1, -1};
  for (int y = 0; y < kEgaHeight; ++y) {
    for (int x = 0; x < kEgaWidth; ++x) {
      if (Pixel(x, y) != background) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
    }
  }
  return box;
}

int CountPixels(int colour) {
  int n = 0;
  for (int y = 0; y < kEgaHeight; ++y) {
    for (int x = 0; x < kEgaWidth; ++x) n += Pixel(x, y) == colour;
  }
  return n;
}

// Goes through the library itself and leaves the fill style solid in this colour. A test that then
// draws a bar of another colour must set the style after this call. The drawing colour is not
// touched.
void FillScreen(int colour) {
  bgi::setfillstyle(1, colour);
  bgi::bar(0, 0, bgi::getmaxx(), bgi::getmaxy());
}

class GraphicsLibraryTest : public ::testing::Test {
 protected:
  // The order matters: the library is reset first, then text mode 3 is set, so that initgraph
  // finds it as the mode to return to.
  void SetUp() override {
    platform::ResetClock();
    bgi::ResetLibrary();
    bios::SetMode(3);
    int driver = bgi::kEGA;
    int mode = 1;
    bgi::initgraph(driver, mode, "");
    // Reading the result also clears it, so each test starts with no error pending.
    ASSERT_EQ(bgi::graphresult(), bgi::grOk);
  }
  void TearDown() override {
    bgi::closegraph();
    bgi::ResetLibrary();
    // One test removes the adapter, and the setting would otherwise carry over into the tests
    // after it.
    bgi::SetFittedAdapter(bgi::kVGA);
  }
};

// --- Modes and errors ---

TEST_F(GraphicsLibraryTest, InitgraphOpensTheEgaScreenWithDefaults) {
  // 10h is the BIOS number of the EGA mode of 640x350 in 16 colours.
  EXPECT_EQ(bios::CurrentMode(), 0x10);
  EXPECT_EQ(bgi::getmaxx(), 639);
  EXPECT_EQ(bgi::getmaxy(), 349);
  EXPECT_EQ(bgi::getcolor(), 15);
  EXPECT_EQ(CountPixels(0), kEgaWidth * kEgaHeight);
  // Default fill: solid white; default line: solid, one pixel.
  bgi::bar(10, 10, 12, 12);
  EXPECT_EQ(Pixel(11, 11), 15);
  bgi::line(20, 30, 40, 30);
  EXPECT_EQ(Pixel(30, 30), 15);
  EXPECT_EQ(Pixel(30, 29), 0);
  EXPECT_EQ(Pixel(30, 31), 0);
}

TEST_F(GraphicsLibraryTest, SetgraphmodeClearsAndRestoresDefaults) {
  // Each setting is moved away from its default first; otherwise the checks below would pass even
  // if setgraphmode restored nothing.
  bgi::setcolor(4);
  bgi::setfillstyle(1, 2);
  bgi::setlinestyle(0, 0, 3);
  bgi::settextjustify(1, 1);
  bgi::bar(0, 0, 100, 100);
  bgi::setgraphmode(1);
  EXPECT_EQ(bgi::graphresult(), bgi::grOk);
  EXPECT_EQ(CountPixels(0), kEgaWidth * kEgaHeight);
  EXPECT_EQ(bgi::getcolor(), 15);
  bgi::line(20, 30, 40, 30);
  EXPECT_EQ(Pixel(30, 30), 15);
  EXPECT_EQ(Pixel(30, 29), 0) << "thickness back to 1";
  // A bar whose corners coincide is one pixel, enough to show that the fill is white again.
  bgi::bar(50, 50, 50, 50);
  EXPECT_EQ(Pixel(50, 50), 15);
  // Justification back to left/top: text starts right of and below the anchor.
  FillScreen(0);
  // Were the text still centred on the anchor, its ink would begin above row 200 and left of
  // column 200.
  bgi::outtextxy(200, 200, "H");
  const Box ink = InkBox(0);
  EXPECT_EQ(ink.top, 200);
  EXPECT_GE(ink.left, 200);
}

TEST_F(GraphicsLibraryTest, RestorecrtmodeReturnsToTheModeBeforeTheFirstInitgraph) {
  // Mode 3 is the one SetUp set before initgraph.
  bgi::restorecrtmode();
  EXPECT_EQ(bios::CurrentMode(), 3);
  bgi::setgraphmode(1);
  EXPECT_EQ(bios::CurrentMode(), 0x10);
  // A second initgraph must not take the graphics mode for the text mode to return to.
  int driver = bgi::kEGA;
  int mode = 1;
  // Graphics mode 10h is current at this call. If the library noted the current mode again here,
  // restorecrtmode would return to graphics instead of text.
  bgi::initgraph(driver, mode, "..");
  bgi::restorecrtmode();
  EXPECT_EQ(bios::CurrentMode(), 3);
  bgi::setgraphmode(1);
  bgi::closegraph();
  EXPECT_EQ(bios::CurrentMode(), 3);
}

TEST_F(GraphicsLibraryTest, GraphresultReportsOnceThenResets) {
  // The first graphresult gives the error and clears it, so the second reads grOk. Code that needs
  // the result twice must keep it.
  bgi::setgraphmode(2);
  EXPECT_EQ(bgi::graphresult(), bgi::grInvalidMode);
  EXPECT_EQ(bgi::graphresult(), bgi::grOk);
  EXPECT_EQ(bios::CurrentMode(), 0x10) << "a refused mode leaves graphics as they were";
}

TEST_F(GraphicsLibraryTest, SetgraphmodeWithoutInitgraphFails) {
  // Closing drops the driver and goes back to mode 3, so the refused call must leave that mode in
  // place.
  bgi::closegraph();
  bgi::setgraphmode(1);
  EXPECT_EQ(bgi::graphresult(), bgi::grNoInitGraph);
  EXPECT_EQ(bios::CurrentMode(), 3);
}

// The result is expected in two places after a failure: from graphresult and in the driver
// variable passed in.
struct InitCase {
  int driver, mode, result;
};

TEST_F(GraphicsLibraryTest, InitgraphAcceptsOnlyTheSixteenColour640x350Modes) {
  // Mode 0 is refused for kEGA but accepted with kDetect, where the library chooses for itself.
  const InitCase cases[] = {
      {bgi::kEGA, 1, bgi::grOk},          {bgi::kVGA, 1, bgi::grOk},          {bgi::kEGA, 0, bgi::grInvalidMode},
      {bgi::kVGA, 2, bgi::grInvalidMode}, {bgi::kCGA, 4, bgi::grInvalidMode}, {bgi::kHercMono, 0, bgi::grInvalidMode},
      {11, 0, bgi::grInvalidDriver},      {-5, 0, bgi::grInvalidDriver},      {bgi::kDetect, 0, bgi::grOk},
  };
  for (const InitCase& c : cases) {
    // initgraph takes both by reference and overwrites driver on failure, so it is given copies
    // and the table stays intact.
    int driver = c.driver;
    int mode = c.mode;
    bgi::initgraph(driver, mode, ".");
    EXPECT_EQ(bgi::graphresult(), c.result) << "driver " << c.driver << " mode " << c.mode;
    if (c.result != bgi::grOk) {
      EXPECT_EQ(driver, c.result) << "driver " << c.driver;
    }
  }
}

TEST_F(GraphicsLibraryTest, InitgraphDetectionWithNoAdapterFails) {
  // 0 stands for no adapter at all. Detection must then fail rather than fall back on a driver.
  bgi::SetFittedAdapter(0);
  int driver = bgi::kDetect;
  int mode = 0;
  bgi::initgraph(driver, mode, "");
  EXPECT_EQ(driver, bgi::grNotDetected);
  EXPECT_EQ(bgi::graphresult(), bgi::grNotDetected);
}

TEST(GraphicsLibraryDetect, ReportsTheFittedAdapterAndItsHighestMode) {
  struct Case {
    int fitted, driver, mode;
  };
  const Case cases[] = {{1, 1, 4}, {2, 2, 5}, {3, 3, 1}, {4, 4, 1},   {5, 5, 3}, {6, 6, 1},
                        {7, 7, 0}, {8, 8, 5}, {9, 9, 2}, {10, 10, 0}, {0, -2, 0}};
  bgi::ResetLibrary();
  for (const Case& c : cases) {
    bgi::SetFittedAdapter(c.fitted);
    // 99 is no expected value, so a variable that detectgraph left alone would fail the
    // comparison.
    int driver = 99;
    int mode = 99;
    bgi::detectgraph(driver, mode);
    EXPECT_EQ(driver, c.driver) << "fitted " << c.fitted;
    // With no adapter the driver is the error code -2 and the mode has no meaning, so it is not
    // compared.
    if (c.fitted != 0) {
      EXPECT_EQ(mode, c.mode) << "fitted " << c.fitted;
    }
    EXPECT_EQ(bgi::graphresult(), c.fitted == 0 ? bgi::grNotDetected : bgi::grOk);
  }
  // This is a plain TEST with no TearDown of the fixture, so it must put the adapter back itself.
  bgi::SetFittedAdapter(bgi::kVGA);
}

TEST(GraphicsLibraryErrors, MessagesAreTheLibraryTexts) {
  const std::pair<int, const char*> cases[] = {
      {0, "No error"},
      {-1, "(BGI) graphics not installed"},
      {-2, "Graphics hardware not detected"},
      {-3, "Device driver file not found"},
      {-4, "Invalid device driver file"},
      {-5, "Not enough memory to load driver"},
      {-6, "Out of memory in scan fill"},
      {-7, "Out of memory in flood fill"},
      {-8, "Font file not found"},
      {-9, "Not enough memory to load font"},
      {-10, "Invalid graphics mode for selected driver"},
      {-11, "Graphics error"},
      {-12, "Graphics I/O error"},
      {-13, "Invalid font file"},
      {-14, "Invalid font number"},
      {-18, "Invalid File Version Number"},
  };
  // Compared word for word. For -16, which is not in the table, it is enough that some text comes
  // back.
  for (const auto& [code, text] : cases) EXPECT_EQ(bgi::grapherrormsg(code), text) << code;
  EXPECT_FALSE(bgi::grapherrormsg(-16).empty());
}

TEST(GraphicsLibraryRegistration, LinkedDriversAndFontsRegister) {
  // For a driver any result from 0 up is success, but a font must return its own number, and these
  // are not consecutive: kScript is 5.
  EXPECT_GE(bgi::registerbgidriver(bgi::LinkedDriver::kCGA), 0);
  EXPECT_GE(bgi::registerbgidriver(bgi::LinkedDriver::kEGAVGA), 0);
  EXPECT_EQ(bgi::registerbgifont(bgi::LinkedFont::kTriplex), 1);
  EXPECT_EQ(bgi::registerbgifont(bgi::LinkedFont::kSmall), 2);
  EXPECT_EQ(bgi::registerbgifont(bgi::LinkedFont::kSansSerif), 3);
  EXPECT_EQ(bgi::registerbgifont(bgi::LinkedFont::kScript), 5);
  EXPECT_EQ(bgi::graphresult(), bgi::grOk);
}

// --- Palette ---

TEST_F(GraphicsLibraryTest, DefaultPaletteIsLoadedAndReported) {
  // Colours 0 to 7 map to themselves except 6, which is 20 (brown on the EGA), and 8 to 15 map to
  // 56 to 63.
  const std::array<std::uint8_t, 16> expected = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  bgi::PaletteType palette{};
  bgi::getdefaultpalette(palette);
  EXPECT_EQ(palette.size, 16);
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(palette.colors[i], expected[i]) << i;
    // The registers are checked as well as the reported table, since initgraph must really have
    // loaded them.
    EXPECT_EQ(platform::Video().attribute[i], expected[i]) << i;
  }
}

TEST_F(GraphicsLibraryTest, SetallpaletteWritesTheAttributeRegisters) {
  // The game palette: bits 0 and 2 of the colour number exchanged, 7 and 8 exchanged.
  const std::array<int, 16> perm = {0, 4, 2, 6, 1, 5, 3, 8, 7, 12, 10, 14, 9, 13, 11, 15};
  // This is the permutation taken through the default palette: entry 3 is default colour 6, so 20,
  // and entry 7 is default colour 8, so 56.
  const std::array<std::uint8_t, 16> expected = {0, 4, 2, 20, 1, 5, 3, 56, 7, 60, 58, 62, 57, 61, 59, 63};
  bgi::PaletteType defaults{};
  bgi::getdefaultpalette(defaults);
  bgi::PaletteType game{};
  game.size = 16;
  for (std::size_t j = 0; j < 16; ++j) game.colors[j] = defaults.colors[static_cast<std::size_t>(perm[j])];
  bgi::setallpalette(game);
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(platform::Video().attribute[i], expected[i]) << i;

  // Entries of -1 keep the register's value.
  bgi::PaletteType partial{};
  // All entries but one are -1, so only register 3 may change, from 20 to 9, and the others keep
  // the game palette set above.
  partial.size = 16;
  partial.colors.fill(-1);
  partial.colors[3] = 9;
  bgi::setallpalette(partial);
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(platform::Video().attribute[i], i == 3 ? 9 : expected[i]) << i;
  }

  // setgraphmode loads the default palette again.
  bgi::setgraphmode(1);
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(platform::Video().attribute[i], static_cast<std::uint8_t>(defaults.colors[i])) << i;
  }
}

// --- Colours ---

TEST_F(GraphicsLibraryTest, ColoursKeepTheirLowFourBits) {
  // The ground is white so that 16, cut to its low four bits, shows as black. 1Ch is 16 + 12 and
  // leaves 12.
  FillScreen(15);
  bgi::setcolor(16);
  EXPECT_EQ(bgi::getcolor(), 0);
  bgi::line(10, 10, 20, 10);
  EXPECT_EQ(Pixel(15, 10), 0);
  bgi::putpixel(30, 30, 16);
  EXPECT_EQ(Pixel(30, 30), 0);
  bgi::putpixel(31, 30, 0x1C);
  EXPECT_EQ(bgi::getpixel(31, 30), 12);
  bgi::setfillstyle(1, 16);
  bgi::bar(40, 40, 41, 41);
  EXPECT_EQ(Pixel(40, 40), 0);
}

TEST_F(GraphicsLibraryTest, PutpixelAndGetpixelRoundTripEveryColour) {
  for (int c = 0; c < 16; ++c) {
    // Nine pixels a colour against eight to a byte make each colour begin one bit further along,
    // so runs cross byte borders at every position.
    for (int x = 0; x < 9; ++x) bgi::putpixel(100 + 9 * c + x, 7, c);  // crosses byte borders
  }
  for (int c = 0; c < 16; ++c) {
    for (int x = 0; x < 9; ++x) EXPECT_EQ(bgi::getpixel(100 + 9 * c + x, 7), c);
  }
  EXPECT_TRUE(platform::Video().dirty);
}

// --- Lines ---

struct LineCase {
  // The name becomes part of the test's name through CaseNames, so it must be unique and hold only
  // letters and digits.
  const char* name;
  int x1, y1, x2, y2;
};

class ThickLineTest : public GraphicsLibraryTest, public ::testing::WithParamInterface<LineCase> {};

// Along the main direction every step carries exactly three pixels across it,
// centred on the one-pixel line; the ends stop at the end points.
TEST_P(ThickLineTest, ThreePixelsAcrossTheMainDirection) {
  const LineCase c = GetParam();
  // The comparison is strict, so a line at exactly 45 degrees counts as flat and gets its extra
  // pixels above and below.
  const bool steep = std::abs(c.y2 - c.y1) > std::abs(c.x2 - c.x1);
  bgi::setcolor(9);
  bgi::line(c.x1, c.y1, c.x2, c.y2);
  // The line is first drawn at the default thickness of 1, and its pixels serve as the reference
  // for the thick one.
  std::vector<std::pair<int, int>> thin;
  for (int y = 0; y < kEgaHeight; ++y) {
    for (int x = 0; x < kEgaWidth; ++x) {
      if (Pixel(x, y) == 9) thin.emplace_back(x, y);
    }
  }
  ASSERT_FALSE(thin.empty());
  EXPECT_EQ(Pixel(c.x1, c.y1), 9);
  EXPECT_EQ(Pixel(c.x2, c.y2), 9);

  // The thin line has to go first, or its pixels would be counted with the thick line's.
  FillScreen(0);
  bgi::setlinestyle(0, 0, 3);
  bgi::line(c.x1, c.y1, c.x2, c.y2);
  // Exactly three times as many pixels means that the ends are not extended and that no two steps
  // share a pixel. The single point becomes a column of three.
  EXPECT_EQ(CountPixels(9), 3 * static_cast<int>(thin.size()));
  for (const auto& [x, y] : thin) {
    if (steep) {
      EXPECT_EQ(Pixel(x - 1, y), 9);
      EXPECT_EQ(Pixel(x + 1, y), 9);
      EXPECT_NE(Pixel(x - 2, y), 9);
      EXPECT_NE(Pixel(x + 2, y), 9);
    } else {
      EXPECT_EQ(Pixel(x, y - 1), 9);
      EXPECT_EQ(Pixel(x, y + 1), 9);
      EXPECT_NE(Pixel(x, y - 2), 9);
      EXPECT_NE(Pixel(x, y + 2), 9);
    }
  }
}

// The checks read two pixels to either side of the line, so the end points of a new case must lie
// at least that far inside the screen.
INSTANTIATE_TEST_SUITE_P(Lines, ThickLineTest,
                         ::testing::Values(LineCase{"CardShadowUpwards", 166, 104, 166, 40},
                                           LineCase{"CardShadowAlong", 102, 107, 167, 107},
                                           LineCase{"RightToLeft", 30, 200, 10, 200},
                                           LineCase{"SteepSlant", 50, 50, 60, 90},
                                           LineCase{"FlatSlant", 50, 150, 90, 140},
                                           LineCase{"Diagonal", 200, 200, 230, 230},  // 45 degrees: above/below
                                           LineCase{"OnePoint", 300, 300, 300, 300}),
                         test_support::CaseNames());

TEST_F(GraphicsLibraryTest, ThinLinesDrawOnePixelPerStepBothEnds) {
  const LineCase cases[] = {{"Flat", 10, 10, 30, 17},
                            {"FlatBackwards", 30, 17, 10, 10},
                            {"Steep", 5, 40, 8, 80},
                            {"OnePoint", 100, 5, 100, 5}};
  for (const LineCase& c : cases) {
    FillScreen(0);
    bgi::line(c.x1, c.y1, c.x2, c.y2);
    // A line has one pixel for each step of its longer direction, plus one so that both ends
    // count: (10, 10) to (30, 17) gives 20 + 1 = 21, and a single point gives 1.
    const int steps = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1;
    EXPECT_EQ(CountPixels(15), steps) << c.name;
    EXPECT_EQ(Pixel(c.x1, c.y1), 15);
    EXPECT_EQ(Pixel(c.x2, c.y2), 15);
  }
}

TEST_F(GraphicsLibraryTest, InvalidThicknessIsRefused) {
  // Only 1 and 3 are used as thicknesses in these tests. After the refusal the line below must
  // still be one pixel thick.
  bgi::setlinestyle(0, 0, 2);
  EXPECT_EQ(bgi::graphresult(), bgi::grError);
  bgi::line(10, 10, 20, 10);
  EXPECT_EQ(Pixel(15, 11), 0) << "thickness stays 1";
}

// --- Bars and rectangles ---

struct Corners {
  int x1, y1, x2, y2;
};
// The same box of 8 by 6 pixels, named by each pair of opposite corners in either order.
constexpr Corners kCornerOrders[] = {{40, 30, 47, 35}, {47, 35, 40, 30}, {40, 35, 47, 30}, {47, 30, 40, 35}};

TEST_F(GraphicsLibraryTest, BarFillsInteriorAndEdgesInAnyCornerOrder) {
  for (const Corners& c : kCornerOrders) {
    FillScreen(0);
    // The drawing colour differs from the fill, so an outline would lower the count of 12 or widen
    // the ink box.
    bgi::setcolor(4);  // a bar has no outline
    bgi::setfillstyle(1, 12);
    bgi::bar(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(CountPixels(12), 8 * 6);
    const Box ink = InkBox(0);
    EXPECT_EQ(ink.left, 40);
    EXPECT_EQ(ink.right, 47);
    EXPECT_EQ(ink.top, 30);
    EXPECT_EQ(ink.bottom, 35);
  }
}

TEST_F(GraphicsLibraryTest, BarSpanningByteBordersKeepsNeighbours) {
  FillScreen(5);
  bgi::setfillstyle(1, 10);
  // The bar covers the last five pixels of byte 0, all of byte 1 and the first three of byte 2, so
  // both partly covered bytes must keep their other pixels.
  bgi::bar(3, 1, 18, 1);  // starts and ends inside bytes
  for (int x = 0; x < 24; ++x) EXPECT_EQ(Pixel(x, 1), (x >= 3 && x <= 18) ? 10 : 5) << x;
  EXPECT_EQ(Pixel(10, 0), 5);
  EXPECT_EQ(Pixel(10, 2), 5);
}

TEST_F(GraphicsLibraryTest, RectangleOutlinesInAnyCornerOrder) {
  for (const Corners& c : kCornerOrders) {
    FillScreen(15);
    bgi::setcolor(8);
    bgi::rectangle(c.x1, c.y1, c.x2, c.y2);
    // Two rows of 8 and two columns of 4, 24 in all: the corners belong to the rows and are not
    // counted again.
    EXPECT_EQ(CountPixels(8), 2 * 8 + 2 * 4);
    for (int x = 40; x <= 47; ++x) {
      EXPECT_EQ(Pixel(x, 30), 8);
      EXPECT_EQ(Pixel(x, 35), 8);
    }
    for (int y = 30; y <= 35; ++y) {
      EXPECT_EQ(Pixel(40, y), 8);
      EXPECT_EQ(Pixel(47, y), 8);
    }
    EXPECT_EQ(Pixel(43, 32), 15) << "interior untouched";
  }
}

TEST_F(GraphicsLibraryTest, ThickRectangleIsThreePixelsWide) {
  bgi::setlinestyle(0, 0, 3);
  bgi::rectangle(100, 100, 120, 110);
  // The three pixels are centred on each side, one outside and one inside. The checks after the
  // loop find the second pixel either way still empty.
  for (int d = -1; d <= 1; ++d) {
    EXPECT_EQ(Pixel(110, 100 + d), 15);
    EXPECT_EQ(Pixel(110, 110 + d), 15);
    EXPECT_EQ(Pixel(100 + d, 105), 15);
    EXPECT_EQ(Pixel(120 + d, 105), 15);
  }
  EXPECT_EQ(Pixel(110, 102), 0);
  EXPECT_EQ(Pixel(110, 98), 0);
}

// --- Clipping ---

TEST_F(GraphicsLibraryTest, BarsOffTheScreenAreClipped) {
  FillScreen(15);
  bgi::setfillstyle(1, 2);
  // A bar that lies wholly outside must draw nothing. Clamping its corners without first testing
  // for this would paint a line along the edge.
  bgi::bar(-20, -20, -1, 400);  // entirely off to the left
  bgi::bar(640, 0, 700, 349);   // entirely off to the right
  bgi::bar(0, 350, 639, 1000);  // below
  EXPECT_EQ(CountPixels(15), kEgaWidth * kEgaHeight);
  bgi::bar(-8, -8, 647, 359);  // the inner clear of a whole screen reaches beyond the edges
  EXPECT_EQ(CountPixels(2), kEgaWidth * kEgaHeight);
  // With these corners the width x2 - x1 does not fit in an int, so clipping has to come before
  // any such subtraction.
  bgi::bar(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_TRUE(BeyondScreenUntouched());
}

TEST_F(GraphicsLibraryTest, PixelsOffTheScreenDoNotWrap) {
  FillScreen(15);
  // Without a check of x, pixel 5 * 640 - 1 = 3199 is the last one of row 4.
  bgi::putpixel(-1, 5, 3);   // would be (639, 4)
  bgi::putpixel(640, 5, 3);  // would be (0, 6)
  bgi::putpixel(5, 350, 3);
  bgi::putpixel(5, -1, 3);
  bgi::putpixel(INT_MAX, INT_MIN, 3);
  EXPECT_EQ(CountPixels(3), 0);
  EXPECT_TRUE(BeyondScreenUntouched());
}

TEST_F(GraphicsLibraryTest, LinesOffTheScreenAreClipped) {
  FillScreen(15);
  bgi::setcolor(1);
  bgi::setlinestyle(0, 0, 3);
  bgi::line(0, -5, 0, 355);  // the extra pixels at column -1 must not wrap to column 639
  // The thick line covers columns -1, 0 and 1. Two of them are on the screen, for 350 rows each,
  // which makes 700 pixels.
  EXPECT_EQ(CountPixels(1), 2 * kEgaHeight);
  EXPECT_EQ(Pixel(639, 100), 15);
  bgi::line(-100, 349, 700, 349);  // the extra pixels at row 350 stay off
  bgi::rectangle(-10, -10, 650, 360);
  // The differences of these coordinates overflow an int, and the line after it runs far below the
  // screen. Both are checked only for writes beyond the last row.
  bgi::line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  bgi::line(5, 5, 5, 5000000);
  EXPECT_TRUE(BeyondScreenUntouched());
}

TEST_F(GraphicsLibraryTest, TextOffTheScreenIsClipped) {
  // Centred on a corner, about three quarters of the text falls off the screen. The extreme anchor
  // below must not overflow when the offsets of the strokes are added to it.
  bgi::settextjustify(1, 1);
  bgi::settextstyle(bgi::kSmallFont, 0, 10);
  bgi::outtextxy(0, 0, "Texte au bord");
  bgi::outtextxy(639, 349, "Texte au bord");
  bgi::outtextxy(INT_MAX, INT_MIN, "Texte au bord");
  bgi::settextstyle(bgi::kSmallFont, 1, 10);
  bgi::outtextxy(5, 5, "Texte au bord");
  EXPECT_TRUE(BeyondScreenUntouched());
}

TEST_F(GraphicsLibraryTest, GetpixelOffTheScreenReadsZero) {
  // On a white screen, a 0 can only come from the rule for points outside, not from a pixel that
  // was read.
  FillScreen(15);
  const std::pair<int, int> points[] = {{-1, 0}, {640, 0}, {0, -1}, {0, 350}, {INT_MIN, 5}, {5, INT_MAX}};
  for (const auto& [x, y] : points) EXPECT_EQ(bgi::getpixel(x, y), 0) << x << "," << y;
  EXPECT_EQ(bgi::getpixel(639, 349), 15);
}

// --- Image copies ---

// A 68x68 card-sized block with every colour at every column phase.
void DrawTestCard(int x, int y) {
  // The colour depends on both column and row and does not repeat from one byte to the next, so a
  // shifted, swapped or misaligned copy shows up.
  for (int r = 0; r < 68; ++r) {
    for (int c = 0; c < 68; ++c) bgi::putpixel(x + c, y + r, (c * 7 + r * 3 + (c * r) % 5) & 15);
  }
}

// This must stay the same formula as in DrawTestCard, since the copy tests compare the screen
// against it. Column 1, row 1 gives 7 + 3 + 1 = 11.
int TestCardPixel(int c, int r) { return (c * 7 + r * 3 + (c * r) % 5) & 15; }

TEST_F(GraphicsLibraryTest, ImageSizeCoversTheSavedBlock) {
  bgi::ImageBuffer buffer;
  bgi::getimage(99, 40, 166, 107, buffer);
  EXPECT_EQ(buffer.size(), bgi::imagesize(99, 40, 166, 107));
  EXPECT_EQ(bgi::imagesize(166, 107, 99, 40), bgi::imagesize(99, 40, 166, 107));
  // 256 pixels at four bits each need at least 128 bytes; the header comes on top.
  EXPECT_GE(bgi::imagesize(100, 100, 115, 115), 16u * 16u / 2u);
}

TEST_F(GraphicsLibraryTest, GetimagePutimageRestoreExactPixelsAnywhere) {
  FillScreen(6);
  DrawTestCard(99, 40);
  bgi::ImageBuffer card;
  bgi::getimage(166, 107, 99, 40, card);  // corners in the other order
  // The targets begin at different bits of a byte: 0, 101 and 203 leave 0, 5 and 3 when divided by
  // 8. The block at (572, 282) ends exactly on the last column and row, so it must not be clipped.
  const std::pair<int, int> targets[] = {{0, 0}, {101, 150}, {203, 151}, {572, 282}, {333, 7}};
  for (const auto& [tx, ty] : targets) {
    FillScreen(6);
    bgi::putimage(tx, ty, card, 0);
    for (int r = 0; r < 68; ++r) {
      for (int c = 0; c < 68; ++c) ASSERT_EQ(Pixel(tx + c, ty + r), TestCardPixel(c, r)) << tx << "," << ty;
    }
    // The background is also colour 6, and the card has some pixels of that colour. They are added
    // back to the expected count, or it would come out too low.
    EXPECT_EQ(
        CountPixels(6), kEgaWidth * kEgaHeight - 68 * 68 +
                            [&] {
                              int sixes = 0;
                              for (int r = 0; r < 68; ++r) {
                                for (int c = 0; c < 68; ++c) sixes += TestCardPixel(c, r) == 6;
                              }
                              return sixes;
                            }())
        << "nothing outside the block changes";
  }
}

TEST_F(GraphicsLibraryTest, PutimageIsClippedAtTheScreenEdges) {
  DrawTestCard(10, 10);
  bgi::ImageBuffer card;
  bgi::getimage(10, 10, 77, 77, card);
  FillScreen(15);
  // Each target hangs over a different corner of the screen. At (600, 300) the block would reach
  // column 667 and row 367.
  const std::pair<int, int> targets[] = {{600, 300}, {-30, -20}, {-30, 320}, {610, -60}};
  for (const auto& [tx, ty] : targets) {
    FillScreen(15);
    bgi::putimage(tx, ty, card, 0);
    for (int r = 0; r < 68; ++r) {
      for (int c = 0; c < 68; ++c) {
        const int x = tx + c;
        const int y = ty + r;
        if (x >= 0 && x < kEgaWidth && y >= 0 && y < kEgaHeight) {
          ASSERT_EQ(Pixel(x, y), TestCardPixel(c, r));
        }
      }
    }
    EXPECT_TRUE(BeyondScreenUntouched());
  }
  // Nothing wrapped onto the far edges.
  FillScreen(15);
  // Columns 20 to 67 of the card fall beyond the right edge. If they ran on into the next row, the
  // card's pixel (20, 0), colour 12, would land on (0, 101).
  bgi::putimage(620, 100, card, 0);
  EXPECT_EQ(Pixel(0, 101), 15);
}

TEST_F(GraphicsLibraryTest, GetimageOffTheScreenSavesZero) {
  FillScreen(9);
  bgi::ImageBuffer block;
  // Only the lower right quarter of this 8x8 block lies on the screen. The rest must be saved as
  // 0, and the block must keep its full size.
  bgi::getimage(-4, -4, 3, 3, block);
  // The screen turns white so that the saved zeros show when the block is put back.
  FillScreen(15);
  bgi::putimage(100, 100, block, 0);
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) EXPECT_EQ(Pixel(100 + c, 100 + r), (r >= 4 && c >= 4) ? 9 : 0);
  }
}

TEST_F(GraphicsLibraryTest, PutimageOperationsCombineWithTheScreen) {
  // combine gives the expected colour from the one on the screen and the one in the block.
  struct OpCase {
    int op;
    int (*combine)(int screen, int source);
  };
  const OpCase cases[] = {
      {0, [](int, int s) { return s; }},       {1, [](int d, int s) { return d ^ s; }},
      {2, [](int d, int s) { return d | s; }}, {3, [](int d, int s) { return d & s; }},
      {4, [](int, int s) { return ~s & 15; }},
  };
  // One pixel of each colour in a row, so the column number doubles as the source colour.
  for (int c = 0; c < 16; ++c) bgi::putpixel(c, 0, c);
  bgi::ImageBuffer source;
  bgi::getimage(0, 0, 15, 0, source);
  for (const OpCase& oc : cases) {
    // The target starts at the sixth pixel of a byte, so the operations are also tried on a
    // shifted block. The screen colour is laid again each time: with 10 there and source 12,
    // operation 1 gives 6 and operation 4 gives 3.
    for (int c = 0; c < 16; ++c) bgi::putpixel(205 + c, 50, 10);
    bgi::putimage(205, 50, source, oc.op);
    for (int c = 0; c < 16; ++c) EXPECT_EQ(Pixel(205 + c, 50), oc.combine(10, c)) << "op " << oc.op << " colour " << c;
  }
}

TEST_F(GraphicsLibraryTest, PutimageRefusesShortOrForeignBuffers) {
  FillScreen(15);
  const bgi::ImageBuffer empty;
  bgi::putimage(10, 10, empty, 0);
  // Reading the result here clears it, so the next check can only see the error of the second
  // call.
  EXPECT_EQ(bgi::graphresult(), bgi::grError);
  // 67 is the width and the height less one, low byte first. At four bits a pixel the block needs
  // at least 2,312 bytes and has two, so drawing it would read past the buffer.
  const bgi::ImageBuffer truncated = {67, 0, 67, 0, 0xFF, 0xFF};  // a 68x68 header, few data
  bgi::putimage(10, 10, truncated, 0);
  EXPECT_EQ(bgi::graphresult(), bgi::grError);
  EXPECT_EQ(CountPixels(15), kEgaWidth * kEgaHeight);
}

// --- Text anchoring ---

TEST_F(GraphicsLibraryTest, TextAnchorsAtLeftTopByDefault) {
  bgi::settextstyle(bgi::kSmallFont, 0, 5);
  bgi::outtextxy(100, 60, "HELLO");
  const Box ink = InkBox(0);
  EXPECT_EQ(ink.top, 60) << "capital top on the anchor row";
  // The first stroke of a letter may stand a pixel or two right of the anchor, so the left side is
  // held to a range.
  EXPECT_GE(ink.left, 100);
  EXPECT_LE(ink.left, 102);
  EXPECT_EQ(ink.bottom - ink.top, bgi::textheight("HELLO"));
  EXPECT_LE(ink.right, 100 + bgi::textwidth("HELLO"));
}

TEST_F(GraphicsLibraryTest, TextCentredInsideAMenuBox) {
  // A box 24 pixels high with its bottom edge at row B, text anchored at (320, B-12).
  const int b = 128;
  // The p reaches below the baseline, so the middle of the capitals is reckoned from the top of
  // the ink and textheight, not from the bottom of the ink.
  const std::string line = "Jeu des paires";
  bgi::settextjustify(1, 1);
  bgi::settextstyle(bgi::kSmallFont, 0, 5);
  bgi::outtextxy(320, b - 12, line);
  const Box ink = InkBox(0);
  // Capitals (top to baseline) centred on the box's middle rows.
  const int capital_middle2 = ink.top + (ink.top + bgi::textheight(line));
  // Both sides are doubled to avoid half pixels: the middle row is 128 - 12 = 116, so the sum must
  // be 232, give or take one.
  EXPECT_NEAR(capital_middle2, 2 * (b - 12), 1);
  EXPECT_GT(ink.top, b - 24);
  EXPECT_LT(ink.bottom, b);
  // Horizontally centred on x = 320.
  EXPECT_NEAR(ink.left + ink.right, 640, 3);
}

TEST_F(GraphicsLibraryTest, TextAnchorsAtRightBottom) {
  // 2 is right and 0 is bottom, so the text ends at the anchor and stands on it. HELLO has no
  // letters below the baseline, which makes the bottom of the ink the baseline.
  bgi::settextjustify(2, 0);
  bgi::settextstyle(bgi::kSmallFont, 0, 5);
  bgi::outtextxy(400, 200, "HELLO");
  const Box ink = InkBox(0);
  EXPECT_EQ(ink.bottom, 200) << "baseline on the anchor row";
  EXPECT_LE(ink.right, 400);
  EXPECT_GE(ink.right, 397);
}

TEST_F(GraphicsLibraryTest, VerticalTextRunsUpwards) {
  // Direction 1 turns the text, so its width becomes the height of the ink, and it climbs from row
  // 300.
  bgi::settextstyle(bgi::kSmallFont, 1, 5);
  bgi::settextjustify(0, 0);
  bgi::outtextxy(300, 300, "HELLO");
  const Box ink = InkBox(0);
  EXPECT_LE(ink.bottom, 300);
  EXPECT_GE(ink.left, 300);
  EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
  EXPECT_NEAR(ink.bottom - ink.top, bgi::textwidth("HELLO"), 3);
}

TEST_F(GraphicsLibraryTest, TextIsDrawnInTheCurrentColourWithThinStrokes) {
  FillScreen(15);
  // 16 is cut to 0, so the text is black on white, and InkBox and CountPixels are asked for those
  // two colours.
  bgi::setcolor(16);
  bgi::setlinestyle(0, 0, 3);  // the menu draws its text right after the thick shadows
  bgi::settextstyle(bgi::kSmallFont, 0, 5);
  // An l is a single upright stroke: its ink must be one column wide, with as many black pixels as
  // the box has rows.
  bgi::outtextxy(100, 100, "l");
  const Box ink = InkBox(15);
  EXPECT_EQ(ink.left, ink.right) << "a one-pixel stroke";
  EXPECT_EQ(CountPixels(0), ink.bottom - ink.top + 1);
}

TEST_F(GraphicsLibraryTest, InvalidFontNumberIsRefused) {
  bgi::settextstyle(11, 0, 5);
  EXPECT_EQ(bgi::graphresult(), bgi::grInvalidFontNum);
}

// --- Costs ---

TEST_F(GraphicsLibraryTest, OperationsChargeEmulatedTime) {
  // The expected costs are taken from the profile in use, so the test holds whatever its figures
  // are.
  const platform::SpeedProfile& s = platform::Speed();
  platform::Micros before = platform::Now();
  for (int i = 0; i < 100; ++i) bgi::putpixel(i, 0, 1);
  EXPECT_EQ(platform::Now() - before, 100 * s.put_pixel);
  bgi::setlinestyle(0, 0, 3);
  // The starting time is taken anew before each operation, after the settings it needs, so that
  // only that operation is measured.
  before = platform::Now();
  bgi::line(0, 0, 99, 0);
  // 100 steps of three pixels are charged, including the ones at row -1 that are clipped away. The
  // margin of 1 allows for rounding the fractional cost per pixel to whole microseconds.
  EXPECT_NEAR(static_cast<double>(platform::Now() - before), s.line_base + s.line_per_pixel * 100 * 3, 1.0);
  before = platform::Now();
  bgi::bar(0, 0, 9, 9);
  EXPECT_NEAR(static_cast<double>(platform::Now() - before), s.line_base + s.fill_per_pixel * 100, 1.0);
  bgi::ImageBuffer card;
  before = platform::Now();
  bgi::getimage(0, 0, 67, 67, card);
  EXPECT_NEAR(static_cast<double>(platform::Now() - before), s.image_base + s.image_per_pixel * 68 * 68, 1.0);
  before = platform::Now();
  bgi::setgraphmode(1);
  // The cost of the mode set must not be added on top of init_graph, hence the upper bound.
  EXPECT_GE(platform::Now() - before, s.init_graph);
  EXPECT_LT(platform::Now() - before, s.init_graph + s.set_mode) << "the mode set is part of it";
}

}  // namespace
