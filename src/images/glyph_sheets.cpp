// Glyph sheets: a record of a .PFT file drawn pixel by pixel in one colour.
#include "images/glyph_sheets.h"

#include <vector>

#include "game/game_play.h"
#include "platform/graphics_library.h"

namespace {

constexpr std::size_t kRowsAt = 130;
// Each row takes 25 bytes of the record; the first 23 hold its pixels.
constexpr std::size_t kRowStride = 25;
constexpr int kBytesPerRow = GlyphSheetWidth / 4;

}  // namespace

void DrawGlyphSheet(DataFile& file, std::int16_t n, std::int16_t x, std::int16_t y, std::int16_t colour) {
  const std::int32_t offset = (static_cast<std::int32_t>(n) - 1) * static_cast<std::int32_t>(GlyphSheetSize);
  // As DOS takes it: a record number below 1 lands far beyond the end.
  if (TrySeekDataFile(file, static_cast<std::uint32_t>(offset)) != 0) {
    RingBell();
    return;
  }
  std::vector<std::uint8_t> sheet(GlyphSheetSize);
  ReadWholeBlock(file, sheet);
  for (int r = 0; r < GlyphSheetHeight; ++r) {
    for (int c = 0; c < kBytesPerRow; ++c) {
      std::uint8_t bits = sheet[kRowsAt + kRowStride * static_cast<std::size_t>(r) + static_cast<std::size_t>(c)];
      for (int k = 0; k < 4; ++k) {
        if ((bits & 0xC0) == 0x40) {
          bgi::putpixel(x + 4 * c + k, y + r, colour);
        }
        bits = static_cast<std::uint8_t>(bits << 2);
      }
    }
  }
}
