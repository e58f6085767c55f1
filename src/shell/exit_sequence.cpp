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

// Set once the sequence has begun. Ctrl-Break stays live until the vector is
// put back below, and its handler halts again: the chain must then bring the
// halt back here to finish with the text screen, the farewell and the
// toolkit's own procedure, instead of ending the run half-way through.
bool g_exit_begun = false;

}  // namespace

void ShellExitProc() {
  // The exit picture, once there is one, belongs to the first pass only.
  [[maybe_unused]] const bool first_pass = !g_exit_begun;
  g_exit_begun = true;
  sys::SetExitProc(ShellExitProc);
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
