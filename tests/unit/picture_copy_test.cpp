// Picture copies and patterned bars, which work a plane byte at a time, against the rules pixel by pixel on random screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/graphics_library.h"
#include "platform/machine/clock.h"
#include "platform/machine/power_on.h"
#include "platform/machine/video_state.h"

namespace {

using platform::kEgaHeight;
using platform::kEgaWidth;

// A snapshot with one byte per pixel, row after row, so that expected results can be worked out
// without planes. At does no bounds check; the tests clip coordinates before calling it.
struct Screen {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kEgaWidth * kEgaHeight);
  std::uint8_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y * kEgaWidth + x)]; }
  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * kEgaWidth + x)]; }
};

// Reads through EgaPixel rather than getimage, so the copies under test are not used to judge
// themselves.
Screen Read() {
  Screen s;
  for (int y = 0; y < kEgaHeight; ++y) {
    for (int x = 0; x < kEgaWidth; ++x) s.At(x, y) = platform::EgaPixel(platform::Video(), x, y);
  }
  return s;
}

// Each test starts from a freshly reset library in graphics mode, with a random colour from 0 to
// 15 in every pixel. A shifted or misplaced copy then shows up as a mismatch.
class PictureCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetClock();
    bgi::ResetLibrary();
    int driver = bgi::kEGA, mode = 1;
    bgi::initgraph(driver, mode, "");
    for (int y = 0; y < kEgaHeight; ++y) {
      for (int x = 0; x < kEgaWidth; ++x) {
        platform::SetEgaPixel(platform::Video(), x, y, static_cast<std::uint8_t>(random_() & 15));
      }
    }
  }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  // The fixed seed repeats the same trials on each run with a given standard library, so a
  // reported trial number can be found again.
  std::mt19937 random_{20240611};
};

// A saved block holds each pixel's colour in its four plane strips (0 off the screen), the padding bits clear.
TEST_F(PictureCopyTest, GetimageSavesEveryPixelAnywhere) {
  for (int trial = 0; trial < 300; ++trial) {
    // The ranges reach past all four edges, so some blocks are cut and some lie wholly off the
    // screen, such as left = -40 with a width of 40 or less.
    const int left = Between(-40, kEgaWidth + 10), top = Between(-40, kEgaHeight + 10);
    const int width = Between(1, 90), height = Between(1, 40);
    bgi::ImageBuffer block;
    bgi::getimage(left, top, left + width - 1, top + height - 1, block);
    const Screen screen = Read();
    // Each plane's strip is rounded up to whole bytes. A block 9 wide and 3 high has 2-byte strips
    // and takes 4 + 3 * 4 * 2 = 28 bytes, the first 4 being the header.
    const std::size_t strip = static_cast<std::size_t>((width + 7) / 8);
    ASSERT_EQ(block.size(), 4 + static_cast<std::size_t>(height) * 4 * strip);
    for (int row = 0; row < height; ++row) {
      // Runs to the end of the strip, not just to the width, so the padding is checked too: at
      // width 9, columns 9 to 15 must read 0.
      for (int col = 0; col < static_cast<int>(strip) * 8; ++col) {
        const int x = left + col, y = top + row;
        const bool inside = col < width && x >= 0 && x < kEgaWidth && y >= 0 && y < kEgaHeight;
        const int expected = inside ? screen.At(x, y) : 0;
        int got = 0;
        for (std::size_t p = 0; p < 4; ++p) {
          const std::uint8_t byte =
              block[4 + static_cast<std::size_t>(row) * 4 * strip + p * strip + static_cast<std::size_t>(col / 8)];
          // Plane p supplies bit p of the colour, and the leftmost pixel is the byte's highest
          // bit. Column 10 is in byte 1 at shift 7 - 2 = 5.
          got |= ((byte >> (7 - col % 8)) & 1) << p;
        }
        ASSERT_EQ(got, expected) << "trial " << trial << " at column " << col << " row " << row;
      }
    }
  }
}

