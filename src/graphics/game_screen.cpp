// PrepareGameScreen: graphics mode through the EGA driver, the game palette, a white screen.
#include "graphics/game_screen.h"

#include "graphics/adapter.h"
#include "platform/graphics_library.h"

void PrepareGameScreen() {
  StartGraphics(bgi::kEGA);
  SetGamePalette();
  bgi::setfillstyle(1, 15);  // solid white
  bgi::bar(0, 0, bgi::getmaxx(), bgi::getmaxy());
}
