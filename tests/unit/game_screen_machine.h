// A fresh emulated PC with the game screen open over a small icon library, for the tests of the game's own procedures.
#pragma once

#include <cstdint>
#include <string>

#include "game/board.h"
#include "game/card_rendering.h"
#include "library/library_files.h"
#include "mouse/hand_cursor.h"
#include "platform/graphics_library.h"
#include "platform/machine/power_on.h"
#include "toolkit_machine.h"

namespace program_test {

class GameScreen : public Machine {
 protected:
  static constexpr int kRecords = 30;

  void SetUp() override {
    Machine::SetUp();
    std::string library;
    for (int k = 0; k < kRecords; ++k) {
      for (int i = 0; i < 512; ++i) library.push_back(static_cast<char>((i * 7 + k * 53 + i / 16 * 3) & 0xFF));
    }
    WriteFile("TAVELON.LIB", library);
    LibraryName = "TAVELON.LIB";
    OpenLibrary();
    int driver = bgi::kEGA;
    int mode = 1;
    bgi::initgraph(driver, mode, "");
    mouse33::ResetMouse();
    InitMouse();
    ClearInner(1, 1);
    InitBoard(28);
    for (auto& picture : CardPicture) picture.clear();
  }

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
};

}  // namespace program_test
