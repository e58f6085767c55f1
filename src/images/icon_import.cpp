// The icon import: the colour bitmaps of the listed .ICO files appended to TAVELON.USR and shown as cards.
#include "images/icon_import.h"

#include <array>
#include <cstdint>
#include <string>

#include "game/board.h"
#include "game/card_rendering.h"
#include "graphics/game_screen.h"
#include "images/library_files.h"
#include "platform/console.h"
#include "toolkit/directory_list.h"
#include "toolkit/file_helpers.h"
#include "toolkit/keys.h"
#include "toolkit/pauses.h"
#include "toolkit/text_helpers.h"

std::int16_t IconFileCount = 0;

namespace {

// Icon directory, one directory entry, bitmap header and 16-colour table.
constexpr std::uint16_t kIconHeaderSize = 126;
constexpr auto kRecordBytes = static_cast<std::uint16_t>(IconRecordSize);
constexpr int kStepsBeforeKeys = 27;
constexpr std::uint8_t kSpace = 32;
constexpr std::uint8_t kLetterS = 'S';

void Bell() { crt::Write("\a"); }

}  // namespace

void ImportIcon(std::string_view name) {
  CardShadow();
  DataFile file{};
  if (OpenDataFile(file, ShortText(name) + ".ICO", "OLD") != 0) {
    return;
  }
  std::array<std::uint8_t, kIconHeaderSize> header{};
  IconRecord record{};
  if (ReadBlock(file, header, kIconHeaderSize) < kIconHeaderSize || ReadBlock(file, record, kRecordBytes) < kRecordBytes) {
    Bell();
    CloseDataFile(file);
    return;
  }
  CloseDataFile(file);
  AppendUserIcon(record);
  DrawCardImage(record);
}

void ImportIcons() {
  PrepareGameScreen();
  int slot = 0;
  int file = 0;
  const auto step = [&] {
    CardX = SlotX[static_cast<std::size_t>(slot + 1)];
    CardY = SlotY[static_cast<std::size_t>(slot + 1)];
    slot = (slot + 1) % MaxSlots;
    ImportIcon(BaseName(EntryName(static_cast<std::int16_t>(file + 1))));
    Pause(5);
    // With no file listed the counter stays at the first (empty) name.
    if (IconFileCount > 0) {
      file = (file + 1) % IconFileCount;
    }
  };
  for (int i = 0; i < kStepsBeforeKeys; ++i) {
    step();
  }
  while (true) {
    step();
    if (!crt::KeyPressed()) {
      continue;
    }
    std::uint8_t key = UpperCaseKey(GetKey());
    if (key == kLetterS) {
      // Paused: only Enter, Space or S go on; Escape is no way out here.
      do {
        key = UpperCaseKey(GetKey());
      } while (key != KeyEnter && key != kSpace && key != kLetterS);
      continue;
    }
    if (IsQuitKey(key) || key == KeyEnter || key == KeyEscape || key == kSpace) {
      return;
    }
  }
}
