// Fuzz target: one icon file imported, appended to the user library and drawn as a card.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz/fuzz_machine.h"
#include "game/board.h"
#include "images/icon_import.h"
#include "platform/graphics_library.h"

namespace {

constexpr std::size_t kHeader = 2;
// Bytes of the icon file ahead of its pixel record; with the 512-byte record, the shortest whole
// file is 638 bytes.
constexpr std::size_t kSkipped = 126;

// A missing library reads as an empty string, because a stream that failed to open yields no
// characters.
std::string UserLibrary() {
  std::ifstream in(fuzz::GameDirectory() / "TAVELON.USR", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Byte 0: the slot; byte 1: the bytes already in TAVELON.USR (times 37, so
// whole and cut records both occur); the rest: the icon file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const auto slot = static_cast<std::int16_t>(data[0] % MaxSlots + 1);
  // A count byte of 14 gives 518 bytes, one whole record and 6 bytes over; 0 leaves the library
  // file uncreated.
  const std::string before(static_cast<std::size_t>(data[1]) * 37, '\x5A');
  const std::string_view icon(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
  fuzz::FreshMachine();
  fuzz::WriteGameFile("A.ICO", icon);
  if (!before.empty()) fuzz::WriteGameFile("TAVELON.USR", before);
  const int bells = fuzz::Bells();
  const int status = fuzz::StatusOf([&] {
    int driver = bgi::kEGA;
    int mode = 1;
    bgi::initgraph(driver, mode, "");
    // Must come before the slot lookups: it fills SlotX and SlotY, and also resets CardX and
    // CardY.
    InitBoard(28);
    CardX = SlotX[slot];
    CardY = SlotY[slot];
    ImportIcon("A");
  });
  fuzz::Check(status == -1, "an icon file ended the import");
  const std::string after = UserLibrary();
  if (icon.size() < kSkipped + IconRecordSize) {
    fuzz::Check(after == before, "a short icon file changed the user library");
    fuzz::Check(fuzz::Bells() == bells + 1, "a short icon file did not ring the bell once");
    return 0;
  }
  fuzz::Check(fuzz::Bells() == bells, "a whole icon file rang the bell");
  // The append lands right after the old bytes even when they end in a cut record; icon bytes past
  // the record are ignored.
  fuzz::Check(after == before + std::string(icon.substr(kSkipped, IconRecordSize)),
              "the user library did not get the icon's 512 bytes at its end");
  for (int t = 0; t < 32; ++t) {
    for (int c = 0; c < 32; ++c) {
      // Rows are stored bottom first, two pixels to a byte with the left one in the high half:
      // screen row t = 0 reads record row 31, from byte 126 + 496 = 622.
      const auto byte = static_cast<std::uint8_t>(icon[kSkipped + static_cast<std::size_t>(16 * (31 - t) + c / 2)]);
      const int want = c % 2 == 0 ? byte >> 4 : byte & 0x0F;
      for (int d = 0; d < 4; ++d) {
        // Each icon pixel covers a 2x2 block; t = 31 fills rows SlotY and SlotY + 1, as SlotY is
        // the upper of the two bottom rows.
        fuzz::Check(bgi::getpixel(SlotX[slot] + 2 * c + d % 2, SlotY[slot] - 62 + 2 * t + d / 2) == want,
                    "an imported card pixel differs from its icon");
      }
    }
  }
  return 0;
}
