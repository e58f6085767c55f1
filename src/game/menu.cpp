// The graphical menu: RunMenu with its option boxes, hot keys and idle ring animation; DrawCardBorder.
#include "game/menu.h"

#include <cstdint>
#include <span>
#include <string>

#include "game/board.h"
#include "game/card_rendering.h"
#include "game/random_numbers.h"
#include "graphics/bitmap_text.h"
#include "graphics/language.h"
#include "library/library_files.h"
#include "mouse/hand_cursor.h"
#include "mouse/mouse.h"
#include "platform/assist.h"
#include "platform/console.h"
#include "platform/graphics_library.h"
#include "platform/screen_events.h"
#include "toolkit/keys.h"
#include "toolkit/pauses.h"

// RunMenu reads entries 1..n; element 0 is not used.
std::array<std::string, 5> MenuLine;

// The outer slots of the 28-card layout; 9 to 13 and 16 to 20 lie inside the ring. Element 0 is a
// filler that the random choice in RunMenu skips by adding 1.
const std::array<std::int16_t, 19> BorderSlots = {0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 15, 21, 22, 23, 24, 25, 26, 27, 28};

namespace {

constexpr int kBoxHeight = 24;
constexpr int kTextSize = 5;
// The ring changes one card every this many turns of the waiting loop.
constexpr int kIdleTurns = 100;

// Clockwise from the top-left corner.
constexpr std::array<std::int16_t, 18> kRingOrder = {1, 2, 3, 4, 5, 6, 7, 14, 21, 28, 27, 26, 25, 24, 23, 22, 15, 8};

// The origin of the boxes: one card and one gap right of slot 1, one gap below its bottom.
std::int16_t BoxX() { return static_cast<std::int16_t>(SlotX[1] + kCardSize + kGapX); }
// With slot 1 at (24, 83), as InitBoard places it in each layout, the origin is (112, 104).
std::int16_t BoxY() { return static_cast<std::int16_t>(SlotY[1] + 2 + kGapY); }

}  // namespace

std::int16_t MenuBoxLeft() { return BoxX(); }

// Spreads n boxes over 147 rows, dropping any fraction of the spacing. With BoxY at 104, three
// boxes get a spacing of (147 - 72) / 2 = 37 and bottoms at 128, 189 and 250. A single box has no
// spacing, which also avoids dividing by zero.
std::int16_t MenuBoxBottom(std::int16_t i, std::int16_t n) {
  const int spacing = n > 1 ? (147 - kBoxHeight * n) / (n - 1) : 0;
  return static_cast<std::int16_t>(BoxY() + kBoxHeight + (i - 1) * (spacing + kBoxHeight));
}

