// Tests of the toolkit's file helpers: text channels, data files, read-only files, checked I/O.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/machine/power_on.h"
#include "platform/machine/run_control.h"
#include "support/named_cases.h"
#include "toolkit/file_helpers.h"
#include "toolkit_machine.h"

namespace {

using test_support::PrintTo;

namespace fs = std::filesystem;

class FilesTest : public program_test::Machine {
 protected:
  // The owner's bit decides. For a missing name the status holds perms::unknown, which includes
  // that bit, so the answer is false and not an error.
  bool ReadOnlyOnDisk(const std::string& name) const {
    return (fs::status(dir / name).permissions() & fs::perms::owner_write) == fs::perms::none;
  }
  void MakeReadOnly(const std::string& name) const {
    fs::permissions(dir / name, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
};

struct LinesCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;  // then -1
};

// FilesTest already brings the test base class, so the parameter comes from WithParamInterface;
// TestWithParam would add a second one.
class TextLinesTest : public FilesTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(TextLinesTest, LinesAsTheRunTimeReadsThem) {
  const LinesCase& c = GetParam();
  WriteFile("SETTING.1FO", c.bytes);
  TextChannel channel;
  ASSERT_EQ(OpenTextChannel(channel, "C:\\SETTING.1FO", "Old"), 0);
  for (const std::string& expected : c.lines) {
    // Filled beforehand, so that a blank line must really empty it.
    std::string line = "junk";
    ASSERT_EQ(ReadTextLine(channel, line), 0) << expected;
    EXPECT_EQ(line, expected);
    EXPECT_EQ(LastIOCode, 0);
  }
  std::string line = "junk";
  EXPECT_EQ(ReadTextLine(channel, line), -1);
  EXPECT_EQ(line, "");
  EXPECT_FALSE(channel.open) << "the end closes the channel";
}

// A line is cut to 90 characters and then loses its trailing blanks, but not tabs: 85 x and 5
// blanks make 90, the y's are dropped, and 85 x remain. The rest of a long line is skipped, so the
// next read gives the next line. CR, LF or the pair ends a line; Ctrl-Z ends the text. In
// AcrossTheBuffer, 127 blanks and the CR make 128 bytes, which leaves the LF for the next fill.
INSTANTIATE_TEST_SUITE_P(
    Files, TextLinesTest,
    ::testing::Values(LinesCase{"CrLf", "GR\r\nEGA\r\n", {"GR", "EGA"}},
                      LinesCase{"LastLineWithoutLineEnd", "FR\r\nGR", {"FR", "GR"}},
                      LinesCase{"EmptyAndBlankLines", "\r\n\r\n      \r\nGR  \r\n", {"", "", "", "GR"}},
                      LinesCase{"Empty", "", {}}, LinesCase{"OnlyALineEnd", "\r\n", {""}},
                      LinesCase{"LongLineCutTo90",
                                std::string(85, 'x') + "     " + std::string(10, 'y') + "\r\nnext\r\n",
                                {std::string(85, 'x'), "next"}},
                      LinesCase{"TabsStay", "VGA\t\r\n", {"VGA\t"}},
                      LinesCase{"LfOrCrAlone", "A\nB\rC\r\n", {"A", "B", "C"}},
                      LinesCase{"CtrlZEndsTheText",
                                "GR\r\n\x1A"
                                "EGA\r\n",
                                {"GR"}},
                      // A line end split across two buffer fills.
                      LinesCase{"AcrossTheBuffer", std::string(127, ' ') + "\r\nCGA", {"", "CGA"}},
                      LinesCase{"LongLinesAcrossTheBuffer",
                                std::string(300, 'z') + "\r\n" + std::string(200, 'w'),
                                {std::string(90, 'z'), std::string(90, 'w')}}),
    test_support::CaseNames());

TEST_F(FilesTest, TextChannelOpenResults) {
  TextChannel channel;
  // A failed open is returned and kept in LastIOCode; it does not stop the program as the checked
  // operations further down do.
  EXPECT_EQ(OpenTextChannel(channel, "C:\\MISSING.1FO", "OLD"), dos::kFileNotFound);
  EXPECT_EQ(LastIOCode, dos::kFileNotFound);
  EXPECT_FALSE(channel.open);
  EXPECT_EQ(OpenTextChannel(channel, "C:\\NODIR\\X.1FO", "OLD"), dos::kPathNotFound);

  // The name on disk is lower case and the name asked for is upper case: they match, as in DOS.
  WriteFile("tavelon.1fo", "GR\r\n");
  EXPECT_EQ(OpenTextChannel(channel, "TAVELON.1FO", "old"), 0);
  EXPECT_EQ(LastIOCode, 0);
  std::string line;
  EXPECT_EQ(ReadTextLine(channel, line), 0);
  EXPECT_EQ(line, "GR");
  EXPECT_EQ(CloseTextChannel(channel), 0);
  EXPECT_FALSE(channel.open);

  // Reading a channel that is not open reports the run-time's "file not open".
  EXPECT_EQ(ReadTextLine(channel, line), dos::kFileNotOpen);
  EXPECT_EQ(LastIOCode, dos::kFileNotOpen);
}

TEST_F(FilesTest, DataFileModesAndReadOnlyFiles) {
  WriteFile("DATA.BIN", "0123456789");
  MakeReadOnly("DATA.BIN");
  DataFile file;
  // "old" in lower case opens it, read-only or not, and it stays read-only on disk.
  EXPECT_EQ(OpenDataFile(file, "DATA.BIN", "old"), 0);
  EXPECT_TRUE(ReadOnlyOnDisk("DATA.BIN"));
  std::array<std::uint8_t, 16> buffer{};
  EXPECT_EQ(ReadBlock(file, buffer, 4), 4);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 4), "0123");
  EXPECT_EQ(DataFileSize(file), 10u);
  // Two of the 10 bytes lie from offset 8 on, so the read of 16 gives 2 and the next one 0. The
  // end of the file is a short count, not an error.
  SeekDataFile(file, 8);
  EXPECT_EQ(ReadBlock(file, buffer, 16), 2) << "short at the end of the file";
  EXPECT_EQ(ReadBlock(file, buffer, 16), 0);
  CloseDataFile(file);

