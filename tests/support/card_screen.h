// A white game screen over an icon library a test writes: a fresh machine, C: on a temporary directory, the 28-card board.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/card_rendering.h"
#include "library/library_files.h"
#include "platform/dos_files.h"
#include "platform/graphics_library.h"
#include "platform/machine/clock.h"
#include "platform/machine/drives.h"
#include "platform/machine/power_on.h"
#include "platform/system.h"

namespace test_support {

using Record = std::array<std::uint8_t, 512>;

inline void WriteLibrary(const std::filesystem::path& dir, const std::vector<Record>& records) {
  std::ofstream out(dir / "TAVELON.LIB", std::ios::binary | std::ios::trunc);
  for (const Record& r : records) {
    out.write(reinterpret_cast<const char*>(r.data()), static_cast<std::streamsize>(r.size()));
  }
}

// Returns the directory mounted as C:, which holds the library; the screen is
// open in the game's graphics mode and white, the board laid out for 28 cards
// and every card picture empty.
inline std::filesystem::path OpenCardScreen(const std::vector<Record>& records, const std::string& tag) {
  platform::ResetClock();
  sys::ResetSystem();
  dos::ResetDos();
  bgi::ResetLibrary();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tavelon_" + tag + "_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  WriteLibrary(dir, records);
  dos::Mount('C', dir.string());
  LibraryName = "TAVELON.LIB";
  OpenLibrary();
  int driver = bgi::kEGA;
  int mode = 1;
  bgi::initgraph(driver, mode, "");
  ClearInner(1, 1);
  InitBoard(28);
  for (auto& picture : CardPicture) {
    picture = {};
  }
  return dir;
}

inline void CloseCardScreen(const std::filesystem::path& dir) {
  dos::ResetDos();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace test_support
