// Tests of glyph sheets: which pixels of a record are drawn and where, transparency, the record's place in the file, a failed positioning, a record not there whole.
#include "images/glyph_sheets.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos_files.h"
#include "platform/graphics_library.h"
#include "platform/machine/drives.h"
#include "platform/machine/power_on.h"
#include "platform/machine/run_control.h"
#include "platform/system.h"
#include "toolkit/file_helpers.h"
#include "toolkit_machine.h"

namespace {

using Sheet = std::array<std::uint8_t, GlyphSheetSize>;
using Points = std::set<std::pair<int, int>>;

// Byte c (0..22) of row r (0..52) of the drawing.
std::size_t RowByte(int r, int c) { return 130 + 25 * static_cast<std::size_t>(r) + static_cast<std::size_t>(c); }

// The records are laid end to end, so sheets[i] begins at byte i * 1644 and is record i + 1 to
// DrawGlyphSheet.
std::string Bytes(const std::vector<Sheet>& sheets) {
  std::string bytes;
  for (const Sheet& s : sheets) bytes.append(reinterpret_cast<const char*>(s.data()), s.size());
  return bytes;
}

// The corner lies away from the screen's edges and not on a multiple of 8 pixels. ExpectOnly takes
// its points relative to it.
constexpr int kX = 100;
constexpr int kY = 60;
constexpr int kBlue = 4;

class GlyphSheetTest : public program_test::Machine {
 protected:
  void SetUp() override {
    Machine::SetUp();
    int driver = bgi::kEGA;
    int mode = 1;
    bgi::initgraph(driver, mode, "");
    // White differs from kBlue, so a drawn pixel can be told from one left alone.
    Background([](int, int) { return 15; });
  }

  static void Background(int (*colour)(int, int)) {
    for (int y = 0; y < 350; ++y) {
      for (int x = 0; x < 640; ++x) bgi::putpixel(x, y, colour(x, y));
    }
  }

  // Runs DrawGlyphSheet on SHEETS.PFT; the exit status when it ended the program, -1 when it returned.
  int Draw(std::int16_t n, int x = kX, int y = kY) {
    // The file is opened anew for each drawing, so the position starts at 0 and the value left in
    // after depends on this drawing alone.
    DataFile file{};
    EXPECT_EQ(OpenDataFile(file, "SHEETS.PFT", "OLD"), 0);
    const int status =
        StatusOf([&] { DrawGlyphSheet(file, n, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), kBlue); });
    // The position is read and the file closed only when the drawing returned. When the program
    // ended, after keeps its earlier value and the caller must reset DOS.
    if (status == -1) {
      std::uint32_t position = 0;
      dos::Position(file.handle, position);
      after = position;
      CloseDataFile(file);
    }
    return status;
  }

