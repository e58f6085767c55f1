// The results file: lines written and read back, damaged lines skipped, a line appended whole or not at all.
#include "host/common/results_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/file_size_limit.h"
#include "support/named_cases.h"
#include "support/temp_dir.h"

namespace {

using test_support::PrintTo;

namespace fs = std::filesystem;
using host::results::Game;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The variant is held as two digits in one number: 22 is written 2.2. The last three numbers are
// turns, mismatches and seconds, so 12 - 8 = 4 turns were matches.
Game Won22() { return Game{"2026-12-25T01:35:04", 22, "FR", true, 12, 8, 65}; }

// The games of a file, as the readers see them one by one.
std::vector<Game> ReadGames(const fs::path& file) {
  std::vector<Game> games;
  std::string error;
  // A failed read is reported here without ending the test, so the caller still gets the games
  // handed over before the error.
  EXPECT_TRUE(host::results::ForEachGame(
      file, [&games](const Game& g) { games.push_back(g); }, error))
      << error;
  return games;
}

// Folds kBusy and kFailed into one false; tests that care which of them it was compare the outcome
// itself.
bool Written(const host::results::AppendResult& r) { return r.outcome == host::results::Appended::kWritten; }

TEST(ResultsLine, HoldsTheSevenFieldsAndReadsBack) {
  EXPECT_EQ(host::results::Line(Won22()), "2026-12-25T01:35:04\t2.2\tFR\twon\t12\t8\t65\n");
  const Game abandoned{"2027-01-02T23:59:59", 13, "GR", false, 0, 0, 3};
  EXPECT_EQ(host::results::Line(abandoned), "2027-01-02T23:59:59\t1.3\tGR\tabandoned\t0\t0\t3\n");
  for (const Game& g : {Won22(), abandoned}) {
    std::string line = host::results::Line(g);
    // Line ends with a newline and ParseLine takes the line without it, so it is cut off before
    // reading back.
    line.pop_back();
    EXPECT_EQ(host::results::ParseLine(line), g);
  }
}

TEST(ResultsLine, KeepsTheGameOfTwoAsAFieldAtTheEndAmongOthersInAnyOrder) {
  Game g = Won22();
  // A player is a name, a level that may be empty, and a count. An empty level leaves out its
  // colon as well: Ann:2, but computer:hard:2. Here the counts add up to the 4 matches of the
  // game.
  g.players = {{"Ann", "", 2}, {"computer", "hard", 2}};
  const std::string line = host::results::Line(g);
  EXPECT_EQ(line, "2026-12-25T01:35:04\t2.2\tFR\twon\t12\t8\t65\tplayers=Ann:2,computer:hard:2\n");
  EXPECT_EQ(host::results::ParseLine(line.substr(0, line.size() - 1)), g);
  // Other fields read around it, before or after: a deck's, another version's.
  const std::string base = "2026-12-25T01:35:04\t2.2\tFR\twon\t12\t8\t65";
  Game with_deck = g;
  with_deck.deck = "Cats";
  EXPECT_EQ(host::results::ParseLine(base + "\tdeck=Cats\tplayers=Ann:2,computer:hard:2"), with_deck);
  EXPECT_EQ(host::results::ParseLine(base + "\tplayers=Ann:2,computer:hard:2\tdeck=Cats"), with_deck);
  // A key the reader does not know is passed over and leaves no trace in the game, so the result
  // equals g, not a copy with something added.
  EXPECT_EQ(host::results::ParseLine(base + "\tlater=1\tplayers=Ann:2,computer:hard:2"), g);
  // Read in either order, the fields are written in one: players first, then deck.
  EXPECT_EQ(host::results::Line(with_deck),
            "2026-12-25T01:35:04\t2.2\tFR\twon\t12\t8\t65\tplayers=Ann:2,computer:hard:2\tdeck=Cats\n");
}

// A players field this reader cannot take is another writer's: the game reads as one alone.
TEST(ResultsLine, APlayersFieldNotWellFormedIsSkipped) {
  const std::string base = "2026-12-25T01:35:04\t2.2\tFR\twon\t12\t8\t65\tplayers=";
  // In turn: no name, one player alone, a first player without a count, a count that is no number,
  // an unknown level, a level for someone other than the computer, and an empty name. Unlike
  // damage in the first seven fields, none of these costs the game itself.
  for (const char* players :
       {"2", "Ann:4", "Ann,Bob:4", "Ann:x,Bob:4", "Ann:1,computer:mean:3", "Ann:1,Bob:hard:3", ":1,Bob:3"}) {
    EXPECT_EQ(host::results::ParseLine(base + players), Won22()) << players;
  }
  // Twice: the first is taken.
  const auto twice = host::results::ParseLine(base + "A:1,B:2\tplayers=C:3,D:4");
  ASSERT_TRUE(twice);
  // The counts 1 and 2 do not add up to the game's 4 matches, and the field is taken all the same:
  // the reader does not hold the one against the other.
  EXPECT_EQ(twice->players, (std::vector<host::results::Player>{{"A", "", 1}, {"B", "", 2}}));
}

struct DamagedCase {
  const char* name;
  const char* line;
};
class DamagedLine : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedLine, IsNoGame) { EXPECT_FALSE(host::results::ParseLine(GetParam().line).has_value()); }

