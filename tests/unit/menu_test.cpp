// Tests of the graphical menu: box positions and colours, lettering in both languages, hot keys, strict click areas, the ring.
#include "game/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_screen_machine.h"
#include "graphics/bitmap_text.h"
#include "graphics/language.h"
#include "mouse/mouse.h"
#include "platform/machine/mouse_device.h"

namespace {

using program_test::kMs;
namespace key = program_test::key;
using platform::keyboard::KeyWord;
using platform::keyboard::MakeKey;

// The menu reads its texts and language from globals, so SetUp gives known values and TearDown
// puts LanguageCode and UseGreekFont back for the tests that follow. RunMenu returns once an
// option is chosen. A test therefore arranges its input beforehand, through At for a moment on the
// emulated clock or OnIdle for when the menu waits.
class MenuTest : public program_test::GameScreen {
 protected:
  void SetUp() override {
    GameScreen::SetUp();
    LanguageCode = "FR";
    // Entry 0 stays empty because options count from 1: MenuLine[3] is the text of the box that
    // MenuBoxBottom(3, n) places.
    MenuLine = {"", "1)  One", "2)  Two", "3)  Three", "Q)  Quit"};
  }
  void TearDown() override {
    LanguageCode = "FR";
    UseGreekFont = true;
    GameScreen::TearDown();
  }
  // The button goes down at once, but its release is queued for 50 ms later on the emulated clock.
  // Click therefore returns with the button still held, and the menu sees the release while it
  // runs.
  void Click(int x, int y) {
    mouse33::HostMove(x, y);
    mouse33::HostButtons(1);
    At(platform::Now() + 50 * kMs, [] { mouse33::HostButtons(0); });
  }
};

TEST_F(MenuTest, BoxesLieAtTheirPlaces) {
  EXPECT_EQ(MenuBoxLeft(), 112);
  const struct {
    int n;
    // The step between bottoms is 123 / (n - 1) in whole pixels: 123, 61 and 41 for two, three and
    // four options. With three options the dropped half pixels put the last box at 128 + 2 * 61 =
    // 250, not 251.
    std::vector<int> bottoms;
  } cases[] = {{2, {128, 251}}, {3, {128, 189, 250}}, {4, {128, 169, 210, 251}}};
  for (const auto& c : cases) {
    for (int i = 1; i <= c.n; ++i) {
      EXPECT_EQ(MenuBoxBottom(static_cast<std::int16_t>(i), static_cast<std::int16_t>(c.n)),
                c.bottoms[static_cast<std::size_t>(i - 1)])
          << c.n << " options, box " << i;
    }
  }
}

TEST_F(MenuTest, HotKeysAndQuitKeysGiveTheirResults) {
  const struct {
    std::vector<KeyWord> keys;
    int result;
  } cases[] = {
      {{MakeKey(2, '1')}, 1},
      {{MakeKey(3, '2')}, 2},
      {{MakeKey(4, '3')}, 3},
      {{MakeKey(0x10, 'q')}, 0},
      {{MakeKey(0x10, 'Q')}, 0},
      {{key::kAltQ}, 0},
      {{key::kCtrlQ}, 0},
      {{key::kCtrlX}, 0},
      // Escape, another letter and a key beyond the hot keys change nothing.
      {{key::kEscape, MakeKey(0x2D, 'x'), key::kF1, MakeKey(3, '2')}, 2},
  };
  for (const auto& c : cases) {
    // One key at a time, long after the menu is up: a menu flushes the type-ahead.
    const platform::Micros now = platform::Now();
    // Key i arrives i + 1 seconds after the start. In the four-key case the deciding '2' comes at
    // 4 s.
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      At(now + static_cast<platform::Micros>(i + 1) * 1000 * kMs, [k = c.keys[i]] { Press(k); });
    }
    EXPECT_EQ(RunMenu("123Q", 4), c.result);
    // Shows that no earlier key ended the menu: had Escape been accepted, RunMenu would have
    // returned after about one second instead of four.
    EXPECT_GE(platform::Now(), now + static_cast<platform::Micros>(c.keys.size()) * 1000 * kMs);
    // The inner area is white again and the hand is gone.
    EXPECT_TRUE(AllOf(104, 96, 535, 255, 15));
  }
}

