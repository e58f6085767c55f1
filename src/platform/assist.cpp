// Assist mode: the queues of button changes and of the board's keys, the keyboard's moves between cards and boxes, clicks counted as keys.
#include "platform/assist.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/console.h"
#include "platform/machine/clock.h"
#include "platform/machine/host_interface.h"
#include "platform/machine/power_on.h"
#include "platform/machine/start_settings.h"
#include "platform/private/assist_buttons.h"
#include "platform/private/assist_keys.h"

namespace assist {
namespace {

using platform::keyboard::KeyWord;

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr char kEnter = 13;
constexpr char kEscape = 27;

// Button changes no read has reported yet, oldest first. Sixteen clicks;
// more while the program reads nothing are dropped, as a full keyboard
// buffer drops keys.
constexpr std::size_t kWaiting = 32;
// The board's and the menus' keys kept: as many as the keyboard buffer holds
// and one more; with room for the buffer's keys that join them.
constexpr std::size_t kKeys = 16;
constexpr std::size_t kQueue = 32;

using KeptKey = platform::keyboard::TypedKey;

struct State {
  bool on = false;
  std::array<ButtonState, kWaiting> waiting{};
  std::size_t first = 0;
  std::size_t count = 0;
  // The buttons the host holds, and those held since the presses were last
  // dropped: they read as up until released.
  int held = 0;
  int ignored = 0;
  // The buttons of the last change kept (as the reads will see them).
  int noted = 0;
  // The buttons as the program last learnt them (by a read, or by the wait for keys).
  int known = 0;
  // Buttons that went down while the program waited only for keys.
  int pressed_there = 0;
  // A click counted as a key and not read yet.
  std::optional<char> click_key;
  // The board's and the menus' keys, oldest first.
  Keys keeping = Keys::kNone;
  std::array<KeptKey, kQueue> keys{};
  std::size_t key_count = 0;
  // The board or a menu is looking for a key: the oldest kept one is handed over.
  bool board_read = false;
};

State g_state;

ButtonState TakeOldest() {
  const ButtonState oldest = g_state.waiting[g_state.first];
  g_state.first = (g_state.first + 1) % kWaiting;
  --g_state.count;
  return oldest;
}

// The changes waiting, taken by the wait for keys up to the first click.
void LookForClick() {
  while (!g_state.click_key && g_state.count > 0) {
    const int buttons = TakeOldest().buttons;
    const int released = g_state.known & ~buttons;
    const int clicked = released & g_state.pressed_there;
    const int pressed = buttons & ~g_state.known;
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

// What the board and the menus do with a key: move the hand, or click where it is.
enum class KeyRole { kOther, kMove, kClick };

KeyRole RoleOf(KeyWord key) {
  const auto ascii = static_cast<std::uint8_t>(key & 0xFF);
  const auto scan = static_cast<std::uint8_t>(key >> 8);
  switch (ascii) {
    case 0:
      // Up, Down, Left, Right, Home, End.
      return scan == 72 || scan == 80 || scan == 75 || scan == 77 || scan == 71 || scan == 79 ? KeyRole::kMove
                                                                                              : KeyRole::kOther;
    // Ctrl-K, Ctrl-J and Ctrl-U have the arrows' codes.
    case 11:
    case 10:
    case 21: return KeyRole::kMove;
    case 13:
    case 32: return KeyRole::kClick;
    default: return KeyRole::kOther;
  }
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
  g_state.held = state.buttons;
  if (!g_state.on) {
    return;
  }
  g_state.ignored &= state.buttons;
  const int buttons = state.buttons & ~g_state.ignored;
  if (buttons == g_state.noted || g_state.count == kWaiting) {
    return;
  }
  g_state.waiting[(g_state.first + g_state.count) % kWaiting] = {buttons, state.x, state.y};
  ++g_state.count;
  g_state.noted = buttons;
}

ButtonState NextRead(const ButtonState& now) {
  ButtonState read = now;
  if (g_state.count > 0) {
    read = TakeOldest();
  } else {
    read.buttons &= ~g_state.ignored;
  }
  g_state.known = read.buttons;
  // The program reads the buttons itself: it no longer waits for keys only.
  g_state.pressed_there = 0;
  g_state.click_key.reset();
  return read;
}

bool ReadsPending() { return g_state.count > 0; }

void KeyboardFlushed() {
  if (g_state.keeping == Keys::kNone) {
    DropPresses();
  }
}

void ForgetButtons() {
  g_state.count = 0;
  g_state.known = 0;
  g_state.noted = g_state.held & ~g_state.ignored;
  g_state.pressed_there = 0;
  g_state.click_key.reset();
}

bool KeepKey(KeyWord key, std::uint64_t order) {
  if (!g_state.on || g_state.keeping == Keys::kNone) {
    return false;
  }
  const KeyRole role = RoleOf(key);
  if (role == KeyRole::kOther || (role == KeyRole::kClick && g_state.keeping != Keys::kBoard)) {
    return false;
  }
  if (g_state.key_count >= kKeys) {
    platform::Host().bell();  // as the keyboard buffer does when full
    return true;
  }
  g_state.keys[g_state.key_count++] = {key, order};
  return true;
}

void KeepKeys(Keys keys) { g_state.keeping = keys; }

void DropPresses() {
  g_state.count = 0;
  g_state.ignored = g_state.held;
  g_state.noted = 0;
  g_state.known = 0;
  g_state.pressed_there = 0;
  g_state.click_key.reset();
}

void DropKept() {
  DropPresses();
  g_state.key_count = 0;
}

bool KeyPressed() {
  if (!g_state.on) {
    return crt::KeyPressed();
  }
  g_state.board_read = true;
  const bool pressed = crt::KeyPressed();
  g_state.board_read = false;
  return pressed;
}

void HandKeptKey() {
  if (!g_state.board_read || g_state.key_count == 0) {
    return;
  }
  const std::optional<std::uint64_t> typed = platform::keyboard::OldestOrder();
  if (typed && *typed < g_state.keys[0].order) {
    return;
  }
  // The keys typed after the kept one wait behind it, each in its place, so
  // that the flush after the program's read keeps them too.
  while (g_state.key_count < kQueue) {
    const std::optional<KeptKey> later = platform::keyboard::TakeFirst();
    if (!later) {
      break;
    }
    std::size_t at = g_state.key_count;
    while (at > 0 && g_state.keys[at - 1].order > later->order) {
      g_state.keys[at] = g_state.keys[at - 1];
      --at;
    }
    g_state.keys[at] = *later;
    ++g_state.key_count;
  }
  platform::keyboard::PutFirst(g_state.keys[0]);
  std::copy(g_state.keys.begin() + 1, g_state.keys.begin() + static_cast<std::ptrdiff_t>(g_state.key_count),
            g_state.keys.begin());
  --g_state.key_count;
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
  if (on == 0 && from_nowhere == FromNowhere::kRows) {
    if (move == Move::kDown) {
      for (int i = 1; i <= count; ++i) {
        if (at(i).top > y) return i;
      }
      return 1;
    }
    if (move == Move::kUp) {
      for (int i = count; i >= 1; --i) {
        if (at(i).top < y) return i;
      }
      return count;
    }
    return 0;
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