// Most cases change one thing in the line of Won22, so the refusal can be laid to that change.
// TenDigits would still fit a 32-bit int, so it is the length that is refused, not an overflow.
// WonWithoutAMatch has 8 turns and 8 mismatches, which leaves no match to win with; an abandoned
// game may have equal numbers.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedLine,
    ::testing::Values(DamagedCase{"Empty", ""}, DamagedCase{"CutShort", "2026-12-25T01:35:04\t2.2\tFR\twon\t12"},
                      DamagedCase{"OneFieldMore", "2026-12-25T01:35:04\t2.2\tFR\twon\t12\t8\t65\t1"},
                      DamagedCase{"SpacesForTabs", "2026-12-25T01:35:04 2.2 FR won 12 8 65"},
                      DamagedCase{"DateCut", "2026-12-25T01:35\t2.2\tFR\twon\t12\t8\t65"},
                      DamagedCase{"DateLetters", "2026-1X-25T01:35:04\t2.2\tFR\twon\t12\t8\t65"},
                      DamagedCase{"NoSuchVariant", "2026-12-25T01:35:04\t4.1\tFR\twon\t12\t8\t65"},
                      DamagedCase{"VariantWithoutPoint", "2026-12-25T01:35:04\t22\tFR\twon\t12\t8\t65"},
                      DamagedCase{"LanguageLowerCase", "2026-12-25T01:35:04\t2.2\tfr\twon\t12\t8\t65"},
                      DamagedCase{"LanguageMissing", "2026-12-25T01:35:04\t2.2\t\twon\t12\t8\t65"},
                      DamagedCase{"NeitherWonNorAbandoned", "2026-12-25T01:35:04\t2.2\tFR\tlost\t12\t8\t65"},
                      DamagedCase{"NegativeTurns", "2026-12-25T01:35:04\t2.2\tFR\twon\t-12\t8\t65"},
                      DamagedCase{"TurnsNotANumber", "2026-12-25T01:35:04\t2.2\tFR\twon\t1e3\t8\t65"},
                      DamagedCase{"TenDigits", "2026-12-25T01:35:04\t2.2\tFR\twon\t1234567890\t8\t65"},
                      DamagedCase{"MoreMismatchesThanTurns", "2026-12-25T01:35:04\t2.2\tFR\twon\t8\t12\t65"},
                      DamagedCase{"WonWithoutAMatch", "2026-12-25T01:35:04\t2.2\tFR\twon\t8\t8\t65"},
                      DamagedCase{"SecondsMissing", "2026-12-25T01:35:04\t2.2\tFR\twon\t12\t8\t"},
                      DamagedCase{"FieldWithoutKey", "2026-12-25T01:35:04\t2.2\tFR\twon\t12\t8\t65\t=x"}),
    test_support::CaseNames());

TEST(ResultsParse, SkipsDamagedAndOverlongLinesAndTakesCarriageReturns) {
  const std::string good = "2026-12-25T01:35:04\t2.2\tFR\twon\t12\t8\t65";
  // Of the six lines two are games: the one ending in a carriage return and the last, which has no
  // newline. The line cut to 30 characters stops right after "won", so its numbers are lacking.
  const std::string text = "garbage\n" + good + "\r\n" + std::string(300, 'x') + "\n\n" + good.substr(0, 30) + "\n" +
                           "2026-12-25T01:40:00\t3.1\tGR\tabandoned\t2\t2\t9";
  const auto games = host::results::Parse(text);
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0], Won22());
  EXPECT_EQ(games[1].variant, 31);
  EXPECT_FALSE(games[1].won);
}

