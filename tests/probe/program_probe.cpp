// A test program built from the game's own procedures, for paths the main line does not reach yet.
#include <string>

#include "game/board.h"
#include "game/card_rendering.h"
#include "game/dealing.h"
#include "graphics/adapter.h"
#include "host/host_main.h"
#include "images/library_files.h"
#include "mouse/mouse.h"
#include "platform/console.h"
#include "platform/graphics_library.h"
#include "platform/system.h"
#include "graphics/game_screen.h"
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

void Probe() {
  const std::string scenario = sys::ParamStr(1);
  if (scenario == "TURN") Turn();
  if (scenario == "NUMTVN") BeyondTheEnd();
}

}  // namespace

int main(int argc, char** argv) { return host::HostMain(argc, argv, Probe); }
