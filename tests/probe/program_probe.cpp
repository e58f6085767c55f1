// A test program built from the game's own procedures, for paths the main line does not reach yet.
#include <charconv>
#include <cstdint>
#include <string>

#include "game/board.h"
#include "game/card_rendering.h"
#include "game/dealing.h"
#include "graphics/adapter.h"
#include "graphics/bitmap_text.h"
#include "graphics/game_screen.h"
#include "graphics/language.h"
#include "host/host_main.h"
#include "images/glyph_sheets.h"
#include "library/library_files.h"
#include "mouse/mouse.h"
#include "platform/console.h"
#include "platform/graphics_library.h"
#include "platform/system.h"
#include "shell/configuration.h"
#include "shell/exit_sequence.h"
#include "shell/main_line.h"
#include "shell/main_menu.h"
#include "shell/title_screen.h"
#include "toolkit/file_helpers.h"
#include "toolkit/text_helpers.h"
#include "toolkit/toolkit_startup.h"

namespace {

void WaitForKey() { crt::ReadKey(); }

// The game's start-up, its library and the title board dealt in order.
void DealtBoard() {
  InitMouse();
  StartToolkit();
  RegisterDriversAndFonts();
  ResetGraphicsState();
  StartAdapterModule();
  LibraryName = "TAVELON.LIB";
  OpenLibrary();
  sys::Randomize();
  InitBoard(28);
  PrepareGameScreen();
  DealInOrder(28, 1);
}

// A card turned down and up again: the back with a light grey frame, the face with a black one.
void Turn() {
  DealtBoard();
  // Slot 28's card stands in for the card back.
  bgi::getimage(SlotX[28] - 1, SlotY[28] - 64, SlotX[28] + 66, SlotY[28] + 3, CardPicture[0]);
  WaitForKey();
  ShowBack(5);
  WaitForKey();
  ShowFace(5);
  WaitForKey();
}

// A record beyond the end of the library.
void BeyondTheEnd() {
  DealtBoard();
  CardX = SlotX[1];
  CardY = SlotY[1];
  DrawIcon(static_cast<std::int16_t>(ImageCount + 1));
}

// Record n (the second parameter) of SHEETS.PFT drawn in blue at (100, 100) on the white game screen.
void GlyphSheet() {
  InitMouse();
  StartToolkit();
  RegisterDriversAndFonts();
  ResetGraphicsState();
  StartAdapterModule();
  PrepareGameScreen();
  const std::string number = sys::ParamStr(2);
  std::int16_t n = 1;
  std::from_chars(number.data(), number.data() + number.size(), n);
  DataFile sheets{};
  OpenDataFile(sheets, "SHEETS.PFT", "OLD");
  DrawGlyphSheet(sheets, n, 100, 100, 4);
  WaitForKey();
}

// A green pixel for a condition that holds, red for one that does not.
void Mark(int x, bool holds) { bgi::putpixel(x, 0, holds ? 2 : 1); }

// The title screen over the title board, then what it left behind, marked
// on the top row: no key waiting, the card position at slot 22, the library open.
void Title() {
  DealtBoard();
  ShowTitleScreen();
  Mark(0, !crt::KeyPressed());
  Mark(1, CardX == SlotX[22] && CardY == SlotY[22]);
  Mark(2, LibraryOpen);
  WaitForKey();
}

// The configuration step as the main line runs it, then what it settled, on the text screen.
void Configuration() {
  InitMouse();
  StartToolkit();
  RegisterDriversAndFonts();
  ResetGraphicsState();
  StartAdapterModule();
  ProgramName = "TAVELON";
  SavedBreakVector = sys::GetIntVec(0x1B);
  sys::SetIntVec(0x1B, BreakHandler);
  SavedExitProc = sys::GetExitProc();
  sys::SetExitProc(ShellExitProc);
  ReadConfiguration();
  crt::Write("LanguageCode=[" + LanguageCode + "] AdapterCode=" + IntToText(AdapterCode) +
             " UseGreekFont=" + (UseGreekFont ? "1" : "0"));
  WaitForKey();
}

// The menus in Greek, as the configuration sets them for the language "GR".
void GreekMenus() {
  DealtBoard();
  LanguageCode = "GR";
  UseGreekFont = true;
  RunMainMenu();
}

void Probe() {
  const std::string scenario = sys::ParamStr(1);
  if (scenario == "TURN") Turn();
  if (scenario == "NUMTVN") BeyondTheEnd();
  if (scenario == "GREEK") GreekMenus();
  if (scenario == "GLYPHS") GlyphSheet();
  if (scenario == "TITLE") Title();
  if (scenario == "CONFIG") Configuration();
}

}  // namespace

int main(int argc, char** argv) { return host::HostMain(argc, argv, Probe); }