TEST_F(MenuTest, AClickChoosesOnlyStrictlyInsideABox) {
  // Box 1: x 113..527, rows 105..127. Box 4 (bottom 251) returns 0.
  const struct {
    // Clicks are made in this order and the last one must choose. In the fourth case the first
    // four points lie on box 1's left line, just above its top row, on its bottom line and between
    // boxes 1 and 2. Then (320, 190) falls in box 3, whose bottom is 210.
    std::vector<std::pair<int, int>> clicks;
    int result;
  } cases[] = {
      {{{113, 116}}, 1}, {{{527, 127}}, 1},
      {{{320, 105}}, 1}, {{{112, 116}, {320, 104}, {320, 128}, {320, 136}, {320, 190}}, 3},
      {{{320, 239}}, 0}, {{{320, 150}}, 2},
  };
  for (const auto& c : cases) {
    std::size_t next = 0;
    std::function<void()> click;
    // The handler makes one click and registers itself again while points remain, so the next
    // click waits until the menu is idle once more. It is declared before it is assigned because
    // the lambda refers to itself.
    click = [&] {
      const auto [x, y] = c.clicks[next++];
      Click(x, y);
      if (next < c.clicks.size()) OnIdle(click);
    };
    OnIdle(click);
    EXPECT_EQ(RunMenu("123Q", 4), c.result);
    // A refused point that had been accepted would end the menu early and leave next short of the
    // list's size.
    EXPECT_EQ(next, c.clicks.size());
  }
}

TEST_F(MenuTest, ThePointerStaysInsideTheRing) {
  // The limits hold while the menu waits, so the checks run in callbacks during RunMenu. Moves to
  // the two far screen corners must read back as the corners of the ring's inside. Ctrl+X then
  // ends the menu with 0.
  OnIdle([this] {
    mouse33::HostMove(0, 0);
    At(platform::Now() + 20 * kMs, [] {
      std::int16_t buttons = 0, x = 0, y = 0;
      ReadMouse(buttons, x, y);
      EXPECT_EQ(x, 112);
      EXPECT_EQ(y, 104);
      mouse33::HostMove(639, 349);
      ReadMouse(buttons, x, y);
      EXPECT_EQ(x, 527);
      EXPECT_EQ(y, 245);
      Press(key::kCtrlX);
    });
  });
  EXPECT_EQ(RunMenu("123Q", 4), 0);
}

TEST_F(MenuTest, BoxesAreLightBlueWithGreySidesAndABlackShadow) {
  OnIdle([] {
    for (int i = 1; i <= 4; ++i) {
      // The probes come in pairs on either side of an edge. For box 1, b is 128: the fill begins
      // at row 103 with white at 102, and the shadow ends at row 131 and column 531 with white
      // just beyond.
      const int b = MenuBoxBottom(static_cast<std::int16_t>(i), 4);
      EXPECT_EQ(bgi::getpixel(112, b - 12), 8);
      EXPECT_EQ(bgi::getpixel(528, b - 12), 8);
      EXPECT_EQ(bgi::getpixel(113, b - 12), 12);
      EXPECT_EQ(bgi::getpixel(150, b - 25), 12);
      EXPECT_EQ(bgi::getpixel(150, b - 26), 15);
      EXPECT_EQ(bgi::getpixel(531, b - 10), 0);
      EXPECT_EQ(bgi::getpixel(532, b - 10), 15);
      EXPECT_EQ(bgi::getpixel(150, b + 3), 0);
      EXPECT_EQ(bgi::getpixel(150, b + 4), 15);
    }
    Press(key::kCtrlX);
  });
  RunMenu("123Q", 4);
}

