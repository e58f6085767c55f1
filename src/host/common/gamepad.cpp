// The gamepad's table: buttons as mouse buttons and keys, the stick and the D-pad as the hand's moves, arrows with the assist.
#include "host/common/gamepad.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "host/common/key_spec.h"
#include "host/common/opponent.h"
#include "platform/assist.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse_device.h"

namespace host::pad {
namespace {

using platform::Micros;

constexpr Micros kNever = std::numeric_limits<Micros>::max();

// The hand's move, in mouse-driver units across (640 to the screen's width):
// slow at first, so that a short push moves it a few pixels and one card is
// easily aimed at, then faster the longer the push lasts, so that the next
// card (88 units away) is reached in about a third of a second and the
// screen's width in about a second and a quarter.
constexpr double kStartSpeed = 80;     // units a second
constexpr double kSpeedGain = 1000;    // units a second, each second held
constexpr double kTopSpeed = 640;      // units a second
constexpr Micros kStepUs = 10000;      // the hand moves this often
constexpr Micros kCatchUpUs = 100000;  // after a longer stall the hand does not jump the whole way
// Down the screen the same speed looks the same: the driver's height is
// three quarters of its width on the 4:3 screen.
constexpr double kScreenShape = 3.0 / 4.0;
// Inside this throw the stick is at rest (a worn stick never rests at 0).
constexpr int kStickDeadZone = 20;

// A held arrow repeats as the keyboard's typematic does by default: after
// half a second, then about eleven times a second.
constexpr Micros kRepeatDelayUs = 500000;
constexpr Micros kRepeatEveryUs = 92000;

enum class Does {
  kNothing,
  kLeftButton,
  kRightButton,
  kKey,   // the key spec in key
  kHand,  // moves the hand by (dx, dy) as the mouse does
};

struct Effect {
  Does does = Does::kNothing;
  std::string_view key = {};
  int dx = 0, dy = 0;
  std::string_view what = {};  // for --help
};

constexpr Effect kLeft{Does::kLeftButton, {}, 0, 0, "left mouse button"};
constexpr Effect kRight{Does::kRightButton, {}, 0, 0, "right mouse button"};
constexpr Effect kNone{Does::kNothing, {}, 0, 0, "nothing"};
constexpr Effect Key(std::string_view spec, std::string_view what) { return {Does::kKey, spec, 0, 0, what}; }
constexpr Effect Hand(int dx, int dy) {
  return {Does::kHand, {}, dx, dy, "move the hand as the mouse does, faster the longer held"};
}
constexpr std::string_view kArrows = "the arrows: from card to card, from option to option";
constexpr std::string_view kPauseKey = "S: pauses the slideshow and the import";

struct Row {
  Button button;
  std::string_view name;   // the protocol's
  std::string_view label;  // --help's
  Effect plain;
  Effect assisted;  // with --assist
};

// clang-format off
constexpr std::array<Row, kButtonCount> kRows{{
    {Button::kA,     "a",     "A",      kLeft,                          Key("enter", "Enter: a click where the hand is")},
    {Button::kB,     "b",     "B",      kRight,                         kRight},
    {Button::kX,     "x",     "X",      kNone,                          kNone},
    {Button::kY,     "y",     "Y",      Key("s", kPauseKey),              Key("s", kPauseKey)},
    {Button::kStart, "start", "Start",  Key("enter", "Enter"),          Key("enter", "Enter")},
    {Button::kBack,  "back",  "Back",   Key("esc", "Escape"),           Key("esc", "Escape")},
    {Button::kUp,    "up",    "D-pad",  Hand(0, -1),                    Key("up", kArrows)},
    {Button::kDown,  "down",  "D-pad",  Hand(0, 1),                     Key("down", kArrows)},
    {Button::kLeft,  "left",  "D-pad",  Hand(-1, 0),                    Key("left", kArrows)},
    {Button::kRight, "right", "D-pad",  Hand(1, 0),                     Key("right", kArrows)},
}};
// clang-format on

constexpr std::size_t Index(Button b) { return static_cast<std::size_t>(b); }
static_assert([] {
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    if (Index(kRows[i].button) != i) return false;
  }
  return true;
}());

struct State {
  std::array<bool, kButtonCount> held{};
  // What each held button did as it went down, so that letting it go undoes that.
  std::array<Effect, kButtonCount> did{};
  int stick_x = 0, stick_y = 0;
  int pad_buttons = 0;
  int mouse_buttons = 0;
  // The hand's move: since when in this direction, the next step, the
  // fraction of a unit carried to the next step.
  bool moving = false;
  Micros move_since = 0;
  Micros next_step = kNever;
  double carry_x = 0, carry_y = 0;
  // The arrow that repeats.
  int repeating = -1;
  int given_buttons = 0;  // the player's buttons as last given to the driver
  Micros repeat_at = kNever;
};

constinit State g{};

// On the computer's turn the player's presses, keys and hand go nowhere
// (opponent.h); a button the player pressed before it still comes up.
void GiveButtons() {
  int mask = g.mouse_buttons | g.pad_buttons;
  if (!opponent::LetsMouseThrough()) {
    mask &= g.given_buttons;
    if (mask == g.given_buttons) return;
  }
  g.given_buttons = mask;
  mouse33::HostButtons(mask);
}

void PressKey(std::string_view spec) {
  if (const auto key = ParseKeySpec(spec); key && opponent::LetsKeyThrough(key->word)) {
    platform::keyboard::PressKey(key->word);
  }
}

// Where the hand goes now: a unit direction and how fast (0..1 of the speed).
struct Heading {
  double x = 0, y = 0, share = 0;
};

Heading CurrentHeading() {
  Heading h;
  int dx = 0, dy = 0;
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    if (g.held[i] && g.did[i].does == Does::kHand) {
      dx += g.did[i].dx;
      dy += g.did[i].dy;
    }
  }
  if (dx != 0 || dy != 0) {
    const double length = std::hypot(dx, dy);
    return {dx / length, dy / length, 1.0};
  }
  const double r = std::hypot(g.stick_x, g.stick_y);
  if (r <= kStickDeadZone) {
    return h;
  }
  // Squared, so that half a push is a slow, careful move.
  const double s = std::min(1.0, (r - kStickDeadZone) / (kStickMax - kStickDeadZone));
  return {g.stick_x / r, g.stick_y / r, s * s};
}