  // Every pixel of the screen: blue where listed (relative to (kX, kY)), else what lay below.
  static void ExpectOnly(
      const Points& drawn, int (*below)(int, int) = [](int, int) { return 15; }) {
    // Every wrong pixel is counted but only the first five are printed, so a shifted drawing does
    // not flood the log.
    int wrong = 0;
    for (int y = 0; y < 350; ++y) {
      for (int x = 0; x < 640; ++x) {
        const int want = drawn.count({x - kX, y - kY}) != 0 ? kBlue : below(x, y);
        if (bgi::getpixel(x, y) != want && ++wrong <= 5) {
          ADD_FAILURE() << "pixel (" << x - kX << ", " << y - kY << ") from the corner is " << bgi::getpixel(x, y)
                        << ", wanted " << want;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  std::uint32_t after = 0;  // the file position a drawing left
};

struct PixelCase {
  const char* name;
  std::vector<std::pair<std::size_t, std::uint8_t>> bytes;  // the rest of the record is 0
  Points drawn;                                             // relative to the top-left corner
};

TEST_F(GlyphSheetTest, OnlyTheTwoBitValueOneIsDrawnAtItsPlace) {
  // These are the bytes that must have no effect: the 130 before the rows, the last two of each
  // 25-byte row, and everything from 1453 on. The last byte used is RowByte(52, 22) = 130 + 1300 +
  // 22 = 1452. The value 55h is four pairs of 01, so any of them taken for a row would show.
  std::vector<std::pair<std::size_t, std::uint8_t>> outside;
  for (std::size_t i = 0; i < 130; ++i) outside.emplace_back(i, 0x55);
  for (int r = 0; r < 53; ++r) {
    outside.emplace_back(RowByte(r, 23), 0x55);
    outside.emplace_back(RowByte(r, 24), 0x55);
  }
  for (std::size_t i = 1453; i < GlyphSheetSize; ++i) outside.emplace_back(i, 0x55);
  Points row26;
  // 23 bytes of four pixels each make a row of 92.
  for (int p = 0; p < 92; ++p) row26.insert({p, 26});
  std::vector<std::pair<std::size_t, std::uint8_t>> whole_row;
  for (int c = 0; c < 23; ++c) whole_row.emplace_back(RowByte(26, c), 0x55);

  // The leftmost pixel is in the top two bits. 1Bh is 00 01 10 11, so only pixel 1 is drawn; E4h
  // is 11 10 01 00, so only pixel 2; 40h gives pixel 0 and 01h pixel 3.
  const PixelCase cases[] = {
      {"byte 130 of 55h: four pixels", {{130, 0x55}}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {"values 2 and 3 draw nothing",
       {{RowByte(0, 0), 0xAA}, {RowByte(0, 1), 0xFF}, {RowByte(30, 7), 0xAA}, {RowByte(52, 22), 0xFF}},
       {}},
      {"each pixel of a byte by its bit pair",
       {{RowByte(0, 0), 0x1B}, {RowByte(1, 0), 0xE4}, {RowByte(2, 0), 0x40}, {RowByte(3, 0), 0x01}},
       {{1, 0}, {2, 1}, {0, 2}, {3, 3}}},
      {"row 52 is the bottom row, byte 22 the right end",
       {{RowByte(52, 0), 0x40}, {RowByte(52, 22), 0x01}, {RowByte(0, 22), 0x01}},
       {{0, 52}, {91, 52}, {91, 0}}},
      {"a whole row", whole_row, row26},
      {"the bytes outside the rows are not used", outside, {}},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The white ground is laid again because the drawing of the case before is still on the
    // screen.
    Background([](int, int) { return 15; });
    Sheet sheet{};
    for (const auto& [at, value] : c.bytes) sheet[at] = value;
    WriteFile("SHEETS.PFT", Bytes({sheet}));
    EXPECT_EQ(Draw(1), -1);
    ExpectOnly(c.drawn);
    EXPECT_EQ(after, GlyphSheetSize) << "the file is left after the record";
  }
}

TEST_F(GlyphSheetTest, AnyRecordIsDrawnOverWhatLiesBelow) {
  // A fixed seed gives the same record on every run, so a failure can be repeated.
  std::mt19937 random(7);
  Sheet sheet{};
  for (auto& b : sheet) b = static_cast<std::uint8_t>(random());
  Points drawn;
  for (int r = 0; r < 53; ++r) {
    for (int p = 0; p < 92; ++p) {
      // Pixel p is in byte p / 4, and the shift goes 6, 4, 2, 0 from left to right.
      if (((sheet[RowByte(r, p / 4)] >> (6 - 2 * (p % 4))) & 3) == 1) drawn.insert({p, r});
    }
  }
  // Guards against a test that passes with hardly anything to draw.
  ASSERT_GT(drawn.size(), 200u);
  WriteFile("SHEETS.PFT", Bytes({sheet}));
  // The stripes use black where they would have been blue, so every blue pixel found was drawn.
  // They also show that pairs other than 01 leave the ground as it was.
  const auto stripes = [](int x, int y) { return (x + 3 * y) % 16 == kBlue ? 0 : (x + 3 * y) % 16; };
  Background(stripes);
  EXPECT_EQ(Draw(1), -1);
  ExpectOnly(drawn, stripes);
}

TEST_F(GlyphSheetTest, RecordNIsAtNMinusOneTimes1644ReckonedIn32Bits) {
  // Record 41 starts at 65,760, beyond what 16 bits hold.
  std::vector<Sheet> sheets(41);
  // Byte 5 holds pixels 20 to 23 and 40h sets the first, hence the point (20, 5).
  sheets[1][RowByte(5, 5)] = 0x40;
  // 10h is 00 01 00 00, pixel 1 of byte 9: 9 * 4 + 1 = 37. An offset cut to 16 bits would be 224
  // and read from the first record.
  sheets[40][RowByte(7, 9)] = 0x10;
  // The record just before has a mark of its own at (32, 8), so reading one record too early fails
  // the test.
  sheets[40 - 1][RowByte(8, 8)] = 0x40;
  WriteFile("SHEETS.PFT", Bytes(sheets));
  EXPECT_EQ(Draw(2), -1);
  ExpectOnly({{20, 5}});
  EXPECT_EQ(after, 2 * GlyphSheetSize);
  Background([](int, int) { return 15; });
  EXPECT_EQ(Draw(41), -1);
  ExpectOnly({{37, 7}});
  EXPECT_EQ(after, 41 * GlyphSheetSize);
}

TEST_F(GlyphSheetTest, AFailedPositioningRingsTheBellAndDrawsNothing) {
  Sheet sheet{};
  sheet.fill(0x55);
  WriteFile("SHEETS.PFT", Bytes({sheet}));
  // A zeroed DataFile was never opened, so positioning in it fails before anything is read.
  DataFile closed{};
  EXPECT_EQ(StatusOf([&] { DrawGlyphSheet(closed, 1, kX, kY, kBlue); }), -1) << "returns";
  EXPECT_EQ(bells, 1);
  ExpectOnly({});
}

TEST_F(GlyphSheetTest, ARecordNotInTheFileWholeEndsTheProgram) {
  struct Case {
    const char* name;
    std::size_t file_bytes;
    std::int16_t n;
  };
  const Case cases[] = {
      {"one byte short", GlyphSheetSize - 1, 1},
      {"second record cut", 2 * GlyphSheetSize - 100, 2},
      {"beyond the end", GlyphSheetSize, 2},
      {"far beyond the end", GlyphSheetSize, 1000},
      {"record 0 reckons from before the start", GlyphSheetSize, 0},
      {"an empty file", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every byte is 55h, so even a part of a record drawn before the failure would leave blue
    // pixels.
    WriteFile("SHEETS.PFT", std::string(c.file_bytes, '\x55'));
    EXPECT_NE(Draw(c.n), -1) << "the program ends";
    EXPECT_TRUE(sys::ErrorPending()) << "as a run-time error, through the exit chain";
    EXPECT_EQ(bells, 0);
    ExpectOnly({});
    // The ended program left its file open and an error pending. DOS, the drive, the start
    // directory and the system state are set up again so that the next case starts clean.
    dos::ResetDos();
    dos::Mount('C', dir.string());
    dos::SetStartDirectory("C:\\");
    sys::ResetSystem();
  }
}

}  // namespace
