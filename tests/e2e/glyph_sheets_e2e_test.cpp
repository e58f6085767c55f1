// Glyph sheets end to end in the test program: a record drawn on the game screen, a record not in the file whole ending the run.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

std::string Sheet(unsigned char first_pixels) {
  std::string record(1644, '\0');
  record[130] = static_cast<char>(first_pixels);
  record[130 + 25 * 52 + 22] = '\x01';  // the bottom right pixel
  return record;
}

TEST(GlyphSheetE2E, TheRecordIsDrawnInBlueOverTheWhiteScreen) {
  const e2e::TempDir dir;
  dir.Write("SHEETS.PFT", Sheet(0xAA) + Sheet(0x55));
  const auto r = e2e::RunProgramProbe({"--dir", dir.path.string(), "GLYPHS", "2"},
                                      "idle\npixel 100 100\npixel 103 100\npixel 104 100\npixel 99 100\n"
                                      "pixel 191 152\npixel 192 152\npixel 191 153\ntones\n");
  ASSERT_GE(r.out.size(), 9u);
  EXPECT_EQ(r.out[1], "ok 4");
  EXPECT_EQ(r.out[2], "ok 4");
  EXPECT_EQ(r.out[3], "ok 15");
  EXPECT_EQ(r.out[4], "ok 15");
  EXPECT_EQ(r.out[5], "ok 4") << "row 52, column 91";
  EXPECT_EQ(r.out[6], "ok 15");
  EXPECT_EQ(r.out[7], "ok 15");
  EXPECT_EQ(r.out[8], "ok") << "no bell";
}

TEST(GlyphSheetE2E, ARecordNotInTheFileWholeEndsTheRunWithoutAMessage) {
  struct Case {
    std::size_t bytes;
    const char* n;
  };
  for (const Case& c : {Case{1643, "1"}, Case{1644, "2"}, Case{3000, "2"}}) {
    const e2e::TempDir dir;
    dir.Write("SHEETS.PFT", std::string(c.bytes, '\x55'));
    const auto r = e2e::RunProgramProbe({"--dir", dir.path.string(), "GLYPHS", c.n}, "idle\npixel 100 100\n");
    ASSERT_FALSE(r.out.empty());
    // The read's stop on error is a failure.
    EXPECT_EQ(r.out[0], "exited 1") << c.bytes << " bytes, record " << c.n;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "") << "no message, no text left behind";
  }
}

}  // namespace
