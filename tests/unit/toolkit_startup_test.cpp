// Tests of the toolkit's start-up and exit procedure: start directory, exit chain, final exit code.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/machine/drives.h"
#include "platform/machine/run_control.h"
#include "platform/machine/start_settings.h"
#include "support/named_cases.h"
#include "toolkit/toolkit_startup.h"
#include "toolkit_machine.h"

namespace {

using test_support::PrintTo;

class StartupTest : public program_test::Machine {};

struct DirectoryCase {
  const char* start;
  const char* directory;
  const char* drive;
};

TEST_F(StartupTest, StartDirectoryAndDriveAsDosReportsThem) {
  std::filesystem::create_directories(dir / "GAMES" / "TAVELON");
  const DirectoryCase cases[] = {
      {"C:\\", "C:", "C:"},
      {"C:\\GAMES", "C:\\GAMES", "C:"},
      {"C:\\games\\tavelon", "C:\\GAMES\\TAVELON", "C:"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(dos::SetStartDirectory(c.start), dos::kOk) << c.start;
    sys::SetExitProc(nullptr);
    StartToolkit();
    EXPECT_EQ(StartDirectory, c.directory);
    EXPECT_EQ(StartDrive, c.drive);
  }
}

TEST_F(StartupTest, StartStateInsertCursorAndColours) {
  platform::keyboard::SetInsert(true);
  crt::SetStartAttribute(0x1E);
  LastPauseLength = 7;
  ToolkitExitCode = 9;
  ToolkitWindow = TextWindow{2, 2, 9, 9};
  StartToolkit();
  EXPECT_TRUE(InsertMode);
  EXPECT_EQ(platform::Video().cursor_start, 13) << "a bar in Insert mode";
  EXPECT_TRUE(TextCursorVisible);
  EXPECT_EQ(LastPauseLength, 1) << "the start-up pause";
  EXPECT_EQ(ToolkitExitCode, 0);
  EXPECT_EQ(ToolkitWindow.left, 1);
  EXPECT_EQ(ToolkitWindow.right, 80);
  EXPECT_EQ(crt::TextAttr(), 0x1E);
  EXPECT_FALSE(platform::speaker::IsOn());
  EXPECT_GT(platform::Now(), 0) << "about one clock tick passed";
  EXPECT_EQ(sys::GetExitProc(), &ToolkitExitProcedure);

  platform::keyboard::SetInsert(false);
  StartToolkit();
  EXPECT_FALSE(InsertMode);
  EXPECT_EQ(platform::Video().cursor_start, 0) << "a block otherwise";
}

// What ran after the toolkit's procedure, and the code it saw.
int g_after_toolkit = -1;
void AfterToolkit() { g_after_toolkit = sys::ExitCode(); }

struct ExitCase {
  const char* name;
  const char* start;
  const char* moved_to;  // the program changed directory meanwhile
  int halt_code;         // what the program halted with
  bool exit_with_code;   // ExitWithCode(3) instead
  int status;
  const char* back_in;  // the current directory at the end
};

class ExitTest : public StartupTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTest, EveryEndReturnsToTheStartDirectoryWithTheToolkitCode) {
  const ExitCase& c = GetParam();
  std::filesystem::create_directories(dir / "GAMES");
  std::filesystem::create_directories(dir / "OTHER" / "DEEP");
  std::filesystem::create_directories(dir / "D");
  dos::Mount('D', (dir / "D").string());
  ASSERT_EQ(dos::SetStartDirectory(c.start), dos::kOk);
  g_after_toolkit = -1;
  sys::SetExitProc(AfterToolkit);
  StartToolkit();
  ASSERT_EQ(dos::ChangeDirectory(c.moved_to), dos::kOk);
  crt::TextBackground(4);
  crt::TextColor(15);  // attribute 0x4F
  platform::speaker::On(440);
  const int status = StatusOf([&] {
    if (c.exit_with_code) ExitWithCode(3);
    sys::Halt(c.halt_code);
  });
  EXPECT_EQ(status, c.status);
  EXPECT_EQ(g_after_toolkit, c.status) << "the earlier procedures run after, with the toolkit's code";
  EXPECT_EQ(dos::CurrentDirectory(), c.back_in);
  EXPECT_FALSE(platform::speaker::IsOn());
  EXPECT_EQ(crt::TextAttr(), 0x07);
  EXPECT_FALSE(sys::ErrorPending());
}

INSTANTIATE_TEST_SUITE_P(Ends, ExitTest,
                         ::testing::Values(ExitCase{"Normal", "C:\\GAMES", "C:\\OTHER\\DEEP", 0, false, 0, "C:\\GAMES"},
                                           // A halt that asks for another code than 0 is a failure: 1.
                                           ExitCase{"HaltOneGivesOne", "C:\\GAMES", "C:\\", 1, false, 1, "C:\\GAMES"},
                                           ExitCase{"HaltFiveGivesOne", "C:\\GAMES", "C:\\", 5, false, 1, "C:\\GAMES"},
                                           ExitCase{"QuitOnAMessage", "C:\\GAMES", "C:\\OTHER", 0, true, 3,
                                                    "C:\\GAMES"},
                                           // Started in a root: back to the root, not just to the drive.
                                           ExitCase{"FromTheRoot", "C:\\", "C:\\OTHER\\DEEP", 0, false, 0, "C:\\"},
                                           ExitCase{"FromAnotherDrive", "C:\\GAMES", "D:\\", 0, false, 0, "C:\\GAMES"}),
                         test_support::CaseNames());

TEST_F(StartupTest, ARunTimeErrorEndsWithOneAndNoReport) {
  StartToolkit();
  EXPECT_EQ(StatusOf([] { sys::RunError(100); }), 1);
  EXPECT_FALSE(sys::ErrorPending());
}

// An exit procedure that runs before the toolkit's and halts again with 0
// (as the shell's does) hides the failure unless it notes it first.
bool g_note_first = false;
sys::ExitProc g_toolkit_proc = nullptr;
void HaltsAgainWithZero() {
  if (g_note_first) NoteHaltFailure();
  sys::SetExitProc(g_toolkit_proc);
  sys::Halt(0);
}
// The toolkit started, with that procedure ahead of it in the chain.
void StartWithAnEarlierProcedure() {
  StartToolkit();
  g_toolkit_proc = sys::GetExitProc();
  sys::SetExitProc(HaltsAgainWithZero);
}

TEST_F(StartupTest, AFailureNotedByAnEarlierExitProcedureOutlivesItsHalt) {
  for (const bool note : {true, false}) {
    g_note_first = note;
    StartWithAnEarlierProcedure();
    EXPECT_EQ(StatusOf([] { sys::Halt(1); }), note ? 1 : 0) << note;
    StartWithAnEarlierProcedure();
    EXPECT_EQ(StatusOf([] { sys::RunError(101); }), note ? 1 : 0) << note;
    StartWithAnEarlierProcedure();
    EXPECT_EQ(StatusOf([] { sys::Halt(0); }), 0) << note;
  }
  // A quit key on a message screen wins.
  g_note_first = true;
  StartWithAnEarlierProcedure();
  EXPECT_EQ(StatusOf([] { ExitWithCode(3); }), 3);
}

TEST_F(StartupTest, AStartDirectoryThatHasGoneDoesNotStopTheExit) {
  std::filesystem::create_directories(dir / "GAMES");
  ASSERT_EQ(dos::SetStartDirectory("C:\\GAMES"), dos::kOk);
  StartToolkit();
  ASSERT_EQ(dos::ChangeDirectory("C:\\"), dos::kOk);
  std::filesystem::remove(dir / "GAMES");
  EXPECT_EQ(StatusOf([] { ExitWithCode(3); }), 3);
  EXPECT_EQ(dos::CurrentDirectory(), "C:\\");
}

}  // namespace
