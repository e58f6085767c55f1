// Fuzz target: glyph-sheet records drawn at any position, in any colour, over a white screen.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_machine.h"
#include "images/glyph_sheets.h"
#include "platform/graphics_library.h"
#include "toolkit/file_helpers.h"

namespace {

constexpr std::size_t kHeader = 7;
constexpr int kWhite = 15;

// The 2-bit value of sheet pixel (column k, row r) of the record at offset.
int SheetPixel(std::string_view file, std::size_t offset, int k, int r) {
  const auto byte = static_cast<std::uint8_t>(
      file[offset + 130 + 25 * static_cast<std::size_t>(r) + static_cast<std::size_t>(k / 4)]);
  return (byte >> (6 - 2 * (k % 4))) & 3;
}

}  // namespace

// Bytes 0-1: record number; 2-3: x; 4-5: y; 6: colour; the rest: TAVELON.PFT.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) {
    return 0;
  }
  const auto n = static_cast<std::int16_t>(fuzz::Word(data));
  // Positions around the screen, some of the sheet off its edges.
  const auto x = static_cast<std::int16_t>(static_cast<std::int16_t>(fuzz::Word(data + 2)) % 800 - 100);
  const auto y = static_cast<std::int16_t>(static_cast<std::int16_t>(fuzz::Word(data + 4)) % 500 - 100);
  const auto colour = static_cast<std::int16_t>(data[6] % 15);  // any colour but the white below
  const std::string_view file(reinterpret_cast<const char*>(data + kHeader), size - kHeader);

  fuzz::FreshMachine();
  fuzz::WriteGameFile("TAVELON.PFT", file);
  const int status = fuzz::StatusOf([&] {
    int driver = bgi::kEGA;
    int mode = 1;
    bgi::initgraph(driver, mode, "");
    bgi::setfillstyle(1, kWhite);
    bgi::bar(0, 0, bgi::getmaxx(), bgi::getmaxy());
    DataFile sheet{};
    fuzz::Check(OpenDataFile(sheet, "TAVELON.PFT", "OLD") == 0, "the sheet file does not open");
    DrawGlyphSheet(sheet, n, x, y, colour);
    CloseDataFile(sheet);
  });
  const std::size_t records = file.size() / GlyphSheetSize;
  const bool present = n >= 1 && static_cast<std::size_t>(n) <= records;
  if (status != -1) {
    fuzz::Check(status == 1, "a bad sheet ends the program with a status other than 1, a failure");
    fuzz::Check(!present, "a sheet present whole was refused");
    return 0;
  }
  fuzz::Check(present, "a sheet not in the file was drawn");
  const std::size_t offset = static_cast<std::size_t>(n - 1) * GlyphSheetSize;
  // The sheet's box and a margin around it: nothing outside the box changes.
  constexpr int kMargin = 8;
  for (int sy = std::max(0, y - kMargin); sy <= std::min(bgi::getmaxy(), y + GlyphSheetHeight + kMargin); ++sy) {
    for (int sx = std::max(0, x - kMargin); sx <= std::min(bgi::getmaxx(), x + GlyphSheetWidth + kMargin); ++sx) {
      const int k = sx - x;
      const int r = sy - y;
      const bool inside = k >= 0 && k < GlyphSheetWidth && r >= 0 && r < GlyphSheetHeight;
      const bool set = inside && SheetPixel(file, offset, k, r) == 1;
      fuzz::Check(bgi::getpixel(sx, sy) == (set ? colour : kWhite), "a screen pixel differs from the sheet");
    }
  }
  return 0;
}
