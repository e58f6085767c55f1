// The process exit status over every way out of the program: 0 for a normal end, 1 for a failure, 3 for a quit key on a message screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "support/file_size_limit.h"
#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

namespace fs = std::filesystem;

constexpr std::size_t kRecord = 512;

struct WayOut {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // written over the bundled data
  std::vector<std::string> removed;                        // bundled files taken away
  std::vector<std::string> directories;                    // made where a file would be
  bool samples = false;                                    // the sample icons for the import
  std::vector<std::string> host_options;
  std::vector<std::string> parameters;
  std::string script;  // what leads out; Enter is pressed a few times after it
  int status;
  std::uintmax_t file_limit = 0;  // the largest file the run may write, 0 for none
  bool farewell = true;           // a start-up failure ends before the main line's farewell
};

class ExitStatus : public ::testing::TestWithParam<WayOut> {};

TEST_P(ExitStatus, EveryWayOut) {
  const WayOut& c = GetParam();
  const e2e::TempDir dir;
  for (const auto& entry : fs::directory_iterator(e2e::BundledData())) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), dir.path / entry.path().filename());
  }
  if (c.samples) {
    for (const auto& entry : fs::directory_iterator(e2e::BundledData() / "samples")) {
      fs::copy_file(entry.path(), dir.path / entry.path().filename());
    }
  }
  for (const auto& name : c.removed) fs::remove(dir.path / name);
  for (const auto& name : c.directories) fs::create_directory(dir.path / name);
  for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
  std::vector<std::string> args = {"--dir", dir.path.string()};
  args.insert(args.end(), c.host_options.begin(), c.host_options.end());
  args.emplace_back("--");
  args.insert(args.end(), c.parameters.begin(), c.parameters.end());
  // Enough Enter for whatever still waits: a message, the exit picture.
  std::string script = c.script + "\n";
  for (int i = 0; i < 4; ++i) script += "idle 60000\nkey enter\n";
  script += "wait 3000\n";

  e2e::RunResult r;
  if (c.file_limit != 0) {
    const test_support::FileSizeLimit limit(c.file_limit);
    if (!limit.ok()) GTEST_SKIP() << "no file size limit";
    r = e2e::RunTavelon(args, script);
  } else {
    r = e2e::RunTavelon(args, script);
  }
  EXPECT_EQ(r.status, c.status);
  ASSERT_FALSE(r.out.empty());
  EXPECT_NE(e2e::FindLine(r, "exited " + std::to_string(c.status)), std::string::npos)
      << "the run ended inside its script";
  EXPECT_EQ(r.err.find("Thanks for playing TAVELON") != std::string::npos, c.farewell) << r.err;
}

const std::string kMenu = e2e::ToMainMenu();
// To the first game's reveal after Escape, where a quit key ends the program.
const std::string kReveal = kMenu + "key 1\nidle 60000\nkey 1\nwait 1600\nidle 60000\nkey esc\nidle 60000\n";
const std::string kEightRecords(8 * kRecord, '\x21');