// Every operation combines the block with the screen pixel by pixel, clipped at the edges, the rest untouched.
TEST_F(PictureCopyTest, PutimageCombinesEveryPixelAnywhere) {
  for (int trial = 0; trial < 300; ++trial) {
    const int width = Between(1, 90), height = Between(1, 40);
    const std::size_t strip = static_cast<std::size_t>((width + 7) / 8);
    bgi::ImageBuffer block(4 + static_cast<std::size_t>(height) * 4 * strip);
    // The padding bits get random values as well, and putimage must not let them reach the screen.
    for (std::size_t i = 4; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(random_());
    // The header holds width - 1 and height - 1, low byte first: a width of 90 is stored as 89, 0.
    block[0] = static_cast<std::uint8_t>((width - 1) & 0xFF);
    block[1] = static_cast<std::uint8_t>((width - 1) >> 8);
    block[2] = static_cast<std::uint8_t>((height - 1) & 0xFF);
    block[3] = static_cast<std::uint8_t>((height - 1) >> 8);
    const int x = Between(-100, kEgaWidth + 5), y = Between(-50, kEgaHeight + 5), op = Between(0, 4);
    // Taken before putimage, since the operations combine with what is already there. The screen
    // is not refilled between trials, so each one works on the result of the last.
    Screen expected = Read();
    for (int row = 0; row < height; ++row) {
      for (int col = 0; col < width; ++col) {
        if (x + col < 0 || x + col >= kEgaWidth || y + row < 0 || y + row >= kEgaHeight) continue;
        int source = 0;
        for (std::size_t p = 0; p < 4; ++p) {
          const std::uint8_t byte =
              block[4 + static_cast<std::size_t>(row) * 4 * strip + p * strip + static_cast<std::size_t>(col / 8)];
          source |= ((byte >> (7 - col % 8)) & 1) << p;
        }
        std::uint8_t& pixel = expected.At(x + col, y + row);
        // The order matches the operation number: copy, xor, or, and, inverted copy. The mask
        // keeps the inversion within four bits, so 5 becomes 10.
        const std::array<int, 5> results = {source, pixel ^ source, pixel | source, pixel & source, ~source & 15};
        pixel = static_cast<std::uint8_t>(results[static_cast<std::size_t>(op)]);
      }
    }
    bgi::putimage(x, y, block, op);
    ASSERT_EQ(Read().pixels, expected.pixels) << "trial " << trial << " op " << op << " at " << x << "," << y;
  }
}

// Patterned bars: the pattern's set bits in the fill colour, its clear bits in colour 0, aligned to the screen.
TEST_F(PictureCopyTest, PatternedBarsFollowThePatternPixelByPixel) {
  static constexpr std::array<std::array<std::uint8_t, 8>, 2> kPatterns = {{
      {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},  // 4: slashes
      {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // 11: close dots
  }};
  for (int trial = 0; trial < 100; ++trial) {
    const int which = Between(0, 1), colour = Between(0, 15);
    const int x1 = Between(-20, kEgaWidth + 20), y1 = Between(-20, kEgaHeight + 20);
    // The second corner may lie left of or above the first, so bar has to accept corners in either
    // order. The expected loops sort them and clip to the screen; a bar wholly outside leaves them
    // empty.
    const int x2 = x1 + Between(-60, 60), y2 = y1 + Between(-30, 30);
    bgi::setfillstyle(which == 0 ? 4 : 11, colour);
    Screen expected = Read();
    for (int y = std::max(std::min(y1, y2), 0); y <= std::min(std::max(y1, y2), kEgaHeight - 1); ++y) {
      for (int x = std::max(std::min(x1, x2), 0); x <= std::min(std::max(x1, x2), kEgaWidth - 1); ++x) {
        // The pattern is indexed by screen coordinates, not from the bar's corner, so neighbouring
        // bars join without a seam. At x = 10, y = 0 it tests bit 5 of the first byte.
        const bool set =
            (kPatterns[static_cast<std::size_t>(which)][static_cast<std::size_t>(y & 7)] >> (7 - (x & 7))) & 1;
        // Clear bits overwrite the screen with colour 0 instead of leaving the old pixel.
        expected.At(x, y) = static_cast<std::uint8_t>(set ? colour : 0);
      }
    }
    bgi::bar(x1, y1, x2, y2);
    ASSERT_EQ(Read().pixels, expected.pixels) << "trial " << trial;
  }
}

}  // namespace
