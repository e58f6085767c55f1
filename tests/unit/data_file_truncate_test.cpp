// Tests of TruncateDataFile: a write of nothing, as on DOS, makes a data file end at its position.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/file_helpers.h"
#include "toolkit_machine.h"

namespace {

class TruncateTest : public program_test::Machine {};

TEST_F(TruncateTest, TheFileEndsAtThePositionShorterOrLonger) {
  struct Case {
    std::uint32_t position;
    std::string after;
  };
  // Position 12 lies two bytes past the ten-byte file, so the file grows by two zero bytes. They
  // are appended as characters because a zero inside the literal would end the string.
  const Case cases[] = {
      {3, "abc"},
      {0, ""},
      {10, "abcdefghij"},
      {12, std::string("abcdefghij") + '\0' + '\0'},
  };
  for (const Case& c : cases) {
    // Rewritten for each case, since the previous one left the file cut or extended.
    WriteFile("DATA.BIN", "abcdefghij");
    DataFile file{};
    ASSERT_EQ(OpenDataFile(file, "DATA.BIN", "OLD"), 0);
    SeekDataFile(file, c.position);
    TruncateDataFile(file);
    EXPECT_EQ(DataFileSize(file), c.after.size());
    CloseDataFile(file);
    EXPECT_EQ(ReadFile("DATA.BIN"), c.after) << c.position;
  }
}

TEST_F(TruncateTest, AWriteOfBytesReportsItsCode) {
  DataFile file{};
  const std::uint8_t bytes[3] = {1, 2, 3};
  // This file variable has not been opened yet, so the write must return an error code instead of
  // succeeding.
  EXPECT_EQ(TryWriteBlock(file, bytes), 103) << "not open";
  ASSERT_EQ(OpenDataFile(file, "DATA.BIN", "NEW"), 0);
  EXPECT_EQ(TryWriteBlock(file, bytes), 0);
  CloseDataFile(file);
  EXPECT_EQ(ReadFile("DATA.BIN"), std::string("\x01\x02\x03", 3));
}

}  // namespace