// Returns the chosen option's number, with the last one giving 0: of four options the third gives
// 3 and the fourth 0. Fewer than two options give 0 at once, with nothing drawn. Hot keys are
// compared after UpperCaseKey, so hot_keys has to hold upper-case letters.
std::int16_t RunMenu(const std::string& hot_keys, std::int16_t n) {
  if (n < 2) return 0;
  // MenuLine holds four texts: a longer menu shows its first four.
  if (n > 4) n = 4;
  const std::int16_t box_x = BoxX();
  const std::int16_t box_y = BoxY();
  std::array<std::int16_t, 5> left{};
  std::array<std::int16_t, 5> bottom{};
  for (int i = 1; i <= n; ++i) {
    left[static_cast<std::size_t>(i)] = box_x;
    bottom[static_cast<std::size_t>(i)] = MenuBoxBottom(static_cast<std::int16_t>(i), n);
  }
  CardX = box_x;
  CardY = box_y;
  // Nothing pressed or typed before the menu counts in it.
  assist::DropKept();
  assist::KeepKeys(assist::Keys::kBoard);
  ClearInner(box_x, box_y);

  auto DrawOptionBox = [&](int i, const std::string& text) {
    Pause(10);
    const int l = left[static_cast<std::size_t>(i)];
    const int b = bottom[static_cast<std::size_t>(i)];
    bgi::setlinestyle(bgi::kSolidLine, 0, 1);
    bgi::setfillstyle(bgi::kSolidFill, 8);
    bgi::setcolor(8);
    // The right edge 640 - l mirrors the left one about column 320: a box starting at 112 ends at
    // 528.
    bgi::rectangle(l, b, 640 - l, b - kBoxHeight);
    bgi::setfillstyle(bgi::kSolidFill, 12);
    bgi::setcolor(12);
    bgi::bar(l + 1, b + 1, 639 - l, b - 25);
    bgi::setlinestyle(bgi::kSolidLine, 0, 3);
    bgi::setcolor(0);
    bgi::line(642 - l, b + 2, 642 - l, b - 22);
    bgi::line(l + 2, b + 2, 643 - l, b + 2);
    // The 16-colour screen keeps the low four bits: black.
    bgi::setcolor(16);
    if (LanguageCode == "FR") {
      bgi::settextjustify(bgi::kCenterText, bgi::kCenterText);
      bgi::settextstyle(bgi::kSmallFont, bgi::kHorizontal, kTextSize);
      bgi::outtextxy(320, b - 12, text);
    } else {
      BitmapTextColour = 0;
      // Centres the text by stepping back 4 pixels per character, half of an 8-pixel cell: ten
      // characters start at column 280.
      DrawBitmapText(320 - 4 * static_cast<int>(text.size()), b - 18, text);
    }
  };

  for (int i = 1; i <= n; ++i) DrawOptionBox(i, MenuLine[static_cast<std::size_t>(i)]);

  InitHandCursor(0, 15);
  SetMouseWindow(box_x, box_y, static_cast<std::int16_t>(bgi::getmaxx() - box_x),
                 static_cast<std::int16_t>(bgi::getmaxy() - box_y));
  SetMousePosition(320, 170);
  int counter = 1;
  DrawHandCursor();

  // Every way out after the boxes are drawn passes through here, so the kept input, the hand and
  // the menu area are cleared alike.
  auto Leave = [&](int result) {
    assist::DropKept();
    assist::KeepKeys(assist::Keys::kNone);
    EraseHandCursor();
    ClearInner(box_x, box_y);
    return static_cast<std::int16_t>(result);
  };

  // Where a click chooses each option: strictly inside its box.
  std::array<assist::Area, 4> boxes{};
  for (int i = 1; i <= n; ++i) {
    const int l = left[static_cast<std::size_t>(i)];
    const int b = bottom[static_cast<std::size_t>(i)];
    boxes[static_cast<std::size_t>(i - 1)] = {l, b - kBoxHeight, 640 - l, b};
  }
  const auto options = std::span(boxes).first(static_cast<std::size_t>(n));

  int hand_on = 0;  // the option the host was last told the hand is on
  while (true) {
    std::int16_t buttons = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    ReadMouse(buttons, x, y);
    MoveHandCursor(x, y);
    bool clicked = false;
    if (buttons > 0) {
      AwaitButtonChange(buttons, x, y);
      clicked = true;
    } else if (assist::KeyPressed()) {
      const std::uint8_t k = UpperCaseKey(GetKey());
      FlushKeyboard();
      const std::size_t p = hot_keys.find(static_cast<char>(k));
      // The position in hot_keys decides, counted modulo the string's own length and not n: with
      // four keys the first gives 1 and the last 0.
      if (p != std::string::npos) return Leave(static_cast<int>((p + 1) % hot_keys.size()));
      // Escape does not leave the menu unless it is itself one of the hot keys.
      if (k != KeyEscape && IsQuitKey(k)) return Leave(0);
      clicked = MoveHandByKey(AssistMove(k), options, assist::FromNowhere::kRows);
      // A key can act as a click, and it then counts where the hand now stands, not where the
      // mouse was read.
      x = HandX;
      y = HandY;
    }
    int on = 0;
    // Running downwards lets the lowest number win should areas overlap, the same option the click
    // test below would take.
    for (int i = n; i >= 1; --i) {
      if (assist::IsOn(options[static_cast<std::size_t>(i - 1)], HandX, HandY)) on = i;
    }
    if (on != hand_on) {
      hand_on = on;
      platform::screen_events::HandOnOption(on);
    }
    // A click outside the boxes chooses nothing and the wait goes on.
    if (clicked) {
      for (int i = 1; i <= n; ++i) {
        if (assist::IsOn(options[static_cast<std::size_t>(i - 1)], x, y)) return Leave(i % n);
      }
    }
    // Starting from 1, the counter first reaches 0 after 99 turns and then after every 100.
    counter = (counter + 1) % kIdleTurns;
    if (counter == 0) {
      const std::int16_t s = BorderSlots[static_cast<std::size_t>(Rand(18) + 1)];
      // Moves CardX and CardY to the ring slot, since DrawIcon draws at the current card position.
      MoveToSlot(s);
      DrawIcon(static_cast<std::int16_t>(Rand(ImageCount) + 1));
    }
  }
}

// Uses SlotX and SlotY as they stand, so the 28-card layout must be set. Images are drawn
// independently and may repeat.
void DrawCardBorder() {
  for (const std::int16_t slot : kRingOrder) {
    MoveToSlot(slot);
    DrawIcon(static_cast<std::int16_t>(Rand(ImageCount) + 1));
  }
}