INSTANTIATE_TEST_SUITE_P(
    NormalEnds, ExitStatus,
    ::testing::Values(
        WayOut{"MenuQuitLine", {}, {}, {}, false, {}, {}, kMenu + "key q", 0},
        WayOut{"MenuFourthBox", {}, {}, {}, false, {}, {}, kMenu + "click 320 239", 0},
        WayOut{"MenuQuitKey", {}, {}, {}, false, {}, {}, kMenu + "key alt+q", 0},
        WayOut{"QuitKeyInAGame", {}, {}, {}, false, {}, {}, kReveal + "key ctrl+q", 0},
        WayOut{"EnglishMenuQuitLine", {}, {}, {}, false, {}, {"/EN"}, kMenu + "key Q", 0},
        WayOut{"SlideshowEndedByAKey", {}, {}, {}, false, {}, {"/DEMO"}, "wait 2000\nkey esc", 0},
        WayOut{"ImportEndedByAKey", {}, {}, {}, true, {}, {"!ICO"}, "key esc\nwait 20000", 0},
        WayOut{"CtrlBreak", {}, {}, {}, false, {}, {}, kMenu + "break\nwait 1500", 0},
        WayOut{"QuitKeyStopsTheBreakTone", {}, {}, {}, false, {}, {}, kMenu + "break\nwait 150\nkey ctrl+x", 0},
        WayOut{"CloseButton", {}, {}, {}, false, {}, {}, kMenu + "close\nwait 1000", 0},
        WayOut{"HelpOption", {}, {}, {}, false, {}, {"/?"}, "idle", 0},
        // A message not left with Enter or Escape: Ctrl-Break and the close button end as ever.
        WayOut{"CtrlBreakOnAMessage", {}, {"TAVELON.LIB"}, {}, false, {}, {}, "idle\nbreak\nwait 1500", 0},
        WayOut{"CloseOnAMessage", {}, {"TAVELON.LIB"}, {}, false, {}, {}, "idle\nclose\nwait 1000", 0}),
    test_support::CaseNames());

INSTANTIATE_TEST_SUITE_P(
    Failures, ExitStatus,
    ::testing::Values(
        WayOut{"LibraryMissingLeftWithEnter", {}, {"TAVELON.LIB"}, {}, false, {}, {}, "idle\nkey enter", 1},
        WayOut{"LibraryMissingLeftWithEscape", {}, {"TAVELON.LIB"}, {}, false, {}, {}, "idle\nkey esc", 1},
        WayOut{"UserLibraryMissing", {}, {}, {}, false, {}, {"/USER"}, "idle\nkey enter", 1},
        // No message: the library holds no whole record.
        WayOut{"LibraryWithoutARecord",
               {{"TAVELON.LIB", std::string(kRecord - 1, '\x12')}},
               {},
               {},
               false,
               {},
               {},
               "idle",
               1},
        WayOut{"LibraryOfTwentySeven",
               {{"TAVELON.LIB", std::string(27 * kRecord, '\x12')}},
               {},
               {},
               false,
               {},
               {},
               "idle\nkey enter\nidle\nkey esc",
               1},
        WayOut{"IndexMissing", {}, {"TAVELON.NDX"}, {}, false, {}, {}, "idle\nkey enter\nidle\nkey enter", 1},
        WayOut{"IndexShort",
               {{"TAVELON.NDX", std::string(2 * kRecord, '\x12')}},
               {},
               {},
               false,
               {},
               {},
               "idle\nkey enter\nidle\nkey enter",
               1},
        WayOut{"IndexMissingInEnglish",
               {},
               {"TAVELON.NDX"},
               {},
               false,
               {},
               {"/EN"},
               "idle\nkey enter\nidle\nkey enter",
               1},
        // A run-time stop, no message: the logo's record cannot be read whole.
        WayOut{"LogoShort",
               {{"TAVELON.PFT", std::string(100, '\x55')}},
               {},
               {},
               false,
               {},
               {},
               "idle\nkey enter\nidle",
               1},
        WayOut{"UnknownDriver", {{"GRPILOTE.1FO", "vga"}}, {}, {}, false, {}, {}, "idle\nkey enter", 1},
        // No message: written on the console at start-up.
        WayOut{"UnknownGraphicCard", {}, {}, {}, false, {"--adapter", "mcga"}, {}, "idle", 1, 0, false},
        WayOut{"UserLibraryCannotBeMade", {}, {}, {"TAVELON.USR"}, true, {}, {"!ICO"}, "idle 8000\nkey enter", 1},
        // The disk takes no more: the import's write fails, a run-time stop.
        WayOut{"ImportWriteFails",
               {{"TAVELON.USR", kEightRecords}},
               {},
               {},
               true,
               {},
               {"!ICO"},
               "key esc\nwait 20000",
               1,
               8 * kRecord + 100}),
    test_support::CaseNames());

