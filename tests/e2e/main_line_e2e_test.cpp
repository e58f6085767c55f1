// The main line end to end: which library is opened, the mode parameters, the library size test, the farewell screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

using e2e::FindLine;
using e2e::RunTavelon;
using e2e::TempDir;

// Builds a library of count records of 512 bytes plus extra stray bytes. Records(27, 511) is 27 *
// 512 + 511 = 14335 bytes, one byte short of a 28th record.
std::string Records(int count, int extra = 0) {
  return std::string(static_cast<std::size_t>(count) * 512 + static_cast<std::size_t>(extra), '\x12');
}

// One run: the files laid out beforehand, the game's own parameters and the expected outcome. The
// message also selects which branch of the test body does the checking.
struct LibraryCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // in the game directory
  std::vector<std::string> parameters;
  const char* message;  // on the message screen; empty: the run ends without one
};

class MainLineLibrary : public ::testing::TestWithParam<LibraryCase> {};

TEST_P(MainLineLibrary, LibraryChosenOpenedAndCounted) {
  const LibraryCase& c = GetParam();
  const TempDir dir;
  for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
  // What follows "--" goes to the game as its parameters; what stands before it is for the
  // harness.
  std::vector<std::string> args = {"--dir", dir.path.string(), "--"};
  args.insert(args.end(), c.parameters.begin(), c.parameters.end());
  // One script serves both outcomes. With a message, the first idle answers "ok ..." and Enter
  // then lets the run end; without one, that first idle already reports "exited 1".
  const auto r = RunTavelon(args, "idle\nscreen\nkey enter\nidle\n");
  if (*c.message != '\0') {
    // Stops here on short output, since the checks below index the first line and take the last.
    ASSERT_GE(r.out.size(), 2u);
    EXPECT_EQ(r.out[0].rfind("ok ", 0), 0u) << "the message waits for a key";
    EXPECT_EQ(MessageLine(r), c.message);
    EXPECT_EQ(r.out.back(), "exited 1");
  } else {
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out[0], "exited 1") << "ends at once, no message waits";
    // With no message expected, neither wording may turn up on the error stream either.
    EXPECT_EQ(r.err.find("absent"), std::string::npos);
    EXPECT_EQ(r.err.find("Nb_TVN"), std::string::npos);
  }
  // Every case is a library the game cannot play with: a failure.
  EXPECT_EQ(r.status, 1);
}

// The sizes surround the record boundaries: 0 and 511 bytes hold no whole record and end silently,
// 512 bytes count as 1, and 14335 bytes still count as 27 because the remainder is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainLineLibrary,
    ::testing::Values(
        LibraryCase{"NoLibrary", {}, {}, "Fichier TAVELON.LIB absent !"},
        LibraryCase{"UserLibraryAbsent", {{"TAVELON.LIB", Records(30)}}, {"/USER"}, "Fichier TAVELON.USR absent !"},
        LibraryCase{"Empty", {{"TAVELON.LIB", ""}}, {}, ""},
        LibraryCase{"OneByteShort", {{"TAVELON.LIB", Records(0, 511)}}, {}, ""},
        LibraryCase{"OneRecord", {{"TAVELON.LIB", Records(1)}}, {}, "Nb_TVN = 1"},
        LibraryCase{"TwentySeven", {{"TAVELON.LIB", Records(27)}}, {}, "Nb_TVN = 27"},
        LibraryCase{"TwentySevenAndABit", {{"tavelon.lib", Records(27, 511)}}, {}, "Nb_TVN = 27"},
        // The mode parameters are compared letter case included.
        LibraryCase{"LowerCaseUserIsIgnored", {{"TAVELON.LIB", Records(27)}}, {"/user"}, "Nb_TVN = 27"},
        LibraryCase{"LowerCaseDemoIsIgnored", {{"TAVELON.LIB", Records(27)}}, {"/demo"}, "Nb_TVN = 27"},
        LibraryCase{"LowerCaseIcoIsIgnored", {}, {"!ico"}, "Fichier TAVELON.LIB absent !"},
        // The import and the slideshow themselves: icon_import_e2e_test.cpp, slideshow_e2e_test.cpp.
        LibraryCase{"UserLibraryShorterThanARecord", {{"TAVELON.USR", Records(0, 100)}}, {"/USER"}, ""}),
    test_support::CaseNames());

