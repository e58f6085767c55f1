// The shell's exit procedure (exit picture, farewell screen) and the Ctrl-Break handler.
#include "shell/exit_sequence.h"

#include <string>

#include "graphics/adapter.h"
#include "graphics/language.h"
#include "images/full_screen_pictures.h"
#include "platform/console.h"
#include "platform/graphics_library.h"
#include "platform/screen_events.h"
#include "shell/configuration.h"
#include "shell/main_line.h"
#include "toolkit/keys.h"
#include "toolkit/message_screen.h"
#include "toolkit/pauses.h"
#include "toolkit/toolkit_startup.h"

sys::InterruptHandler SavedBreakVector = nullptr;
sys::ExitProc SavedExitProc = nullptr;

namespace {

constexpr int kBreakInterrupt = 0x1B;

// Everything after the exit picture. It is also the head of the chain while
// the picture waits, and while it runs itself (Ctrl-Break stays live until
// the vector is put back), so that a break there still ends on the farewell
// screen and goes on to the toolkit's procedure.
void FinishShellExit() {
  NoteHaltFailure();
  sys::SetExitProc(FinishShellExit);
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

}  // namespace

void ShellExitProc() {
  NoteHaltFailure();
  sys::SetExitProc(FinishShellExit);
  if (AdapterCode == 1 || AdapterCode == 3 || AdapterCode == 9) {
    platform::screen_events::PictureShown(true, TextLanguageCode());
  }
  if (AdapterCode == 1 || AdapterCode == 3) {
    ShowLanguagePicture(false);
  } else if (AdapterCode == 9) {
    ShowLanguagePicture(true);
  }
  FinishShellExit();
}

void BreakHandler() {
  PlayTones(500, 500, 500, 1);
  sys::Halt(0);
}