TEST(ResultsLine, LaterKeyValueFieldsAreTakenAndIgnored) {
  const std::string line = "2026-12-25T01:35:04\t2.2\tFR\twon\t12\t8\t65";
  EXPECT_EQ(host::results::ParseLine(line + "\tplayer=Anna\tlevel=hard"), Won22());
  // A value may be empty, a key may not. Below, a bare field, an empty key or a key with a capital
  // makes the whole line damaged, even after a good field.
  EXPECT_EQ(host::results::ParseLine(line + "\tnote="), Won22());
  EXPECT_FALSE(host::results::ParseLine(line + "\tplayer=Anna\t1"));
  EXPECT_FALSE(host::results::ParseLine(line + "\t=Anna"));
  EXPECT_FALSE(host::results::ParseLine(line + "\tPlayer=Anna"));
}

// Lines that straddle the reader's blocks, overlong ones among them, read as
// the whole text parses.
TEST(ResultsRead, ABigFileReadsLineByLineAsItsTextParses) {
  const test_support::TempDir temp{"results"};
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    text += host::results::Line(Game{"2026-12-25T01:35:04", 11 + (i % 3), "GR", i % 2 == 0, 9 + i % 7, 3, i});
    // Twelve of these lines are written, each of 70000 bytes or more. Adding i varies their
    // length, which shifts where the following lines start.
    if (i % 250 == 0) text += std::string(70000 + i, 'x') + "\n";
    if (i % 400 == 0) text += "2026-12-25T01:35:04\t1.1\tFR\t";  // a line cut short by the next
  }
  text += "2026-12-25T01:35:04\t3.3\tEN\tabandoned\t1\t1\t2";  // the last, without its newline
  const fs::path file = temp.Write("results.tsv", text);
  const std::vector<Game> games = ReadGames(file);
  EXPECT_EQ(games, host::results::Parse(text));
  // The loop writes 3000 games and the line after it one more. The cut start is written for i = 0,
  // 400, ... 2800, 8 times, and each time the next game's date lands where won or abandoned
  // belongs: 3001 - 8 = 2993.
  EXPECT_EQ(games.size(), 3001u - 8);  // each cut line takes the next with it
}

// A file that fails to read says why and is never an exception.
TEST(ResultsRead, AReadErrorIsReturned) {
  std::string error;
  // This file opens, but reading it from the start fails on Linux, since nothing is mapped at
  // address 0. So the error comes from the read and not from the open.
  EXPECT_FALSE(host::results::ForEachGame(
      "/proc/self/mem", [](const Game&) {}, error));
  EXPECT_EQ(error, "Input/output error");
  EXPECT_EQ(host::results::WhatFileHolds("/proc/self/mem", error), host::results::Content::kUnreadable);
}

// A missing or empty file counts as results, so that a first game can be written there. One good
// line is enough even after a damaged one, and so is a last line cut after its date.
struct ContentCase {
  const char* name;
  std::string text;  // the file's bytes; "<dir>" a directory, "<none>" no file
  host::results::Content content;
};
class ResultsContent : public ::testing::TestWithParam<ContentCase> {};

TEST_P(ResultsContent, IsToldFromTheFilesStart) {
  const test_support::TempDir temp{"results"};
  const fs::path file = temp.path / "file";
  if (GetParam().text == "<dir>") {
    fs::create_directory(file);
  } else if (GetParam().text != "<none>") {
    temp.Write("file", GetParam().text);
  }
  std::string error;
  EXPECT_EQ(host::results::WhatFileHolds(file, error), GetParam().content);
}

// The Binary text is built with its length, 10, because it begins with zero bytes: taken as a
// plain C string it would be empty and count as results.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultsContent,
    ::testing::Values(ContentCase{"Missing", "<none>", host::results::Content::kResults},
                      ContentCase{"Empty", "", host::results::Content::kResults},
                      ContentCase{"OneLine", "2026-12-25T01:35:04\t2.2\tFR\twon\t12\t8\t65\n",
                                  host::results::Content::kResults},
                      ContentCase{"ADamagedLineFirst", "garbage\n2026-12-25T01:35:04\t2.2\tFR\twon\t12\t8\t65\n",
                                  host::results::Content::kResults},
                      ContentCase{"ALineCutAfterItsDate", "2026-12-25T01:35:04\t2.", host::results::Content::kResults},
                      ContentCase{"Text", "Dear diary,\ntoday I won.\n", host::results::Content::kOther},
                      ContentCase{"Binary", std::string("\0\0\x12\x34 icons", 10), host::results::Content::kOther},
                      ContentCase{"ADirectory", "<dir>", host::results::Content::kOther}),
    test_support::CaseNames());

