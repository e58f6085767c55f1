// Tests of the one scheme for files replaced whole: the copy's name and which copies a later run removes.
#include "host/common/replacing_copies.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/named_cases.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

const std::string kOwn = std::to_string(::getpid());
// A process number no process has (the kernel's limit is far below it).
constexpr const char* kGone = "2000000000";

TEST(ReplacingCopies, TheCopyIsHiddenBesideTheFileAndThisProcesssOwn) {
  const TempDir dir("copies");
  EXPECT_EQ(host::ReplacingCopyOf(dir.path / "TAVELON.USR"), dir.path / (".TAVELON.USR." + kOwn + ".new"));
  EXPECT_EQ(host::ReplacingCopyOf(dir.path / "Zo\u00eb dir" / "window.conf"),
            dir.path / "Zo\u00eb dir" / (".window.conf." + kOwn + ".new"));
}

TEST(ReplacingCopies, ACopyPutInPlaceReplacesTheFileAndAFailedOneGoes) {
  const TempDir dir("copies");
  const fs::path file = dir.path / "window.conf";
  std::ofstream(file) << "old";
  const fs::path copy = host::ReplacingCopyOf(file);
  std::ofstream(copy) << "new";
  ASSERT_TRUE(host::PutInPlace(copy, file));
  EXPECT_FALSE(fs::exists(copy));
  std::string text;
  std::ifstream(file) >> text;
  EXPECT_EQ(text, "new");
  // Onto a directory of that name the rename fails: the directory stays, the copy goes.
  fs::create_directory(dir.path / "taken");
  const fs::path second = host::ReplacingCopyOf(dir.path / "taken");
  std::ofstream(second) << "x";
  fs::create_directory(dir.path / "taken" / "inside");
  EXPECT_FALSE(host::PutInPlace(second, dir.path / "taken"));
  EXPECT_FALSE(fs::exists(second));
  EXPECT_TRUE(fs::is_directory(dir.path / "taken"));
}

struct StaleCase {
  const char* name;
  std::string file;  // made in the directory
  bool directory;    // made as a directory instead of a file
  bool removed;
};
using test_support::PrintTo;

class StaleCopies : public ::testing::TestWithParam<StaleCase> {};

// Only a copy of a process that is gone goes; every other name stays, whatever it looks like.
TEST_P(StaleCopies, OnlyAGoneProcesssCopyIsRemoved) {
  const StaleCase& c = GetParam();
  const TempDir dir("stale");
  std::ofstream(dir.path / "TAVELON.USR") << "the player's";
  const fs::path made = dir.path / c.file;
  if (c.directory) {
    fs::create_directory(made);
  } else {
    std::ofstream(made) << "half a copy";
  }
  host::RemoveStaleCopies(dir.path);
  EXPECT_EQ(fs::exists(made), !c.removed) << c.file;
  EXPECT_TRUE(fs::exists(dir.path / "TAVELON.USR"));
}

INSTANTIATE_TEST_SUITE_P(
    ReplacingCopies, StaleCopies,
    ::testing::Values(
        StaleCase{"OfAGoneProcess", std::string(".TAVELON.USR.") + kGone + ".new", false, true},
        StaleCase{"OfAGoneProcessWithADotlessName", std::string(".window.") + kGone + ".new", false, true},
        StaleCase{"OfThisProcess", ".TAVELON.USR." + kOwn + ".new", false, false},
        StaleCase{"OfTheParentProcess", ".TAVELON.USR." + std::to_string(::getppid()) + ".new", false, false},
        StaleCase{"ADirectoryOfThatName", std::string(".TAVELON.USR.") + kGone + ".new", true, false},
        StaleCase{"NotHidden", std::string("TAVELON.USR.") + kGone + ".new", false, false},
        StaleCase{"NoNameBeforeTheNumber", std::string("..") + kGone + ".new", false, false},
        StaleCase{"NoNumber", ".TAVELON.USR.new", false, false},
        StaleCase{"ANumberWithLetters", ".TAVELON.USR.12ab.new", false, false},
        StaleCase{"ASignedNumber", std::string(".TAVELON.USR.+") + kGone + ".new", false, false},
        StaleCase{"AnotherEnding", std::string(".TAVELON.USR.") + kGone + ".part", false, false}),
    test_support::CaseNames());

}  // namespace
