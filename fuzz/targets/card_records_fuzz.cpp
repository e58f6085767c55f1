// Fuzz target: icon records of a library or of the title icons, read and drawn as cards.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_machine.h"
#include "game/board.h"
#include "game/card_rendering.h"
#include "library/library_files.h"
#include "platform/graphics_library.h"
#include "platform/machine/video_state.h"

namespace {

constexpr std::size_t kHeader = 3;

// The colour of record pixel (column c, row t from the top) of the record at offset.
int RecordPixel(std::string_view file, std::size_t offset, int c, int t) {
  const auto byte = static_cast<std::uint8_t>(file[offset + static_cast<std::size_t>(16 * (31 - t) + c / 2)]);
  return c % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

void OpenGameScreen() {
  int driver = bgi::kEGA;
  int mode = 1;
  bgi::initgraph(driver, mode, "");
  ClearInner(1, 1);
  InitBoard(28);
}

// The card at the slot shows record n of file, pixel for pixel, at double size.
void CheckCard(std::string_view file, std::int16_t n, std::int16_t slot) {
  const std::size_t offset = static_cast<std::size_t>(n - 1) * IconRecordSize;
  for (int t = 0; t < 32; ++t) {
    for (int c = 0; c < 32; ++c) {
      const int x = SlotX[slot] + 2 * c;
      const int y = SlotY[slot] - 62 + 2 * t;
      const int want = RecordPixel(file, offset, c, t);
      for (int d = 0; d < 4; ++d) {
        fuzz::Check(bgi::getpixel(x + d % 2, y + d / 2) == want, "a card pixel differs from its record");
      }
    }
  }
}

}  // namespace

// Byte 0: bit 0 chooses the title icons, the rest the slot; bytes 1-2: the
// record number to draw; the rest: the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) {
    return 0;
  }
  const bool title_icons = (data[0] & 1) != 0;
  const auto slot = static_cast<std::int16_t>((data[0] >> 1) % MaxSlots + 1);
  const auto n = static_cast<std::int16_t>(fuzz::Word(data + 1));
  const std::string_view file(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
  const std::size_t records = file.size() / IconRecordSize;

  fuzz::FreshMachine();
  if (title_icons) {
    fuzz::WriteGameFile("TAVELON.LIB", std::string(28 * IconRecordSize, '\x12'));
    fuzz::WriteGameFile("TAVELON.NDX", file);
  } else {
    fuzz::WriteGameFile("TAVELON.LIB", file);
  }
  bool drawn = false;
  const int status = fuzz::StatusOf([&] {
    OpenLibrary();
    OpenGameScreen();
    if (title_icons) {
      OpenTitleIcons();
    }
    DrawIconAtSlot(n, slot);
    drawn = true;
    if (title_icons) {
      ReopenLibrary();
    }
  });
  const bool present = n >= 1 && static_cast<std::size_t>(n) <= records;
  if (status != -1) {
    fuzz::Check(status == 1, "a bad record ends the program with a status other than 1, a failure");
    fuzz::Check(!present || (!title_icons && records == 0), "a record present whole was refused");
    return 0;
  }
  fuzz::Check(drawn && present, "a record not in the file was drawn");
  fuzz::Check(title_icons || ImageCount == static_cast<std::int16_t>(std::min<std::size_t>(records, 32767)),
              "the library's record count is not its size in records");
  CheckCard(file, n, slot);
  return 0;
}