class ResultsAppend : public ::testing::Test {
 protected:
  // Must stay the first member: dir_ and file_ are initialised from it, in the order of
  // declaration.
  test_support::TempDir temp_{"results"};
  const fs::path dir_ = temp_.path;
  const fs::path file_ = dir_ / "results.tsv";
};

TEST_F(ResultsAppend, CreatesTheFileThenAddsOneLineAGame) {
  ASSERT_TRUE(Written(host::results::Append(file_, Won22())));
  Game second = Won22();
  second.turns = 9;
  ASSERT_TRUE(Written(host::results::Append(file_, second)));
  EXPECT_EQ(Read(file_), host::results::Line(Won22()) + host::results::Line(second));
  EXPECT_EQ(ReadGames(file_), (std::vector<Game>{Won22(), second}));
}

TEST_F(ResultsAppend, ALastLineLeftWithoutItsNewlineStaysOneDamagedLine) {
  // Without a newline put in first, the new game would be glued to this rest and both would be
  // lost. With it, the rest stays a damaged line of its own and the new game reads back.
  const std::string cut = "2026-12-25T01:35:04\t2.2\tFR\two";
  std::ofstream(file_, std::ios::binary) << cut;
  ASSERT_TRUE(Written(host::results::Append(file_, Won22())));
  EXPECT_EQ(Read(file_), cut + "\n" + host::results::Line(Won22()));
  EXPECT_EQ(ReadGames(file_), std::vector<Game>{Won22()});
}

TEST_F(ResultsAppend, AFullDiskLeavesTheFileAsItWas) {
  const std::string before = host::results::Line(Won22());
  // The unnamed stream closes at the end of this statement, so the bytes are in the file before
  // Append opens it.
  std::ofstream(file_, std::ios::binary) << before;
  {
    // Room for a few bytes of the next line, not for all of it.
    test_support::FileSizeLimit limit(before.size() + 10);
    ASSERT_TRUE(limit.ok());
    // The line has 39 bytes and the limit is 49, so a write can get 10 bytes down before it fails.
    // Those must be gone again afterwards, or the next game would follow a broken line.
    EXPECT_FALSE(Written(host::results::Append(file_, Won22())));
  }
  EXPECT_EQ(Read(file_), before);
}

TEST_F(ResultsAppend, ADirectoryOrAPipeOfThatNameIsRefusedAtOnce) {
  fs::create_directories(dir_ / "a directory");
  EXPECT_FALSE(Written(host::results::Append(dir_ / "a directory", Won22())));
  // A plain open of a pipe waits until someone opens its other end. Nobody does here, so an Append
  // or ForEachGame that waited would hang the test instead of failing it.
  ASSERT_EQ(mkfifo((dir_ / "a pipe").c_str(), 0644), 0);
  EXPECT_FALSE(Written(host::results::Append(dir_ / "a pipe", Won22())));
  std::string error;
  EXPECT_FALSE(host::results::ForEachGame(
      dir_ / "a pipe", [](const Game&) { ADD_FAILURE(); }, error));
}

// No file is no error: ReadGames also expects ForEachGame to succeed.
TEST_F(ResultsAppend, AMissingFileReadsAsNoGames) { EXPECT_TRUE(ReadGames(dir_ / "none.tsv").empty()); }

}  // namespace

namespace {

TEST_F(ResultsAppend, AFileOfSomethingElseIsNeverWritten) {
  // No newline and no date anywhere, so nothing in it looks like a results line. The file must
  // stay byte for byte the same, and the caller gets a reason to show.
  const std::string icons(2048, '\x42');
  std::ofstream(file_, std::ios::binary) << icons;
  const host::results::AppendResult r = host::results::Append(file_, Won22());
  EXPECT_EQ(r.outcome, host::results::Appended::kFailed);
  EXPECT_FALSE(r.reason.empty());
  EXPECT_EQ(Read(file_), icons);
}

// Another writer holding the file: nothing written, and no wait.
TEST_F(ResultsAppend, AFileAnotherWriterHoldsIsBusy) {
  std::ofstream(file_, std::ios::binary).close();
  // A flock lock belongs to the open file, not to the process, so this second open conflicts with
  // the one in Append and can play the other writer. Reading access is enough for an exclusive
  // lock.
  const int other = ::open(file_.c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  EXPECT_EQ(host::results::Append(file_, Won22()).outcome, host::results::Appended::kBusy);
  EXPECT_EQ(Read(file_), "");
  ::close(other);
  // Closing the only descriptor gave the lock back. The same call now succeeds, which shows that
  // the lock alone made it busy.
  EXPECT_TRUE(Written(host::results::Append(file_, Won22())));
}

}  // namespace
