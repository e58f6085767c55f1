// Card rendering: DrawIcon from the library record, its shadow and image, ShowBack and ShowFace from saved pictures, ClearInner.
#include "game/card_rendering.h"

#include <cstdint>
#include <string>

#include "game/board.h"
#include "library/library_files.h"
#include "platform/game_events.h"
#include "platform/graphics_library.h"
#include "platform/system.h"
#include "toolkit/file_helpers.h"
#include "toolkit/message_screen.h"
#include "toolkit/pauses.h"
#include "toolkit/text_helpers.h"

namespace {

bool IsSlot(std::int16_t slot) { return slot >= 1 && slot <= MaxSlots; }

}  // namespace

void CardShadow() {
  const int x = CardX;
  const int y = CardY;
  bgi::setlinestyle(bgi::kSolidLine, 0, 3);
  bgi::setcolor(0);
  bgi::line(x + 66, y + 3, x + 66, y - 61);
  bgi::line(x + 2, y + 3, x + 67, y + 3);
}

void DrawCardImage(const IconRecord& record) {
  const int x = CardX;
  const int y = CardY;
  // Stored bottom row first: record row r lands on screen rows y-2r and y-2r+1.
  // Each record pixel is the four single-pixel writes of a 2x2 block, left to right along the row.
  for (int r = 0; r < 32; ++r) {
    std::uint8_t colours[32];
    for (int b = 0; b < 16; ++b) {
      const std::uint8_t pair = record[static_cast<std::size_t>(16 * r + b)];
      colours[2 * b] = static_cast<std::uint8_t>(pair >> 4);
      colours[2 * b + 1] = static_cast<std::uint8_t>(pair & 0x0F);
    }
    bgi::putdoubledpixels(x, y - 2 * r, colours, 32);
  }
}

void CardFrame() { bgi::rectangle(CardX - 1, CardY + 2, CardX + 64, CardY - 63); }

void SaveCardPicture(std::int16_t slot, std::int16_t picture) {
  const int x = SlotX[static_cast<std::size_t>(slot)];
  const int y = SlotY[static_cast<std::size_t>(slot)];
  bgi::ImageBuffer& buffer = CardPicture[static_cast<std::size_t>(picture)];
  if (buffer.empty()) {
    buffer.resize(bgi::imagesize(x - 1, y - 64, x + 66, y + 4));
  }
  bgi::getimage(x - 1, y - 64, x + 66, y + 3, buffer);
}

void PutCardPicture(std::int16_t slot, std::int16_t picture) {
  bgi::putimage(SlotX[static_cast<std::size_t>(slot)] - 1, SlotY[static_cast<std::size_t>(slot)] - 64,
                CardPicture[static_cast<std::size_t>(picture)], bgi::kCopyPut);
}

void DrawIcon(std::int16_t n) {
  CardShadow();
  bgi::setlinestyle(bgi::kSolidLine, 0, 1);
  bgi::setcolor(8);
  CardFrame();

  // Read afresh every time: only one record is ever in memory.
  IconRecord record{};
  const std::int32_t offset = (static_cast<std::int32_t>(n) - 1) * static_cast<std::int32_t>(IconRecordSize);
  // As DOS takes it: a record number below 1 lands far beyond the end and reads nothing.
  SeekDataFile(LibraryFile, static_cast<std::uint32_t>(offset));
  if (ReadBlock(LibraryFile, record, IconRecordSize) < IconRecordSize) {
    ShowMessage(LastIOCode, LibraryName + " : NumTVN = " + IntToText(n) + "/" + IntToText(ImageCount));
    sys::Halt(1);
  }

  DrawCardImage(record);
}

void DrawIconAtSlot(std::int16_t n, std::int16_t slot) {
  if (!IsSlot(slot)) return;
  MoveToSlot(slot);
  DrawIcon(n);
}

void ShowBack(std::int16_t slot) {
  if (!IsSlot(slot)) return;
  MoveToSlot(slot);
  PutCardPicture(slot, 0);
  bgi::setlinestyle(bgi::kSolidLine, 0, 1);
  bgi::setcolor(8);
  CardFrame();
}

void ShowFace(std::int16_t slot) {
  if (!IsSlot(slot)) return;
  MoveToSlot(slot);
  // The saved picture carries the light grey frame; the black one follows after a moment.
  PutCardPicture(slot, slot);
  platform::game_events::CardTurned(slot, SlotImage[slot], static_cast<platform::CardForm>(SlotForm[slot] & 3));
  Pause(1);
  bgi::setlinestyle(bgi::kSolidLine, 0, 1);
  bgi::setcolor(0);
  CardFrame();
}

void ClearInner(std::int16_t x, std::int16_t y) {
  bgi::setfillstyle(bgi::kSolidFill, 15);
  bgi::bar(x - 8, y - 8, bgi::getmaxx() - x + 8, bgi::getmaxy() - y + 10);
}