// The heading changed at the present moment; restart: the speed rises again from its start.
void Steer(bool restart) {
  const bool moving = CurrentHeading().share > 0;
  if (moving && (!g.moving || restart)) {
    g.move_since = platform::Now();
    g.next_step = platform::Now() + kStepUs;
  }
  if (!moving) {
    g.next_step = kNever;
    g.carry_x = 0;
    g.carry_y = 0;
  }
  g.moving = moving;
}

void MoveHandBy(int dx, int dy) {
  if ((dx != 0 || dy != 0) && opponent::LetsMouseThrough()) {
    mouse33::HostMove(mouse33::PointerX() + dx, mouse33::PointerY() + dy);
  }
}

void Apply(std::size_t i, const Effect& e, bool down) {
  switch (e.does) {
    case Does::kNothing: break;
    case Does::kLeftButton:
    case Does::kRightButton: {
      const int bit = e.does == Does::kLeftButton ? 1 : 2;
      g.pad_buttons = down ? (g.pad_buttons | bit) : (g.pad_buttons & ~bit);
      GiveButtons();
      break;
    }
    case Does::kKey:
      if (down) {
        PressKey(e.key);
      }
      if (kRows[i].plain.does == Does::kHand) {
        // An arrow of the D-pad repeats while held, the last one pressed.
        if (down) {
          g.repeating = static_cast<int>(i);
          g.repeat_at = platform::Now() + kRepeatDelayUs;
        } else if (g.repeating == static_cast<int>(i)) {
          g.repeating = -1;
          g.repeat_at = kNever;
        }
      }
      break;
    case Does::kHand:
      if (down) {
        // A tap moves the hand by one unit at least: the finest aim.
        MoveHandBy(e.dx, e.dy);
      }
      Steer(down);
      break;
  }
}

}  // namespace

