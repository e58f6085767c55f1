// A fresh emulated PC with the game screen open over an icon library, for the tests of the game's own procedures.
#pragma once

#include <cstdint>
#include <vector>

#include "mouse/hand_cursor.h"
#include "mouse/mouse.h"
#include "platform/graphics_library.h"
#include "platform/machine/power_on.h"
#include "support/game_screen.h"
#include "toolkit_machine.h"

namespace program_test {

using test_support::Record;

// The machine at power-on, C: holding TAVELON.LIB, the screen open in the
// game's graphics mode and white, the board laid out for 28 cards, every card
// picture empty and the mouse reset.
class GameScreen : public Machine {
 protected:
  static constexpr int kRecords = 30;

  void SetUp() override {
    Machine::SetUp();
    if (records_.empty()) {
      records_ = MadeUpRecords();
    }
    test_support::OpenGameScreen(dir, records_);
    mouse33::ResetMouse();
    InitMouse();
  }

  // TAVELON.LIB as records_ holds it now.
  void WriteLibrary() const { test_support::WriteLibrary(dir, records_); }

  // Every pixel of the rectangle has the colour.
  static bool AllOf(int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (bgi::getpixel(x, y) != colour) return false;
      }
    }
    return true;
  }

  static bgi::ImageBuffer Grab(int x1, int y1, int x2, int y2) {
    bgi::ImageBuffer b;
    bgi::getimage(x1, y1, x2, y2, b);
    return b;
  }

  // The library the screen opens over; a fixture sets its own before SetUp,
  // or kRecords made-up pictures, each unlike the others.
  std::vector<Record> records_;

 private:
  static std::vector<Record> MadeUpRecords() {
    std::vector<Record> records(kRecords);
    for (int k = 0; k < kRecords; ++k) {
      for (int i = 0; i < 512; ++i) {
        records[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>((i * 7 + k * 53 + i / 16 * 3) & 0xFF);
      }
    }
    return records;
  }
};

}  // namespace program_test