TEST_F(MenuTest, FrenchLetteringIsCentredInTheBox) {
  OnIdle([] {
    const int b = MenuBoxBottom(2, 4);
    // The limits start reversed so that the first black pixel sets them. If no lettering were
    // found, the last check would fail: (350 - 1) / 2 is 174, while the box middle is 169 - 12 =
    // 157.
    int first = 640, last = -1, top = 350, bottom = -1;
    for (int y = b - 30; y <= b + 5; ++y) {
      for (int x = 113; x <= 527; ++x) {
        // The hand at (320, 170) is left out.
        if (x >= 316 && x <= 331 && y >= 170) continue;
        // The shadow under the box is black too, so rows from b down are not counted as lettering.
        if (bgi::getpixel(x, y) == 0 && y <= b - 1) {
          first = std::min(first, x);
          last = std::max(last, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    EXPECT_LE(std::abs((first + last) / 2 - 320), 3);
    EXPECT_GE(top, b - 23);
    EXPECT_LE(std::abs((top + bottom) / 2 - (b - 12)), 4);
    Press(key::kCtrlX);
  });
  RunMenu("123Q", 4);
}

TEST_F(MenuTest, OtherLanguagesUseTheBitmapFontCentredOnTheMiddle) {
  LanguageCode = "GR";
  UseGreekFont = true;
  MenuLine[3] = "3)  \x81\xA8\x9C\xAA ";
  bgi::ImageBuffer shown;
  const int b = MenuBoxBottom(3, 4);
  OnIdle([&] {
    // Grabbed while the menu still waits, because RunMenu whitens the inner area before it
    // returns.
    shown = Grab(113, b - 23, 527, b - 1);
    Press(key::kCtrlX);
  });
  RunMenu("123X", 4);
  // The same box interior drawn by hand: light blue, the text in black from (320 - 4 * length, b - 18).
  bgi::setfillstyle(1, 12);
  bgi::bar(113, b - 23, 527, b - 1);
  const std::string text = MenuLine[3];
  BitmapTextColour = 0;
  // The trailing blank counts towards the length: nine characters start at x = 320 - 36 = 284, on
  // row 210 - 18 = 192.
  DrawBitmapText(320 - 4 * static_cast<int>(text.size()), b - 18, text);
  EXPECT_EQ(Grab(113, b - 23, 527, b - 1), shown);
}

TEST_F(MenuTest, TheBorderIsEighteenCardsAroundAnUntouchedMiddle) {
  DrawCardBorder();
  for (int slot = 1; slot <= 28; ++slot) {
    // Slots 1 to 8, 14, 15 and 21 to 28 make the 18 border cards; 9 to 13 and 16 to 20 must stay
    // white.
    const bool outer = slot <= 8 || slot == 14 || slot == 15 || slot >= 21;
    const int x = SlotX[slot];
    const int y = SlotY[slot];
    EXPECT_EQ(bgi::getpixel(x - 1, y - 30) == 8, outer) << "slot " << slot;
    if (!outer) {
      EXPECT_TRUE(AllOf(x - 1, y - 64, x + 67, y + 4, 15)) << "slot " << slot;
    }
  }
}

TEST_F(MenuTest, TheRingChangesWhileTheMenuWaits) {
  DrawCardBorder();
  auto Images = [] {
    // 29 entries let the slot number serve as the index; entry 0 stays empty.
    std::vector<bgi::ImageBuffer> images(29);
    for (int slot = 1; slot <= 28; ++slot) {
      images[static_cast<std::size_t>(slot)] = Grab(SlotX[slot], SlotY[slot] - 62, SlotX[slot] + 63, SlotY[slot] + 1);
    }
    return images;
  };
  const auto before = Images();
  // Three seconds of waiting: about ten new cards at the default speed.
  At(platform::Now() + 3000 * kMs, [] { Press(key::kCtrlX); });
  RunMenu("123Q", 4);
  const auto after = Images();
  int changes = 0;
  for (int slot = 1; slot <= 28; ++slot) {
    const bool outer = std::find(BorderSlots.begin() + 1, BorderSlots.end(), slot) != BorderSlots.end();
    const bool changed = before[static_cast<std::size_t>(slot)] != after[static_cast<std::size_t>(slot)];
    if (changed) ++changes;
    EXPECT_TRUE(outer || !changed) << "slot " << slot;
  }
  // This counts changed slots, not new cards: two cards dealt to one slot count once. The limit is
  // therefore well below the ten or so expected.
  EXPECT_GE(changes, 3);
}

TEST_F(MenuTest, FewerThanTwoOptionsDrawNothing) {
  const auto before = Grab(0, 0, 639, 349);
  // No input is queued here, so the call must return 0 without waiting for a choice.
  EXPECT_EQ(RunMenu("Q", 1), 0);
  EXPECT_EQ(Grab(0, 0, 639, 349), before);
}

}  // namespace
