// The hand pointer: its two shapes, drawn pixel by pixel over a saved picture of what lies beneath.
#include "mouse/hand_cursor.h"

#include "mouse/mouse.h"

std::int16_t HandX = 0;
std::int16_t HandY = 0;
std::int16_t HandOutline = 0;
std::int16_t HandFill = 15;
bgi::ImageBuffer HandBuffer;
bool HandTwoFingers = false;

const std::array<HandRows, 2> HandPattern = {{
    {
        "   XXXX         ",
        "   X--X         ",
        "   X--X         ",
        "   X--XXXXXXXXXX",
        "   X--X--X--X--X",
        "XXXX--X--X--X--X",
        "X--X--X--X--X--X",
        "X--X--X--X--X--X",
        "X--------------X",
        "X--------------X",
        "XX------------XX",
        " XX----------XX ",
        "  XX--------XX  ",
        "   XXXXXXXXXX   ",
        "   X--------X   ",
        "   XXXXXXXXXX   ",
    },
    {
        "   XXXXXXX      ",
        "   X--X--X      ",
        "   X--X--X      ",
        "   X--X--XXXXXXX",
        "   X--X--X--X--X",
        "XXXX--X--X--X--X",
        "X--X--X--X--X--X",
        "X--X--X--X--X--X",
        "X--------------X",
        "X--------------X",
        "XX------------XX",
        " XX----------XX ",
        "  XX--------XX  ",
        "   XXXXXXXXXX   ",
        "   X--------X   ",
        "   XXXXXXXXXX   ",
    },
}};

namespace {

constexpr int kCell = 16;
// The hot spot is the fifth pixel of the cell's top row.
constexpr int kHotSpot = 4;

}  // namespace

void InitHandCursor(std::int16_t outline, std::int16_t fill) {
  // The hand's cell reaches from x - 4 to x + 11 and from y to y + 15, so these limits keep it
  // whole on the screen. At 640x480 the pointer stops at x 623 and y 463, and the cell ends at 634
  // and 478.
  SetMouseWindow(8, 4, static_cast<std::int16_t>(bgi::getmaxx() - 16), static_cast<std::int16_t>(bgi::getmaxy() - 16));
  HandX = static_cast<std::int16_t>(bgi::getmaxx() / 2);
  HandY = static_cast<std::int16_t>(bgi::getmaxy() / 2);
  HandOutline = outline;
  HandFill = fill;
}

void DrawHandCursor() {
  if (HandBuffer.empty()) {
    // Any 16x16 rectangle gives the size, as only width and height count.
    HandBuffer.resize(bgi::imagesize(100, 100, 115, 115) + 16);
  }
  // The background has to be saved before the first pixel is set. A second draw without an erase
  // between would save the hand itself.
  bgi::getimage(HandX - kHotSpot, HandY, HandX - kHotSpot + kCell - 1, HandY + kCell - 1, HandBuffer);
  for (int r = 1; r <= kCell; ++r) {
    const char* row = HandPattern[HandTwoFingers ? 1 : 0][static_cast<std::size_t>(r - 1)];
    for (int c = 1; c <= kCell; ++c) {
      const char pixel = row[c - 1];
      if (pixel == 'X') {
        // With c counted from 1, column 1 lands on HandX - 4 and column 5 on HandX, the hot spot.
        bgi::putpixel(HandX - 5 + c, HandY + r - 1, HandOutline);
      } else if (pixel == '-') {
        bgi::putpixel(HandX - 5 + c, HandY + r - 1, HandFill);
      }
    }
  }
}

void EraseHandCursor() {
  if (!HandBuffer.empty()) {
    bgi::putimage(HandX - kHotSpot, HandY, HandBuffer, bgi::kCopyPut);
  }
}

void MoveHandCursor(std::int16_t x, std::int16_t y) {
  // A change of HandTwoFingers alone does not show through here; it takes an erase and a draw.
  if (x == HandX && y == HandY) return;
  // The erase puts the picture back at HandX and HandY, so it must come before they change.
  EraseHandCursor();
  HandX = x;
  HandY = y;
  DrawHandCursor();
}

bool MoveHandByKey(assist::Move move, std::span<const assist::Area> areas, assist::FromNowhere from_nowhere) {
  if (move == assist::Move::kClick) return true;
  const int to = assist::MoveTo(move, areas, from_nowhere, HandX, HandY);
  // MoveTo counts areas from 1; 0 leaves the hand where it is.
  if (to == 0) return false;
  const assist::Area& area = areas[static_cast<std::size_t>(to - 1)];
  const auto x = static_cast<std::int16_t>(assist::CentreX(area));
  const auto y = static_cast<std::int16_t>(assist::CentreY(area));
  // The driver learns the new place too, or the next mouse reading would still give the old one.
  SetMousePosition(x, y);
  MoveHandCursor(x, y);
  return false;
}
