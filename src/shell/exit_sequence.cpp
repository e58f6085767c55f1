// The shell's exit procedure (farewell screen) and the Ctrl-Break handler.
#include "shell/exit_sequence.h"

#include <string>

#include "platform/console.h"
#include "platform/graphics_library.h"
#include "shell/main_line.h"
#include "toolkit/keys.h"
#include "toolkit/message_screen.h"
#include "toolkit/pauses.h"

sys::InterruptHandler SavedBreakVector = nullptr;
sys::ExitProc SavedExitProc = nullptr;

namespace {

constexpr int kBreakInterrupt = 0x1B;

}  // namespace

void ShellExitProc() {
  // The exit picture of the chosen adapter comes first once the full-screen
  // pictures exist; until an adapter is chosen there is none anyway.
  crt::NoSound();
  bgi::restorecrtmode();
  crt::TextMode80x25();
  SetTextCursor(false);
  SetVideoMode(3);
  crt::NoSound();
  crt::TextMode80x25();
  crt::ClrScr();
  const std::string farewell = "Thanks for playing " + ProgramName;
  crt::GotoXY(40 - static_cast<int>(farewell.size() / 2), 14);
  crt::Write(farewell);
  crt::GotoXY(1, 23);
  SetTextCursor(true);
  sys::SetIntVec(kBreakInterrupt, SavedBreakVector);
  sys::SetExitProc(SavedExitProc);
  sys::Halt(0);
}

void BreakHandler() {
  PlayTones(500, 500, 500, 1);
  sys::Halt(0);
}
