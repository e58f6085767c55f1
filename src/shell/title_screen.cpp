// The title screen: title icons over the title board, the card back made, the credits, the wait for the player.
#include "shell/title_screen.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/board.h"
#include "game/card_rendering.h"
#include "graphics/language.h"
#include "images/glyph_sheets.h"
#include "library/library_files.h"
#include "mouse/mouse.h"
#include "platform/console.h"
#include "platform/graphics_library.h"
#include "platform/screen_events.h"
#include "toolkit/file_helpers.h"
#include "toolkit/keys.h"
#include "toolkit/pauses.h"

namespace {

constexpr int kBlack = 16;
constexpr int kBlue = 4;
constexpr int kLightGrey = 8;
constexpr int kLightBlue = 12;
constexpr std::int16_t kLogoCardSlot = 28;
constexpr std::int16_t kBackCardSlot = 22;

struct TitleIcon {
  std::int16_t record;
  std::int16_t slot;
};
// Record 3 twice; slots 1, 7 and 25 stay in view around the menu.
constexpr std::array<TitleIcon, 7> kTitleIcons = {{{3, 1}, {1, 9}, {3, 17}, {4, 25}, {5, 19}, {2, 13}, {6, 7}}};

struct TextLine {
  const char* text;
  int dx;  // from CardX
  int dy;  // from CardY
};
// The last two lines, "free game" in words of the language (Greek keeps the French ones).
constexpr PerLanguage<std::array<const char*, 2>> kCreditWords = {
    {{" Jeu ", " libre "}, {" Jeu ", " libre "}, {" Free ", " game "}}};

std::array<TextLine, 4> Credits() {
  const auto& words = InLanguage(kCreditWords);
  return {{
      {" v2.25", 10, -54},
      {"(c) 2026", 3, -40},
      {words[0], 5, -26},
      {words[1], 10, -12},
  }};
}

// The card's face and the top line of its frame, blank light blue.
void BlankCard() {
  bgi::setfillstyle(bgi::kSolidFill, kLightBlue);
  bgi::bar(CardX, CardY + 1, CardX + 63, CardY - 63);
}

// The logo card of slot 28, frame and shadow included, becomes the card back.
void MakeCardBack() {
  MoveToSlot(kLogoCardSlot);
  BlankCard();
  DataFile logo{};
  if (OpenDataFile(logo, "TAVELON.PFT", "OLD") == 0) {
    DrawGlyphSheet(logo, 1, static_cast<std::int16_t>(CardX - 13), static_cast<std::int16_t>(CardY - 53), kBlue);
    CloseDataFile(logo);
  }
  SaveCardPicture(kLogoCardSlot, 0);
  BlankCard();
}

void WriteCredits() {
  bgi::setcolor(kBlack);
  bgi::settextstyle(bgi::kSmallFont, bgi::kHorizontal, 5);
  bgi::settextjustify(bgi::kLeftText, bgi::kTopText);
  const std::array<TextLine, 4> credits = Credits();
  for (std::size_t i = 0; i < credits.size(); ++i) {
    bgi::outtextxy(CardX + credits[i].dx, CardY + credits[i].dy, credits[i].text);
    if (i + 1 < credits.size()) {
      Pause(10);
    }
  }
}

bool ButtonDown() {
  if (!MouseInstalled) {
    return false;
  }
  std::int16_t buttons = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
  ReadMouse(buttons, x, y);
  return buttons != 0;
}

}  // namespace

void ShowTitleScreen() {
  OpenTitleIcons();
  for (const TitleIcon& icon : kTitleIcons) {
    DrawIconAtSlot(icon.record, icon.slot);
  }
  ReopenLibrary();

  MakeCardBack();
  WriteCredits();

  MoveToSlot(kBackCardSlot);
  PutCardPicture(kBackCardSlot, 0);
  bgi::setlinestyle(bgi::kSolidLine, 0, 1);
  bgi::setcolor(kLightGrey);
  CardFrame();
  bgi::setcolor(kBlack);

  // The buttons are looked at once a turn, after two half-second pauses
  // (a little more than a second): a click between two looks is not seen,
  // a button held down is.
  platform::screen_events::TitleWaits(TextLanguageCode());
  bool waiting = true;
  while (waiting) {
    PutCardPicture(kBackCardSlot, 0);
    bgi::setcolor(kBlack);
    Pause(50);
    Pause(50);
    const bool button = ButtonDown();
    waiting = !crt::KeyPressed() && !button;
  }
  FlushKeyboard();
}
