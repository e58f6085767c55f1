// Assist mode: the queue of button changes, the keyboard's moves between cards and boxes, clicks counted as keys.
#include "platform/assist.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/console.h"
#include "platform/machine/clock.h"
#include "platform/machine/power_on.h"
#include "platform/machine/start_settings.h"
#include "platform/private/assist_buttons.h"

namespace assist {
namespace {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr char kEnter = 13;
constexpr char kEscape = 27;

// Button changes no read has reported yet, oldest first. Sixteen clicks;
// more while the program reads nothing are dropped, as a full keyboard
// buffer drops keys.
constexpr std::size_t kWaiting = 32;

struct State {
  bool on = false;
  std::array<ButtonState, kWaiting> waiting{};
  // Kept before the last flush of the type-ahead: read, but no click to go on.
  std::array<bool, kWaiting> flushed{};
  std::size_t first = 0;
  std::size_t count = 0;
  // The buttons as the program last learnt them (by a read, or by the wait for keys).
  int known = 0;
  // Buttons that went down while the program waited only for keys.
  int pressed_there = 0;
  // A click counted as a key and not read yet.
  std::optional<char> click_key;
};

State g_state;

bool OldestFlushed() { return g_state.flushed[g_state.first]; }

ButtonState TakeOldest() {
  const ButtonState oldest = g_state.waiting[g_state.first];
  g_state.first = (g_state.first + 1) % kWaiting;
  --g_state.count;
  return oldest;
}

// The changes waiting, taken by the wait for keys up to the first click.
void LookForClick() {
  while (!g_state.click_key && g_state.count > 0) {
    const bool flushed = OldestFlushed();
    const int buttons = TakeOldest().buttons;
    const int released = g_state.known & ~buttons;
    const int clicked = released & g_state.pressed_there;
    const int pressed = flushed ? 0 : buttons & ~g_state.known;
    g_state.pressed_there = (g_state.pressed_there & ~released) | pressed;
    g_state.known = buttons;
    if ((clicked & kLeftButton) != 0) {
      g_state.click_key = kEnter;
    } else if ((clicked & kRightButton) != 0) {
      g_state.click_key = kEscape;
    }
  }
}

// A key is waiting (the keyboard is polled once); a click may be found as well.
bool KeyWaiting() {
  LookForClick();
  if (g_state.click_key) {
    // There is input: the poll below is not the program idling.
    platform::NoteInputPoll(true);
  }
  const bool key = crt::KeyPressed();
  LookForClick();
  return key;
}

long long SquaredDistance(int x1, int y1, int x2, int y2) {
  const long long dx = x2 - x1;
  const long long dy = y2 - y1;
  return dx * dx + dy * dy;
}

}  // namespace

bool On() { return g_state.on; }

void SetOn(bool on) { g_state.on = on; }

void NoteButtons(const ButtonState& state) {
  if (!g_state.on || g_state.count == kWaiting) {
    return;
  }
  const std::size_t last = (g_state.first + g_state.count) % kWaiting;
  g_state.waiting[last] = state;
  g_state.flushed[last] = false;
  ++g_state.count;
}

ButtonState NextRead(const ButtonState& now) {
  const ButtonState read = g_state.count > 0 ? TakeOldest() : now;
  g_state.known = read.buttons;
  // The program reads the buttons itself: it no longer waits for keys only.
  g_state.pressed_there = 0;
  g_state.click_key.reset();
  return read;
}

bool ReadsPending() { return g_state.count > 0; }

void FlushClicks() {
  for (std::size_t i = 0; i < g_state.count; ++i) g_state.flushed[(g_state.first + i) % kWaiting] = true;
  g_state.pressed_there = 0;
  g_state.click_key.reset();
}

void ForgetButtons() {
  g_state.count = 0;
  g_state.known = 0;
  g_state.pressed_there = 0;
  g_state.click_key.reset();
}

bool IsOn(const Area& a, int x, int y) { return a.left < x && x < a.right && a.top < y && y < a.bottom; }

int CentreX(const Area& a) { return (a.left + a.right) / 2; }

int CentreY(const Area& a) { return (a.top + a.bottom) / 2; }

int MoveTo(Move move, std::span<const Area> areas, FromNowhere from_nowhere, int x, int y) {
  const int count = static_cast<int>(areas.size());
  if (count == 0 || move == Move::kNone || move == Move::kClick) {
    return 0;
  }
  if (move == Move::kFirst) {
    return 1;
  }
  if (move == Move::kLast) {
    return count;
  }
  const auto at = [&areas](int i) -> const Area& { return areas[static_cast<std::size_t>(i - 1)]; };
  int on = 0;
  for (int i = 1; i <= count && on == 0; ++i) {
    if (IsOn(at(i), x, y)) {
      on = i;
    }
  }
  if (on == 0 && from_nowhere == FromNowhere::kEnds) {
    return move == Move::kDown ? 1 : move == Move::kUp ? count : 0;
  }
  int best = 0;
  if (on == 0) {
    long long nearest = std::numeric_limits<long long>::max();
    for (int i = 1; i <= count; ++i) {
      const long long d = SquaredDistance(x, y, CentreX(at(i)), CentreY(at(i)));
      if (d < nearest) {
        nearest = d;
        best = i;
      }
    }
    return best;
  }
  // Along the arrow and across it, from the centre of the area the hand is on.
  const int from_x = CentreX(at(on));
  const int from_y = CentreY(at(on));
  int best_across = 0;
  int best_along = 0;
  for (int i = 1; i <= count; ++i) {
    const int dx = CentreX(at(i)) - from_x;
    const int dy = CentreY(at(i)) - from_y;
    const bool across_rows = move == Move::kLeft || move == Move::kRight;
    const int along = move == Move::kRight ? dx : move == Move::kLeft ? -dx : move == Move::kDown ? dy : -dy;
    const int across = std::abs(across_rows ? dy : dx);
    if (along <= 0) {
      continue;
    }
    if (best == 0 || across < best_across || (across == best_across && along < best_along)) {
      best = i;
      best_across = across;
      best_along = along;
    }
  }
  return best;
}

bool KeyOrClickPressed() {
  if (!g_state.on) {
    return crt::KeyPressed();
  }
  return KeyWaiting() || g_state.click_key.has_value();
}

char ReadKeyOrClick() {
  if (!g_state.on) {
    return crt::ReadKey();
  }
  while (true) {
    // A key typed comes first: it may be the first half of an extended key.
    if (KeyWaiting()) {
      return crt::ReadKey();
    }
    if (g_state.click_key) {
      const char key = *g_state.click_key;
      g_state.click_key.reset();
      return key;
    }
  }
}

void ResetAssist() { g_state = State{}; }

}  // namespace assist
