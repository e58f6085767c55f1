// The step loop that the slideshow and the icon import share: cards painted slot after slot until a key ends it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/board.h"
#include "platform/console.h"
#include "toolkit/keys.h"
#include "toolkit/pauses.h"

// A step puts the card position on the next of the 28 slots (1, 2, ..., 28,
// 1, ...), calls draw and pauses 5/100 s. The first 27 steps run without
// looking at the keyboard; then one step a turn with a look after each: S
// (either case) pauses until Enter, Space or S, and Escape too when
// escape_resumes; Enter, Escape, Space or a quit key returns; any other key
// is dropped.
template <typename Draw>
void RunCardShow(Draw draw, bool escape_resumes) {
  constexpr int kStepsBeforeKeys = 27;
  constexpr std::uint8_t kLetterS = 'S';
  int slot = 0;
  const auto step = [&] {
    MoveToSlot(static_cast<std::int16_t>(slot + 1));
    slot = (slot + 1) % MaxSlots;
    draw();
    Pause(5);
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
      do {
        key = UpperCaseKey(GetKey());
      } while (key != KeyEnter && key != KeySpace && key != kLetterS && !(escape_resumes && key == KeyEscape));
      continue;
    }
    if (IsQuitKey(key) || key == KeyEnter || key == KeyEscape || key == KeySpace) {
      return;
    }
  }
}