std::optional<Button> ButtonNamed(std::string_view name) {
  for (const Row& row : kRows) {
    if (row.name == name) {
      return row.button;
    }
  }
  return std::nullopt;
}

std::string_view NameOf(Button button) { return kRows[Index(button)].name; }

void Press(Button button, bool down) {
  const std::size_t i = Index(button);
  if (g.held[i] == down) {
    return;
  }
  g.held[i] = down;
  if (down) {
    g.did[i] = assist::On() ? kRows[i].assisted : kRows[i].plain;
  }
  Apply(i, g.did[i], down);
}

void Stick(int x, int y) {
  g.stick_x = std::clamp(x, -kStickMax, kStickMax);
  g.stick_y = std::clamp(y, -kStickMax, kStickMax);
  Steer(false);
}

bool Held(Button button) { return g.held[Index(button)]; }

void LetGo() {
  for (const Row& row : kRows) {
    Press(row.button, false);
  }
  Stick(0, 0);
}

void Step() {
  const Micros now = platform::Now();
  while (g.repeat_at <= now) {
    PressKey(g.did[static_cast<std::size_t>(g.repeating)].key);
    g.repeat_at += kRepeatEveryUs;
  }
  if (!g.moving || g.next_step > now) {
    return;
  }
  if (now - g.next_step > kCatchUpUs) {
    g.next_step += (now - g.next_step) / kStepUs * kStepUs;  // on the same grid
  }
  const Heading h = CurrentHeading();
  const double height_share = mouse33::CoordinateHeight() / (640 * kScreenShape);
  for (; g.next_step <= now; g.next_step += kStepUs) {
    const double held_s = static_cast<double>(g.next_step - g.move_since) / 1e6;
    const double speed = std::min(kStartSpeed + kSpeedGain * held_s, kTopSpeed) * h.share;
    const double step_s = static_cast<double>(kStepUs) / 1e6;
    g.carry_x += speed * step_s * h.x;
    g.carry_y += speed * step_s * h.y * height_share;
  }
  const int dx = static_cast<int>(std::trunc(g.carry_x));
  const int dy = static_cast<int>(std::trunc(g.carry_y));
  g.carry_x -= dx;
  g.carry_y -= dy;
  MoveHandBy(dx, dy);
}

Micros NextStepAt() { return std::min(g.moving ? g.next_step : kNever, g.repeat_at); }

bool Active() { return g.moving || g.repeating >= 0; }

void MouseButtons(int mask) {
  g.mouse_buttons = mask;
  GiveButtons();
}

std::string HelpText() {
  constexpr std::size_t kTextColumn = 23;
  std::string text = "Gamepad (the first one connected plays; the protocol's pad command is the same):\n";
  const auto line = [&text](std::string_view label, std::string_view what) {
    std::string l = "  " + std::string(label);
    l += l.size() < kTextColumn - 1 ? std::string(kTextColumn - l.size(), ' ') : "\n" + std::string(kTextColumn, ' ');
    text += l + std::string(what) + "\n";
  };
  line("left stick", Hand(0, 0).what);
  // The D-pad's four rows say it once.
  const auto each_label = [](auto&& say) {
    for (std::size_t i = 0; i < kRows.size(); ++i) {
      if (i == 0 || kRows[i].label != kRows[i - 1].label) say(kRows[i]);
    }
  };
  each_label([&](const Row& row) { line(row.label, row.plain.what); });
  each_label([&](const Row& row) {
    if (row.assisted.what != row.plain.what) line(std::string(row.label) + " with --assist", row.assisted.what);
  });
  return text;
}

}  // namespace host::pad
