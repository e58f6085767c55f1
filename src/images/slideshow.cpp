// The slideshow: every record of the open library in turn as a card on the 28 board slots.
#include "images/slideshow.h"

#include <cstddef>

#include "game/board.h"
#include "game/card_rendering.h"
#include "graphics/game_screen.h"
#include "images/library_files.h"
#include "platform/console.h"
#include "toolkit/keys.h"
#include "toolkit/pauses.h"

namespace {

constexpr int kStepsBeforeKeys = 27;
constexpr std::uint8_t kSpace = 32;
constexpr std::uint8_t kLetterS = 'S';

}  // namespace

void Slideshow(std::int16_t start) {
  if (ImageCount < 1) {
    return;  // nothing to show (the main line never gets here without a record)
  }
  PrepareGameScreen();
  int slot = 0;
  int image = start % ImageCount;
  const auto step = [&] {
    CardX = SlotX[static_cast<std::size_t>(slot + 1)];
    CardY = SlotY[static_cast<std::size_t>(slot + 1)];
    slot = (slot + 1) % MaxSlots;
    DrawIcon(static_cast<std::int16_t>(image + 1));
    Pause(5);
    image = (image + 1) % ImageCount;
  };
  for (int i = 0; i < kStepsBeforeKeys; ++i) {
    step();
  }
  while (true) {
    step();
    if (!crt::KeyPressed()) {
      continue;
    }
    std::uint8_t key = UpperCaseKey(GetKey());
    if (key == kLetterS) {
      // The key that ends the pause, Escape too, does not end the show.
      do {
        key = UpperCaseKey(GetKey());
      } while (key != KeyEnter && key != KeyEscape && key != kSpace && key != kLetterS);
      continue;
    }
    if (IsQuitKey(key) || key == KeyEnter || key == KeyEscape || key == kSpace) {
      return;
    }
  }
}
