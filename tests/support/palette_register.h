// One EGA palette register changed as the program changes them: the whole table as it stands, with that one new.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/machine/video_state.h"
#include "platform/video_bios.h"

namespace test_support {

inline void SetPaletteRegister(std::size_t index, std::uint8_t value) {
  std::array<std::uint8_t, 17> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = platform::Video().attribute[i];
  table[index] = value;
  bios::SetAllPaletteRegisters(table);
}

}  // namespace test_support