  // "New" empties a read-only file too, which stays read-only.
  EXPECT_EQ(OpenDataFile(file, "DATA.BIN", "New"), 0);
  EXPECT_TRUE(ReadOnlyOnDisk("DATA.BIN"));
  EXPECT_EQ(DataFileSize(file), 0u);
  CloseDataFile(file);
  EXPECT_EQ(ReadFile("DATA.BIN"), "");

  // A missing file: "OLD" fails, "NEW" creates it.
  EXPECT_EQ(OpenDataFile(file, "TAVELON.USR", "OLD"), dos::kFileNotFound);
  EXPECT_EQ(LastIOCode, dos::kFileNotFound);
  EXPECT_FALSE(file.open);
  EXPECT_FALSE(fs::exists(dir / "TAVELON.USR"));
  EXPECT_EQ(OpenDataFile(file, "tavelon.usr", "NEW"), 0);
  const std::array<std::uint8_t, 3> bytes{1, 2, 3};
  // TryWriteBlock returns an I/O code, 0 for success, where ReadBlock returns a byte count.
  EXPECT_EQ(TryWriteBlock(file, bytes), 0);
  CloseDataFile(file);
  EXPECT_EQ(ReadFile("TAVELON.USR"), std::string("\x01\x02\x03"));
  EXPECT_FALSE(ReadOnlyOnDisk("TAVELON.USR"));
}

TEST_F(FilesTest, ReopeningAnOpenDataFileClosesItFirst) {
  WriteFile("A.BIN", "a");
  WriteFile("B.BIN", "bb");
  DataFile file;
  // One DataFile is reopened 40 times without a close. If an open kept the previous handle, the
  // handles would be used up and a later open would fail.
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(OpenDataFile(file, i % 2 ? "A.BIN" : "B.BIN", "OLD"), 0) << i << ": handles run out";
  }
  // The last round is i = 39, which is odd, so A.BIN with its one byte is open.
  EXPECT_EQ(DataFileSize(file), 1u);
}

TEST_F(FilesTest, CheckedOperationsStopTheProgramWithTheCode) {
  DataFile closed;
  std::array<std::uint8_t, 4> buffer{};
  // On a file that was never opened, these operations stop the program with the run-time's code;
  // StatusOf runs one and gives back that status.
  const struct {
    const char* name;
    std::function<void()> operation;
  } cases[] = {
      {"read", [&] { ReadBlock(closed, buffer, 4); }},
      {"seek", [&] { SeekDataFile(closed, 0); }},
      {"size", [&] { DataFileSize(closed); }},
      {"close", [&] { CloseDataFile(closed); }},
  };
  for (const auto& c : cases) {
    // The previous case left its error pending; without the reset the last check could pass on the
    // old one.
    sys::ResetSystem();
    EXPECT_EQ(StatusOf(c.operation), dos::kFileNotOpen) << c.name;
    EXPECT_TRUE(sys::ErrorPending()) << c.name;
  }
}

}  // namespace