INSTANTIATE_TEST_SUITE_P(
    QuitKeyOnAMessage, ExitStatus,
    ::testing::Values(
        WayOut{"LibraryMissing", {}, {"TAVELON.LIB"}, {}, false, {}, {}, "idle\nkey ctrl+x", 3},
        WayOut{"UnknownDriver", {{"GRPILOTE.1FO", "vga"}}, {}, {}, false, {}, {}, "idle\nkey alt+q", 3},
        WayOut{"IndexMissing", {}, {"TAVELON.NDX"}, {}, false, {}, {}, "idle\nkey enter\nidle\nkey ctrl+q", 3}),
    test_support::CaseNames());

// What a run that fails leaves on the terminal: the message screen's line
// (in UTF-8), then the farewell; a run that ends well, or a message left by
// Ctrl-Break, only the farewell.
struct Reason {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // written over the bundled data
  std::vector<std::string> removed;                        // bundled files taken away
  std::vector<std::string> parameters;
  std::string script;
  int status;
  std::string err;  // all of stderr
};

class FailureReason : public ::testing::TestWithParam<Reason> {};

TEST_P(FailureReason, OnStderrBeforeTheFarewell) {
  const Reason& c = GetParam();
  const e2e::TempDir dir;
  for (const auto& entry : fs::directory_iterator(e2e::BundledData())) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), dir.path / entry.path().filename());
  }
  for (const auto& name : c.removed) fs::remove(dir.path / name);
  for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
  std::vector<std::string> args = {"--dir", dir.path.string(), "--"};
  args.insert(args.end(), c.parameters.begin(), c.parameters.end());
  std::string script = c.script + "\n";
  for (int i = 0; i < 4; ++i) script += "idle 60000\nkey enter\n";
  const e2e::RunResult r = e2e::RunTavelon(args, script + "wait 3000\n");
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.err, c.err);
}

const std::string kFarewell = "Thanks for playing TAVELON\n";

INSTANTIATE_TEST_SUITE_P(
    Runs, FailureReason,
    ::testing::Values(Reason{"IndexMissing",
                             {},
                             {"TAVELON.NDX"},
                             {},
                             "idle\nkey enter\nidle\nkey enter",
                             1,
                             "Fichier TAVELON.NDX absent !\n" + kFarewell},
                      Reason{"IndexMissingInEnglish",
                             {},
                             {"TAVELON.NDX"},
                             {"/EN"},
                             "idle\nkey enter\nidle\nkey enter",
                             1,
                             "File TAVELON.NDX missing !\n" + kFarewell},
                      Reason{"LibraryMissingLeftWithAQuitKey",
                             {},
                             {"TAVELON.LIB"},
                             {},
                             "idle\nkey ctrl+x",
                             3,
                             "Fichier TAVELON.LIB absent !\n" + kFarewell},
                      Reason{"LibraryOfTwentySeven",
                             {{"TAVELON.LIB", std::string(27 * kRecord, '\x12')}},
                             {},
                             {},
                             "idle\nkey enter\nidle\nkey esc",
                             1,
                             "Nb_TVN = 27\n" + kFarewell},
                      Reason{"IndexShort",
                             {{"TAVELON.NDX", std::string(2 * kRecord, '\x12')}},
                             {},
                             {},
                             "idle\nkey enter\nidle\nkey enter",
                             1,
                             "TAVELON.LIB : NumTVN = 3/72\n" + kFarewell},
                      // The setting's code page 437 letters in UTF-8.
                      Reason{"UnknownDriver",
                             {{"GRPILOTE.1FO", "\x90GA \x82t\x82"}},
                             {},
                             {},
                             "idle\nkey enter",
                             1,
                             "Pilote \xC3\x89GA \xC3\xA9t\xC3\xA9 inconnu\n" + kFarewell},
                      Reason{"CtrlBreakOnAMessage", {}, {"TAVELON.LIB"}, {}, "idle\nbreak\nwait 1500", 0, kFarewell},
                      Reason{"MenuQuitLine", {}, {}, {}, kMenu + "key q", 0, kFarewell}),
    test_support::CaseNames());

}  // namespace
