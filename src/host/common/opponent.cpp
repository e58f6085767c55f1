// The computer's play: its memory of the faces seen, the card it chooses, and the hand moved and clicked through the mouse device.
#include "host/common/opponent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <vector>

#include "host/common/game_progress.h"
#include "host/common/game_reports.h"
#include "platform/machine/mouse_device.h"

namespace host::opponent {
namespace {

using platform::GameEventKind;
using platform::Micros;

constexpr int kSlots = 28;
// Easy remembers this many of the cards it saw last.
constexpr std::size_t kEasyMemory = 3;
// Fair forgets each remembered card with this chance at every turn's end.
constexpr double kFairForgetting = 0.2;

// A person's pace: a moment to look, the hand's travel, the button held long
// enough for any poll of the program to see it. About half a second a card.
constexpr Micros kLookMin = 100'000, kLookMax = 220'000;
constexpr Micros kTravelMin = 250'000, kTravelMax = 350'000;
constexpr Micros kHold = 100'000;
// A click the program did not take (its card was not open) is tried again after this.
constexpr Micros kNoAnswer = 1'000'000;
// How often the hand moves while it travels.
constexpr Micros kStepEvery = 10'000;

// Its own generator, the same on every build (splitmix64).
struct Generator {
  std::uint64_t state = 0;
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  int Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  Micros Between(Micros low, Micros high) { return low + static_cast<Micros>(Next() % (high - low + 1)); }
  double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
};

enum class Move { kNone, kTravel, kPressed, kAwaitCard };

struct State {
  bool on = false;
  Level level = Level::kHard;
  Generator random;
  // The board as the computer knows it, slots 1..cards.
  int cards = 0;
  int group_size = 1;
  std::array<platform::SlotPlace, kSlots + 1> places{};
  std::array<bool, kSlots + 1> in_play{};
  std::array<int, kSlots + 1> known{};  // the record seen there, 0 when not remembered
  std::deque<int> recent;               // easy: the slots remembered, oldest first
  std::vector<int> picks;               // the cards face up in the turn being played
  // Its hand.
  Move move = Move::kNone;
  int target = 0;
  int from_x = 0, from_y = 0, to_x = 0, to_y = 0;
  Micros start = 0, arrive = 0, until = 0;
  bool pressed = false;
};

State g;

void Remember(int slot, int record) {
  g.known[static_cast<std::size_t>(slot)] = record;
  if (g.level != Level::kEasy) return;
  std::erase(g.recent, slot);
  g.recent.push_back(slot);
  if (g.recent.size() > kEasyMemory) {
    g.known[static_cast<std::size_t>(g.recent.front())] = 0;
    g.recent.pop_front();
  }
}

void Forget(int slot) {
  g.known[static_cast<std::size_t>(slot)] = 0;
  std::erase(g.recent, slot);
}

bool Picked(int slot) { return std::find(g.picks.begin(), g.picks.end(), slot) != g.picks.end(); }

// The slots still in play and not face up in this turn, with what is known of them.
std::vector<int> Open(bool known) {
  std::vector<int> slots;
  for (int s = 1; s <= g.cards; ++s) {
    if (g.in_play[static_cast<std::size_t>(s)] && !Picked(s) && (g.known[static_cast<std::size_t>(s)] != 0) == known) {
      slots.push_back(s);
    }
  }
  return slots;
}

int AnyOf(const std::vector<int>& slots) {
  return slots.empty() ? 0 : slots[static_cast<std::size_t>(g.random.Below(static_cast<int>(slots.size())))];
}

// The card to turn next: a member of the group begun in this turn when one
// is remembered; to begin a turn, a remembered whole group; else a card not
// seen yet (a person learns from it), and only when every open card is
// remembered, any of them.
int Choose() {
  const std::vector<int> known = Open(true);
  const std::vector<int> unknown = Open(false);
  int record = 0;
  bool matching = true;
  for (const int s : g.picks) {
    const int r = g.known[static_cast<std::size_t>(s)];
    if (record == 0) record = r;
    matching = matching && r == record;
  }
  if (!g.picks.empty() && matching && record != 0) {
    std::vector<int> mates;
    for (const int s : known) {
      if (g.known[static_cast<std::size_t>(s)] == record) mates.push_back(s);
    }
    if (!mates.empty()) return AnyOf(mates);
  }
  if (g.picks.empty()) {
    // Begin with a group all of whose open members are remembered.
    std::vector<int> whole;
    for (const int s : known) {
      int members = 0;
      for (const int t : known) members += g.known[static_cast<std::size_t>(t)] == g.known[static_cast<std::size_t>(s)];
      if (members >= g.group_size) whole.push_back(s);
    }
    if (!whole.empty()) return AnyOf(whole);
  }
  if (!unknown.empty()) return AnyOf(unknown);
  return AnyOf(known);
}

void Press(bool down) {
  g.pressed = down;
  mouse33::HostButtons(down ? 1 : 0);
}

void Stop() {
  if (g.pressed) Press(false);
  g.move = Move::kNone;
}

// The hand's place between start and arrival, easing in and out as a hand does.
void TravelTo(Micros now) {
  const double t = std::clamp(static_cast<double>(now - g.start) / static_cast<double>(g.arrive - g.start), 0.0, 1.0);
  const double eased = t * t * (3.0 - 2.0 * t);
  mouse33::HostMove(g.from_x + static_cast<int>(std::lround((g.to_x - g.from_x) * eased)),
                    g.from_y + static_cast<int>(std::lround((g.to_y - g.from_y) * eased)));
}

void Begin(Micros now) {
  g.target = Choose();
  if (g.target == 0) return;
  const platform::SlotPlace p = g.places[static_cast<std::size_t>(g.target)];
  // Somewhere on the card's face, not always its very centre.
  g.to_x = p.x + 16 + g.random.Below(33);
  g.to_y = p.y - 48 + g.random.Below(33);
  g.from_x = mouse33::PointerX();
  g.from_y = mouse33::PointerY();
  g.start = now + g.random.Between(kLookMin, kLookMax);
  g.arrive = g.start + g.random.Between(kTravelMin, kTravelMax);
  g.move = Move::kTravel;
}

}  // namespace

std::optional<Level> LevelOf(std::string_view name) {
  if (name == "easy") return Level::kEasy;
  if (name == "fair") return Level::kFair;
  if (name == "hard") return Level::kHard;
  return std::nullopt;
}

std::string LevelName(Level level) {
  switch (level) {
    case Level::kEasy: return "easy";
    case Level::kFair: return "fair";
    case Level::kHard: return "hard";
  }
  return "hard";
}

void Start(Level level, std::uint64_t seed) {
  g = State{};
  g.on = true;
  g.level = level;
  g.random.state = seed;
}

bool On() { return g.on; }

void Note(const platform::GameEvent& event) {
  if (!g.on) return;
  switch (event.kind) {
    case GameEventKind::kStarted:
      Stop();
      g.cards = std::min<int>(static_cast<int>(event.slots.size()), kSlots);
      g.group_size = std::max(event.group_size, 1);
      g.places = {};
      for (int s = 1; s <= g.cards; ++s)
        g.places[static_cast<std::size_t>(s)] = event.slots[static_cast<std::size_t>(s - 1)];
      g.in_play.fill(false);
      for (int s = 1; s <= g.cards; ++s) g.in_play[static_cast<std::size_t>(s)] = true;
      g.known.fill(0);
      g.recent.clear();
      g.picks.clear();
      break;
    case GameEventKind::kCardTurned:
      if (event.slot < 1 || event.slot > g.cards) break;
      Remember(event.slot, event.record);
      g.picks.push_back(event.slot);
      if (g.move == Move::kAwaitCard && event.slot == g.target) g.move = Move::kNone;
      break;
    case GameEventKind::kTurnEnded:
      for (const int s : g.picks) {
        if (event.matched) {
          g.in_play[static_cast<std::size_t>(s)] = false;
          Forget(s);
        }
      }
      g.picks.clear();
      if (g.level == Level::kFair) {
        for (int s = 1; s <= g.cards; ++s) {
          if (g.known[static_cast<std::size_t>(s)] != 0 && g.random.Unit() < kFairForgetting) Forget(s);
        }
      }
      break;
    case GameEventKind::kGroupFound: break;
    case GameEventKind::kWon:
    case GameEventKind::kAbandoned: Stop(); break;
  }
}

bool Playing() { return g.on && progress::ComputersTurn(); }

void Step(platform::SyncReason reason) {
  if (!g.on) return;
  if (!Playing()) {
    if (g.move != Move::kNone) Stop();
    return;
  }
  const Micros now = platform::Now();
  switch (g.move) {
    case Move::kNone:
      // Only while the program waits at a pick: a click at any other time would go unseen.
      if (reason == platform::SyncReason::kIdle) Begin(now);
      break;
    case Move::kTravel:
      if (now < g.start) break;
      TravelTo(now);
      if (now >= g.arrive) {
        Press(true);
        reports::NoteComputerClick(mouse33::PointerX(), mouse33::PointerY(), now);
        g.until = now + kHold;
        g.move = Move::kPressed;
      }
      break;
    case Move::kPressed:
      if (now >= g.until) {
        Press(false);
        g.until = now + kNoAnswer;
        g.move = Move::kAwaitCard;
      }
      break;
    case Move::kAwaitCard:
      if (now >= g.until) g.move = Move::kNone;
      break;
  }
}

Micros Deadline() {
  switch (g.move) {
    case Move::kNone: return std::numeric_limits<Micros>::max();
    case Move::kTravel: return platform::Now() + kStepEvery;
    case Move::kPressed:
    case Move::kAwaitCard: return g.until;
  }
  return std::numeric_limits<Micros>::max();
}

bool LetsKeyThrough(std::uint16_t word) {
  if (!Playing()) return true;
  const int ascii = word & 0xFF;
  const int scan = word >> 8;
  constexpr int kEscape = 27, kCtrlQ = 17, kCtrlX = 24, kAltQScan = 0x10;
  return ascii == kEscape || ascii == kCtrlQ || ascii == kCtrlX || (ascii == 0 && scan == kAltQScan) || ascii == 's' ||
         ascii == 'S';
}

bool LetsMouseThrough() { return !Playing(); }

}  // namespace host::opponent
