// The icon import: the colour bitmaps of the listed .ICO files appended to TAVELON.USR and shown as cards.
#include "images/icon_import.h"

#include <array>
#include <cstdint>
#include <string>

#include "game/card_rendering.h"
#include "game/game_play.h"
#include "graphics/game_screen.h"
#include "images/card_show.h"
#include "library/library_files.h"
#include "toolkit/directory_list.h"
#include "toolkit/file_helpers.h"
#include "toolkit/text_helpers.h"

std::int16_t IconFileCount = 0;

namespace {

// Icon directory, one directory entry, bitmap header and 16-colour table.
constexpr std::uint16_t kIconHeaderSize = 126;

}  // namespace

void ImportIcon(std::string_view name) {
  CardShadow();
  DataFile file{};
  if (OpenDataFile(file, ShortText(name) + ".ICO", "OLD") != 0) {
    return;
  }
  std::array<std::uint8_t, kIconHeaderSize> header{};
  IconRecord record{};
  if (ReadBlock(file, header, kIconHeaderSize) < kIconHeaderSize ||
      ReadBlock(file, record, IconRecordSize) < IconRecordSize) {
    RingBell();
    CloseDataFile(file);
    return;
  }
  CloseDataFile(file);
  AppendUserIcon(record);
  DrawCardImage(record);
}

void ImportIcons() {
  PrepareGameScreen();
  int file = 0;
  const auto step = [&] {
    ImportIcon(BaseName(EntryName(static_cast<std::int16_t>(file + 1))));
    // With no file listed the counter stays at the first (empty) name.
    if (IconFileCount > 0) {
      file = (file + 1) % IconFileCount;
    }
  };
  // Paused, only Enter, Space or S go on; Escape is no way out there.
  RunCardShow(step, false);
}