// 28 records are the first count to pass, as 27 still brings the count message. The 100 extra
// bytes show that the size need not be a multiple of 512.
TEST(MainLine, TwentyEightRecordsAndABitPassTheSizeTest) {
  const TempDir dir;
  dir.Write("TAVELON.LIB", Records(28, 100));
  const auto r = RunTavelon({"--dir", dir.path.string()}, "wait 400\nscreen\nwait 20000\n");
  ASSERT_GE(r.out.size(), 2u);
  // Index 0 answers the wait, so index 1 is the screen's mode line; a message would stand on the
  // text screen, mode 3.
  EXPECT_NE(r.out[1], "mode 3") << "on to the game's graphics screen";
  for (const auto& line : r.out) EXPECT_EQ(line.find("Nb_TVN"), std::string::npos) << line;
  EXPECT_EQ(r.err.find("Nb_TVN"), std::string::npos);
}

TEST(MainLine, TheLibraryIsOpenedInTheStartDirectory) {
  const TempDir dir;
  // The only library lies in the subdirectory, and its 27 records make the count message the proof
  // that it was opened.
  dir.Write("GAMES/TAVELON.LIB", Records(27));
  const auto in_games = RunTavelon({"--dir", dir.path.string(), "--start-dir", "C:\\GAMES"}, "idle\nscreen\n");
  EXPECT_EQ(MessageLine(in_games), "Nb_TVN = 27");
  // Same directory without a start directory: the search stays in the root and does not descend
  // into GAMES.
  const auto in_root = RunTavelon({"--dir", dir.path.string()}, "idle\nscreen\n");
  EXPECT_EQ(MessageLine(in_root), "Fichier TAVELON.LIB absent !");
}

TEST(MainLine, FarewellScreenAtTheEnd) {
  const TempDir dir;
  dir.Write("TAVELON.LIB", "");
  // An empty library: a failure without a message. The cursor shown at the end as a block at column 1 of row 23.
  const std::vector<e2e::Exchange> session = {
      {"wait 2000", "exited 1"}, {"screen", "ok"}, {"cursor", "ok 1 23 1 0 14"}};
  const auto r = RunTavelon({"--dir", dir.path.string()}, e2e::ScriptOf(session));
  EXPECT_TRUE(e2e::Answered(r, session));
  // Covers the mode line at index 1 and the 25 rows after it, up to index 26.
  ASSERT_GE(r.out.size(), 28u);
  EXPECT_EQ(r.out[1], "mode 3");
  const auto rows = e2e::ScreenRows(r, 1);
  // The index is zero-based, so row 14 is i == 13; 26 blanks, 26 characters and 28 blanks fill its
  // 80 columns.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // "Thanks for playing TAVELON" (26 characters) from column 40 - 13 = 27 of row 14.
    const std::string expected =
        i == 13 ? std::string(26, ' ') + "Thanks for playing TAVELON" + std::string(28, ' ') : std::string(80, ' ');
    EXPECT_EQ(rows[i], expected) << "row " << i + 1;
  }
  // Compared whole, so any further output on the error stream fails the test.
  EXPECT_EQ(r.err, "Thanks for playing TAVELON\n");
}

TEST(MainLine, InsertModeShowsTheCursorAsABarAtTheEnd) {
  const TempDir dir;
  dir.Write("TAVELON.LIB", "");
  // Only the fourth number differs from the farewell test: 13 to 14 is the bar, 0 to 14 the block.
  const std::vector<e2e::Exchange> session = {{"wait 2000", "exited 1"}, {"cursor", "ok 1 23 1 13 14"}};
  const auto r = RunTavelon({"--dir", dir.path.string(), "--insert"}, e2e::ScriptOf(session));
  EXPECT_TRUE(e2e::Answered(r, session));
}

}  // namespace
