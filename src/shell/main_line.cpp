// The program's main line: from its start to the title screen and the menus.
#include "shell/main_line.h"

#include <string_view>

#include "game/board.h"
#include "game/dealing.h"
#include "graphics/game_screen.h"
#include "images/icon_import.h"
#include "images/slideshow.h"
#include "library/library_files.h"
#include "platform/system.h"
#include "shell/configuration.h"
#include "shell/exit_sequence.h"
#include "shell/main_menu.h"
#include "shell/title_screen.h"
#include "toolkit/directory_list.h"
#include "toolkit/message_screen.h"
#include "toolkit/text_helpers.h"
#include "toolkit/toolkit_startup.h"

std::string ProgramName;

namespace {

constexpr int kBreakInterrupt = 0x1B;

// A mode parameter is matched exactly, letter case included.
bool ParameterGiven(std::string_view parameter) {
  for (int i = 1; i <= sys::ParamCount(); ++i) {
    if (sys::ParamStr(i) == parameter) {
      return true;
    }
  }
  return false;
}

}  // namespace

void MainLine() {
  ProgramName = "TAVELON";
  SavedBreakVector = sys::GetIntVec(kBreakInterrupt);
  sys::SetIntVec(kBreakInterrupt, BreakHandler);
  SavedExitProc = sys::GetExitProc();
  sys::SetExitProc(ShellExitProc);
  ImageCount = 0;
  LibraryOpen = false;
  for (auto& picture : CardPicture) {
    picture.clear();
  }
  InitBoard(28);

  // "!ICO" anywhere wins over every other parameter; no library is opened.
  if (ParameterGiven("!ICO")) {
    ListDirectory(StartDirectory, "ICO", IconFileCount);
    ImportIcons();
    sys::Halt(0);
  }

  LibraryName = ParameterGiven("/USER") ? "TAVELON.USR" : "TAVELON.LIB";
  OpenLibrary();
  sys::Randomize();

  // "/DEMO" and "/USER" show the open library as a slideshow and end.
  if (ParameterGiven("/DEMO") || ParameterGiven("/USER")) {
    Slideshow(0);
    sys::Halt(0);
  }

  ReadConfiguration();

  if (ImageCount < 28) {
    ShowMessage(0, "Nb_TVN = " + IntToText(ImageCount));
    sys::Halt(1);
  }

  PrepareGameScreen();
  // The title board: 28 different icons face up, their pictures saved.
  DealInOrder(28, 1);

  ShowTitleScreen();
  RunMainMenu();
}
