// The slideshow: every record of the open library in turn as a card on the 28 board slots.
#include "images/slideshow.h"

#include "game/card_rendering.h"
#include "graphics/game_screen.h"
#include "images/card_show.h"
#include "library/library_files.h"

void Slideshow(std::int16_t start) {
  if (ImageCount < 1) {
    return;  // nothing to show (the main line never gets here without a record)
  }
  PrepareGameScreen();
  int image = start % ImageCount;
  // The key that ends a pause, Escape too, does not end the show.
  RunCardShow(
      [&] {
        DrawIcon(static_cast<std::int16_t>(image + 1));
        image = (image + 1) % ImageCount;
      },
      true);
}
