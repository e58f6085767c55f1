// The game screen over an icon library a test writes: the library opened, the screen white in the game's graphics mode, the 28-card board.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "game/board.h"
#include "game/card_rendering.h"
#include "library/library_files.h"
#include "platform/graphics_library.h"

namespace test_support {

// One icon library record: a 64x64 picture, two pixels a byte.
using Record = std::array<std::uint8_t, 512>;

inline void WriteLibrary(const std::filesystem::path& dir, const std::vector<Record>& records) {
  std::ofstream out(dir / "TAVELON.LIB", std::ios::binary | std::ios::trunc);
  for (const Record& r : records) {
    out.write(reinterpret_cast<const char*>(r.data()), static_cast<std::streamsize>(r.size()));
  }
}

// On a machine just reset to power-on with C: mounted on dir: TAVELON.LIB
// written from records and opened, the screen open in the game's graphics
// mode and white, the board laid out for 28 cards and every card picture
// empty. The program has not looked for a mouse yet.
inline void OpenGameScreen(const std::filesystem::path& dir, const std::vector<Record>& records) {
  WriteLibrary(dir, records);
  LibraryName = "TAVELON.LIB";
  OpenLibrary();
  int driver = bgi::kEGA;
  int mode = 1;
  bgi::initgraph(driver, mode, "");
  ClearInner(1, 1);
  InitBoard(28);
  for (auto& picture : CardPicture) picture.clear();
}

}  // namespace test_support
