// Tests of card rendering: a record drawn pixel for pixel with its shadow and frame, read afresh each time, cards turned by their pictures, white areas.
#include "game/card_rendering.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "game/board.h"
#include "game_screen_machine.h"
#include "host/common/text_screen.h"
#include "library/library_files.h"
#include "platform/dos_files.h"
#include "platform/graphics_library.h"
#include "platform/machine/clock.h"
#include "platform/machine/host_interface.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/power_on.h"
#include "platform/machine/run_control.h"
#include "platform/system.h"

namespace {

namespace fs = std::filesystem;

using program_test::Record;

Record Filled(std::uint8_t byte) {
  Record r;
  r.fill(byte);
  return r;
}

// Every byte different from its neighbours, so a pixel in the wrong place shows.
Record Mixed(int seed) {
  Record r;
  for (std::size_t i = 0; i < r.size(); ++i)
    r[i] = static_cast<std::uint8_t>((i * 37 + i / 16 * 11 + seed * 101) & 0xFF);
  return r;
}

// The colour of record pixel (column c, row t counted from the top), both 0..31.
int RecordPixel(const Record& r, int c, int t) {
  const std::uint8_t byte = r[static_cast<std::size_t>(16 * (31 - t) + c / 2)];
  return c % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

int Pixel(int x, int y) { return bgi::getpixel(x, y); }

// The screen around a card at (x, y) as a freshly drawn card on white must look:
// shadow (colour 0), then the frame over it (8), then the image at double size.
bool OnFrame(int u, int v) {
  const bool side = (u == -1 || u == 64) && v >= -63 && v <= 2;
  const bool end = (v == -63 || v == 2) && u >= -1 && u <= 64;
  return side || end;
}

int ExpectedAround(const Record& r, int x, int y, int px, int py) {
  const int u = px - x;
  const int v = py - y;
  if (u >= 0 && u <= 63 && v >= -62 && v <= 1) return RecordPixel(r, u / 2, (v + 62) / 2);
  if (OnFrame(u, v)) return 8;
  const bool right_shadow = u >= 65 && u <= 67 && v >= -61 && v <= 3;
  const bool bottom_shadow = v >= 2 && v <= 4 && u >= 2 && u <= 67;
  if (right_shadow || bottom_shadow) return 0;
  return 15;
}

class CardRenderingTest : public program_test::GameScreen {
 protected:
  void SetUp() override {
    records_ = {Filled(0x0F), Filled(0x1F), Mixed(1), Mixed(2), Mixed(3)};
    records_[1][0] = 0x1F;
    GameScreen::SetUp();
  }

  // Every pixel from three left of the card to three right of its shadow.
  void ExpectCardAt(const Record& r, int x, int y) const {
    int wrong = 0;
    for (int py = y - 66; py <= y + 6; ++py) {
      for (int px = x - 4; px <= x + 70; ++px) {
        const int want = ExpectedAround(r, x, y, px, py);
        if (Pixel(px, py) != want && ++wrong <= 5) {
          ADD_FAILURE() << "pixel (" << px - x << ", " << py - y << ") from the card's corner is " << Pixel(px, py)
                        << ", wanted " << want;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
};

TEST_F(CardRenderingTest, EveryRecordIsDrawnPixelForPixelWithShadowAndFrame) {
  const int slots[] = {1, 12, 28};
  for (std::size_t n = 1; n <= records_.size(); ++n) {
    for (const int slot : slots) {
      ClearInner(1, 1);
      DrawIconAtSlot(static_cast<std::int16_t>(n), static_cast<std::int16_t>(slot));
      EXPECT_EQ(CardX, SlotX[slot]);
      EXPECT_EQ(CardY, SlotY[slot]);
      SCOPED_TRACE("record " + std::to_string(n) + " at slot " + std::to_string(slot));
      ExpectCardAt(records_[n - 1], SlotX[slot], SlotY[slot]);
    }
  }
}

TEST_F(CardRenderingTest, BytesOf0x0FGiveBlackAndWhiteColumnPairs) {
  DrawIconAtSlot(1, 9);
  const int x = SlotX[9];
  const int y = SlotY[9];
  for (int u = 0; u < 64; ++u) {
    const int want = (u / 2) % 2 == 0 ? 0 : 15;
    for (int v = -62; v <= 1; ++v) ASSERT_EQ(Pixel(x + u, y + v), want) << "column " << u << " row " << v;
  }
}

TEST_F(CardRenderingTest, FirstByteIsTheBottomLeftPixelPair) {
  DrawIconAtSlot(2, 1);
  const int x = SlotX[1];
  const int y = SlotY[1];
  // 0x1F: red on the left, white on the right, each as a 2x2 block on the bottom rows.
  for (const int v : {0, 1}) {
    EXPECT_EQ(Pixel(x, y + v), 1);
    EXPECT_EQ(Pixel(x + 1, y + v), 1);
    EXPECT_EQ(Pixel(x + 2, y + v), 15);
    EXPECT_EQ(Pixel(x + 3, y + v), 15);
  }
  // The rest of the record is 0x1F too: the top row has the same pattern.
  EXPECT_EQ(Pixel(x, y - 62), 1);
  EXPECT_EQ(Pixel(x + 2, y - 61), 15);
}

TEST_F(CardRenderingTest, LeavesThinLinesInLightGrey) {
  DrawIconAtSlot(3, 1);
  EXPECT_EQ(bgi::getcolor(), 8);
  ClearInner(1, 1);
  bgi::line(100, 200, 300, 200);
  EXPECT_EQ(Pixel(200, 200), 8);
  EXPECT_EQ(Pixel(200, 199), 15);
  EXPECT_EQ(Pixel(200, 201), 15);
}

TEST_F(CardRenderingTest, TheLastRecordDrawsAndEachDrawReadsTheFileAgain) {
  DrawIconAtSlot(ImageCount, 5);
  ExpectCardAt(records_.back(), SlotX[5], SlotY[5]);
  // Changed on disk while the library stays open: the next draw shows the new bytes.
  records_.back() = Mixed(9);
  WriteLibrary();
  DrawIconAtSlot(ImageCount, 5);
  ExpectCardAt(records_.back(), SlotX[5], SlotY[5]);
}

TEST_F(CardRenderingTest, FaceUpIsTheSavedPictureWithABlackFrameFaceDownTheBackWithAGreyOne) {
  const int slot = 10;
  const int x = SlotX[slot];
  const int y = SlotY[slot];
  DrawIconAtSlot(3, static_cast<std::int16_t>(slot));
  bgi::getimage(x - 1, y - 64, x + 66, y + 3, CardPicture[slot]);
  // A plain card back in light blue.
  bgi::setfillstyle(1, 12);
  bgi::bar(x - 1, y - 64, x + 66, y + 3);
  bgi::getimage(x - 1, y - 64, x + 66, y + 3, CardPicture[0]);
  ClearInner(1, 1);

  ShowFace(static_cast<std::int16_t>(slot));
  EXPECT_EQ(CardX, x);
  EXPECT_EQ(CardY, y);
  for (int py = y - 64; py <= y + 3; ++py) {
    for (int px = x - 1; px <= x + 66; ++px) {
      const int want = OnFrame(px - x, py - y) ? 0 : ExpectedAround(records_[2], x, y, px, py);
      ASSERT_EQ(Pixel(px, py), want) << px - x << ", " << py - y;
    }
  }

  ShowBack(static_cast<std::int16_t>(slot));
  for (int py = y - 64; py <= y + 3; ++py) {
    for (int px = x - 1; px <= x + 66; ++px) {
      ASSERT_EQ(Pixel(px, py), OnFrame(px - x, py - y) ? 8 : 12) << px - x << ", " << py - y;
    }
  }
}

struct ClearCase {
  std::int16_t x, y;
  int left, top, right, bottom;  // the white area, clipped to the screen
};

TEST_F(CardRenderingTest, ClearInnerWhitensExactlyItsRectangle) {
  const ClearCase cases[] = {
      {1, 1, 0, 0, 639, 349},         // the whole screen, and beyond its edges
      {112, 104, 104, 96, 535, 255},  // inside the ring of the 28-card layout
  };
  for (const ClearCase& c : cases) {
    bgi::setfillstyle(1, 4);
    bgi::bar(0, 0, 639, 349);
    ClearInner(c.x, c.y);
    int wrong = 0;
    for (int y = 0; y < 350; ++y) {
      for (int x = 0; x < 640; ++x) {
        const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        wrong += Pixel(x, y) != (inside ? 15 : 4);
      }
    }
    EXPECT_EQ(wrong, 0) << "ClearInner(" << c.x << ", " << c.y << ")";
  }
}

TEST_F(CardRenderingTest, ARecordNotInTheFileIsReportedWithTheLibraryNameAndCount) {
  struct Case {
    std::int16_t n;
    const char* text;
  };
  // Record 0 lies before the start: DOS takes the position as far beyond the end.
  const Case cases[] = {{6, "TAVELON.LIB : NumTVN = 6/5"}, {0, "TAVELON.LIB : NumTVN = 0/5"}};
  for (const Case& c : cases) {
    // The message screen is read when the program waits for its key; Enter leaves it.
    std::string row;
    OnIdle([&row] {
      row = RowText(13);
      Press(program_test::key::kEnter);
    });
    EXPECT_GE(StatusOf([&c] { DrawIconAtSlot(c.n, 3); }), 0);
    ASSERT_FALSE(row.empty()) << "no message for record " << c.n;
    // The last open succeeded: LastIOCode 0, so no number follows the text.
    const std::string text = c.text;
    const std::size_t column = 40 - text.size() / 2;
    const std::size_t at = row.find(text);
    ASSERT_NE(at, std::string::npos) << row;
    EXPECT_EQ(at, column - 1) << row;
    EXPECT_EQ(row.find(" : ", at + text.size()), std::string::npos) << row;
    EXPECT_EQ(sys::ExitCode(), 1) << "the halt asks for 1: a failure";
    sys::ResetSystem();
  }
}

}  // namespace
