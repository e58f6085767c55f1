// Ctrl-Break inside the exit sequence: the tone, then the sequence finishes with the text screen, the farewell and the toolkit's restore.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dos_files.h"
#include "platform/machine/clock.h"
#include "platform/machine/drives.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/power_on.h"
#include "platform/system.h"
#include "shell/exit_sequence.h"
#include "shell/main_line.h"
#include "toolkit/toolkit_startup.h"
#include "toolkit_machine.h"

namespace {

class ExitBreakTest : public program_test::Machine {};

// The break arrives at each of the first moments of the sequence in turn.
TEST_F(ExitBreakTest, BreakDuringTheExitSequenceStillEndsWithTheFarewell) {
  std::filesystem::create_directories(dir / "GAMES");
  for (const platform::Micros after : {1, 200, 1000, 3000, 8000}) {
    sys::ResetSystem();
    dos::SetStartDirectory("C:\\GAMES");
    StartToolkit();
    ProgramName = "TAVELON";
    SavedBreakVector = sys::GetIntVec(0x1B);
    sys::SetIntVec(0x1B, BreakHandler);
    SavedExitProc = sys::GetExitProc();
    sys::SetExitProc(ShellExitProc);
    dos::ChangeDirectory("C:\\");
    speaker.clear();
    At(platform::Now() + after, [] { platform::keyboard::PressBreak(); });

    const int status = StatusOf([] { sys::Halt(0); });

    EXPECT_EQ(status, 0) << after;
    EXPECT_NE(RowText(14).find("Thanks for playing TAVELON"), std::string::npos) << "break " << after << " us in";
    EXPECT_EQ(dos::CurrentDirectory(), "C:\\GAMES") << "the toolkit's procedure ran, break " << after << " us in";
    EXPECT_EQ(sys::GetIntVec(0x1B), SavedBreakVector);
  }
}

}  // namespace
