// Toolkit start-up and shut-down: the start directory and drive, the toolkit's exit procedure, the final exit code.
#include "toolkit/toolkit_startup.h"

#include "mouse/mouse.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/system.h"
#include "toolkit/directory_list.h"
#include "toolkit/keys.h"
#include "toolkit/message_screen.h"
#include "toolkit/pauses.h"
#include "toolkit/screen_colors.h"
#include "toolkit/text_helpers.h"

std::string StartDirectory;
std::string StartDrive;
std::int16_t ToolkitExitCode = 0;
bool RunFailed = false;

namespace {

sys::ExitProc g_previous_exit_proc = nullptr;

}  // namespace

void ResetToolkit() {
  ResetKeys();
  ResetPauses();
  ResetMessageScreen();
  ResetMouseState();
  ToolkitExitCode = 0;
  RunFailed = false;
}

void StartToolkit() {
  LastPauseLength = 0;
  PauseStep = 10;
  StartDirectory = ShortText(dos::CurrentDirectory());
  if (!StartDirectory.empty() && StartDirectory.back() == '\\') {
    StartDirectory.pop_back();
  }
  const std::size_t colon = StartDirectory.find(':');
  StartDrive = colon == std::string::npos ? std::string("C:") : StartDirectory.substr(0, colon + 1);
  ToolkitExitCode = 0;
  RunFailed = false;
  g_previous_exit_proc = sys::GetExitProc();
  sys::SetExitProc(ToolkitExitProcedure);
  ReadInsertMode();
  ToolkitWindow = TextWindow{1, 1, 80, 25};
  // About one clock tick; it also leaves the pause state as a first Pause 1 would.
  Pause(1);
  SetTextCursor(true);
  const std::uint8_t attribute = crt::TextAttr();
  InitialColors = ColourPair{static_cast<std::int16_t>(attribute % 16), static_cast<std::int16_t>(attribute / 16)};
  ScreenColors("Save", static_cast<std::uint8_t>(InitialColors.foreground),
               static_cast<std::uint8_t>(InitialColors.background));
  ClearEntryList();
  crt::NoSound();
}

void ToolkitExitProcedure() {
  NoteHaltFailure();
  crt::NoSound();
  ScreenColors("Initial", 0, 0);
  // A drive's root must be named with its "\": "C:" alone would only select the drive.
  // A start directory that has gone away cannot stop the exit.
  dos::ChangeDirectory(StartDirectory == StartDrive ? StartDrive + "\\" : StartDirectory);
  // The console writes through at once: there is no standard output buffer to flush.
  sys::SetExitProc(g_previous_exit_proc);
  // A failure is not reported as success (the DOS program ended with 0).
  sys::Halt(ToolkitExitCode != 0 ? ToolkitExitCode : RunFailed ? 1 : 0);
}

void NoteHaltFailure() {
  if (sys::ExitCode() != 0 || sys::ErrorPending()) {
    RunFailed = true;
  }
}

void ExitWithCode(std::int16_t code) {
  crt::NoSound();
  ScreenColors("Initial", 0, 0);
  ToolkitExitCode = code;
  sys::Halt(0);
}
