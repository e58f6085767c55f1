// Tests of the slideshow's start: records from start + 1 on, the start taken modulo the record count.
#include "images/slideshow.h"

#include <gtest/gtest.h>

#include <string>

#include "game/board.h"
#include "graphics/adapter.h"
#include "library/library_files.h"
#include "platform/graphics_library.h"
#include "platform/machine/start_settings.h"
#include "toolkit_machine.h"

namespace {

class SlideshowTest : public program_test::Machine {
 protected:
  void SetUp() override {
    Machine::SetUp();
    bgi::SetFittedAdapter(bgi::kVGA);
    ResetGraphicsState();
    InitBoard(28);
    // Record k is all the byte 16 + k.
    std::string bytes;
    for (int k = 1; k <= 4; ++k) bytes.append(512, static_cast<char>(16 + k));
    WriteFile("TAVELON.LIB", bytes);
    LibraryFile = DataFile{};
    LibraryName = "TAVELON.LIB";
    OpenLibrary();
  }

  // The record on a slot, from the two left pixels of its bottom row.
  static int RecordOnSlot(int slot) {
    const int x = SlotX[static_cast<std::size_t>(slot)];
    const int y = SlotY[static_cast<std::size_t>(slot)];
    return bgi::getpixel(x, y) * 16 + bgi::getpixel(x + 2, y) - 16;
  }
};

TEST_F(SlideshowTest, StartsAfterTheStartIndexModuloTheCount) {
  for (const std::int16_t start : {0, 1, 3, 4, 9}) {
    // S waits from the start: the show pauses after its 28th card.
    Press(program_test::key::kLetterS);
    std::vector<int> shown;
    OnIdle([&] {
      for (int slot = 1; slot <= 4; ++slot) shown.push_back(RecordOnSlot(slot));
      Press(program_test::key::kEnter);
      Press(program_test::key::kEscape);
    });
    Slideshow(start);
    std::vector<int> expected;
    for (int slot = 1; slot <= 4; ++slot) expected.push_back((start + slot - 1) % 4 + 1);
    EXPECT_EQ(shown, expected) << "start " << start;
  }
}

}  // namespace
