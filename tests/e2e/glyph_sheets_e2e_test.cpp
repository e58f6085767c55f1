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
  const std::vector<e2e::Exchange> session = {{"idle"},
                                              {"pixel 100 100", "ok 4"},
                                              {"pixel 103 100", "ok 4"},
                                              {"pixel 104 100", "ok 15"},
                                              {"pixel 99 100", "ok 15"},
                                              {"pixel 191 152", "ok 4"},  // row 52, column 91
                                              {"pixel 192 152", "ok 15"},
                                              {"pixel 191 153", "ok 15"},
                                              {"tones", "ok"}};
  const auto r = e2e::RunProgramProbe({"--dir", dir.path.string(), "GLYPHS", "2"}, e2e::ScriptOf(session));
  EXPECT_TRUE(e2e::Answered(r, session));
  ASSERT_EQ(r.out.size(), 9u) << "no bell";
}

TEST(GlyphSheetE2E, ARecordNotInTheFileWholeEndsTheRunWithoutAMessage) {
  struct Case {
    std::size_t bytes;
    const char* n;
  };
  for (const Case& c : {Case{1643, "1"}, Case{1644, "2"}, Case{3000, "2"}}) {
    const e2e::TempDir dir;
    dir.Write("SHEETS.PFT", std::string(c.bytes, '\x55'));
    // The read's stop on error is a failure.
    const std::vector<e2e::Exchange> session = {{"idle", "exited 1"}, {"pixel 100 100"}};
    const auto r = e2e::RunProgramProbe({"--dir", dir.path.string(), "GLYPHS", c.n}, e2e::ScriptOf(session));
    EXPECT_TRUE(e2e::Answered(r, session)) << c.bytes << " bytes, record " << c.n;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "") << "no message, no text left behind";
  }
}

}  // namespace
