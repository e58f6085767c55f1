// Following the game for a screen reader: the board's cards as the reports show them, the menu on screen, the sentences said.
#include "host/common/speech.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <fstream>
#include <map>
#include <utility>

#include "host/common/game_progress.h"
#include "host/common/icon_names.h"
#include "host/common/spoken_words.h"
#include "platform/machine/codepage.h"
#include "platform/machine/drives.h"

namespace host::speech {
namespace {

using platform::GameEventKind;
using platform::ScreenEventKind;

constexpr std::size_t kMostKept = 1000;
// Slots count from 1, so the board array has one entry more and entry 0 stays unused.
constexpr int kMaxSlots = 28;
constexpr std::size_t kRecordBytes = 512;

// kFound also marks the cards shown after a game is given up.
enum class Face { kDown, kUp, kFound };

struct Card {
  Face face = Face::kDown;
  int record = 0;  // 0 until the card has been seen
  int form = 0;
};

// One state serves the whole process and nothing locks it, so the public functions must not run at
// the same time.
struct State {
  std::string language = "FR";
  std::deque<std::string> said;
  void (*listener)(const std::string&) = nullptr;
  // The menus as last shown, readable: [0] the main menu, [1..3] the submenus.
  std::array<std::vector<std::string>, 4> menus;
  int menu = -1;  // on screen, or -1
  int option = 0;
  // The game on the board.
  bool playing = false;
  // Set when a game is given up and cleared by the first card revealed, so that the heading for
  // the cards left is said once.
  bool revealing = false;
  int cards = 0;
  int group_size = 0;
  int turns = 0;
  platform::Micros start = 0;
  std::array<Card, kMaxSlots + 1> board{};  // by slot
  std::vector<int> turn;                    // the slots turned up in this turn
  int hand = 0;
  // StartGame empties it, as a name depends on the language at the time it was made.
  std::map<int, std::string> names;  // by record, for the game being played
};

State g;

// An empty sentence is dropped here, so callers may pass a lookup that found nothing. The listener
// comes before the queue because the push moves the string away.
void Say(std::string sentence) {
  if (sentence.empty()) return;
  if (g.listener != nullptr) g.listener(sentence);
  g.said.push_back(std::move(sentence));
  while (g.said.size() > kMostKept) g.said.pop_front();
}

// The record's 512 bytes in the library the game plays with; none when it cannot be read.
std::vector<std::uint8_t> RecordBytes(int record) {
  std::vector<std::uint8_t> bytes;
  const std::string path = dos::HostPath("TAVELON.LIB");
  if (path.empty() || record < 1) return bytes;
  std::ifstream in(path, std::ios::binary);
  // Records count from 1: record 3 starts at byte 1024.
  in.seekg(static_cast<std::streamoff>(record - 1) * static_cast<std::streamoff>(kRecordBytes));
  bytes.resize(kRecordBytes);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(kRecordBytes));
  // A missing file or a record past the end reads short; callers get all 512 bytes or none.
  if (in.gcount() != static_cast<std::streamsize>(kRecordBytes)) bytes.clear();
  return bytes;
}

// The library is read once per record and game. The reference stays good until StartGame clears
// the map, as later insertions do not move its entries.
const std::string& NameOf(int record) {
  auto at = g.names.find(record);
  if (at == g.names.end()) at = g.names.emplace(record, IconName(record, RecordBytes(record), g.language)).first;
  return at->second;
}

int Columns() { return g.cards == 16 ? 4 : 7; }
// Slots run left to right, row by row: with 7 columns, slot 10 is row 9 / 7 + 1 = 2, column 9 % 7
// + 1 = 3.
int RowOf(int slot) { return (slot - 1) / Columns() + 1; }
int ColumnOf(int slot) { return (slot - 1) % Columns() + 1; }
// Every slot taken from a screen report must pass this before FaceOf or the board is indexed with
// it.
bool OnBoard(int slot) { return slot >= 1 && slot <= g.cards && slot <= kMaxSlots; }

std::string FaceOf(int slot) {
  const Card& card = g.board[static_cast<std::size_t>(slot)];
  if (card.face == Face::kDown || card.record == 0) return words::CardDown(g.language, RowOf(slot), ColumnOf(slot));
  return words::CardFace(g.language, RowOf(slot), ColumnOf(slot), NameOf(card.record), card.form);
}

// A submenu is called by the main menu's line that leads to it: menu 2 takes the second line.
// Until the main menu has been shown with enough lines, the general words stand in.
std::string MenuTitle(int menu) {
  if (menu >= 1 && menu <= 3 && g.menus[0].size() >= static_cast<std::size_t>(menu)) {
    return g.menus[0][static_cast<std::size_t>(menu - 1)];
  }
  return words::MainMenu(g.language);
}

// The option line of a variant's submenu, as the player chose it.
std::string VariantLine(int variant) {
  // The tens digit is the submenu and the units digit its line, from 1: variant 23 is the third
  // line of submenu 2. Any other tens digit falls to index 0 only to keep the reference valid; the
  // check below then returns nothing.
  const auto& lines = g.menus[static_cast<std::size_t>(variant / 10 >= 1 && variant / 10 <= 3 ? variant / 10 : 0)];
  const int row = variant % 10;
  if (variant / 10 >= 1 && variant / 10 <= 3 && row >= 1 && static_cast<std::size_t>(row) <= lines.size()) {
    return lines[static_cast<std::size_t>(row - 1)];
  }
  return {};
}

void StartGame(const platform::GameEvent& e, platform::Micros now) {
  if (!e.language.empty()) g.language = std::string(e.language);
  g.playing = true;
  g.revealing = false;
  // Held to the board's size, so that a slot accepted by OnBoard is inside the array.
  g.cards = e.cards < kMaxSlots ? e.cards : kMaxSlots;
  g.group_size = e.group_size;
  g.turns = 0;
  g.start = now;
  g.board = {};
  g.turn.clear();
  g.hand = 0;
  g.names.clear();
  // With no menu on screen, reports of the menu's hand are ignored until the next menu is shown.
  g.menu = -1;
  Say(VariantLine(e.variant));
  const int columns = Columns();
  // The row count rounds up: 28 cards in 7 columns give (28 + 6) / 7 = 4.
  Say(words::Layout(g.language, g.cards, (g.cards + columns - 1) / columns, columns));
}

// A turn counts whether it matched or not, and the total is what the winning sentence gives.
void EndTurn(bool matched) {
  ++g.turns;
  int record = 0;
  for (const int slot : g.turn) {
    Card& card = g.board[static_cast<std::size_t>(slot)];
    card.face = matched ? Face::kFound : Face::kDown;
    if (card.record != 0) record = card.record;
  }
  g.turn.clear();
  if (!matched) {
    Say(words::NoMatch(g.language));
    return;
  }
  // Without a known record the name is empty, and GroupFound then says the group alone.
  Say(words::GroupFound(g.language, g.group_size, record != 0 ? NameOf(record) : std::string()));
}

}  // namespace

std::string Readable(const std::string& bytes, std::string_view language) {
  std::string out;
  bool blank = false;
  for (const char c : bytes) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code == ' ' || code == 0) {
      // A blank is only remembered here and written before the next visible character. Leading and
      // trailing blanks thus vanish and runs shrink to one: "  A  B " becomes "A B". A zero byte
      // counts as a blank.
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += platform::ToUtf8(language == "GR" ? platform::Cp737ToUnicode(code) : platform::Cp437ToUnicode(code));
  }
  return out;
}

void Take(const platform::GameEvent& e, platform::Micros now) {
  switch (e.kind) {
    case GameEventKind::kStarted: StartGame(e, now); break;
    case GameEventKind::kTurnEnded:
      if (g.playing) EndTurn(e.matched);
      break;
    case GameEventKind::kGroupFound: break;
    case GameEventKind::kCardTurned: break;  // the turn is said at its end, not card by card
    case GameEventKind::kWon:
      g.playing = false;
      // Microseconds become whole seconds, the fraction cut off.
      Say(words::Won(g.language, g.turns, progress::MinutesSeconds(static_cast<int>((now - g.start) / 1000000))));
      break;
    case GameEventKind::kAbandoned:
      g.playing = false;
      g.revealing = true;
      Say(words::GivenUp(g.language));
      break;
  }
}

void Take(const platform::ScreenEvent& e) {
  // Comes first, so that this report's own sentence and menu lines already use the new language;
  // an empty code keeps the last one.
  if (!e.language.empty()) g.language = std::string(e.language);
  switch (e.kind) {
    case ScreenEventKind::kPicture:
      Say(e.at_exit ? words::ExitPicture(g.language) : words::StartPicture(g.language));
      break;
    case ScreenEventKind::kTitle: Say(words::TitleScreen(g.language)); break;
    case ScreenEventKind::kMenu: {
      if (e.menu < 0 || e.menu > 3) break;
      auto& lines = g.menus[static_cast<std::size_t>(e.menu)];
      lines.clear();
      // Kept in readable form after the menu has gone, because StartGame looks up the chosen
      // variant's line here.
      for (const std::string& line : e.lines) lines.push_back(Readable(line, g.language));
      g.menu = e.menu;
      g.option = 0;
      g.revealing = false;
      Say(MenuTitle(e.menu));
      break;
    }
    case ScreenEventKind::kMenuHand:
      if (g.menu < 0 || e.option == g.option) break;
      g.option = e.option;
      // An option outside the lines is remembered but says nothing, so coming back to the earlier
      // line speaks it again.
      if (e.option >= 1 && static_cast<std::size_t>(e.option) <= g.menus[static_cast<std::size_t>(g.menu)].size()) {
        Say(g.menus[static_cast<std::size_t>(g.menu)][static_cast<std::size_t>(e.option - 1)]);
      }
      break;
    case ScreenEventKind::kBoardHand:
      // A hand that stays on its slot is not repeated. Leaving the board is noted silently, so a
      // return to the same slot is spoken.
      if (!g.playing || e.slot == g.hand) break;
      g.hand = e.slot;
      if (OnBoard(e.slot)) Say(FaceOf(e.slot));
      break;
    case ScreenEventKind::kMessage: Say(std::string(e.text)); break;
    case ScreenEventKind::kRevealed:
      if (!OnBoard(e.slot)) break;
      if (g.revealing) {
        g.revealing = false;
        Say(words::CardsLeft(g.language));
      }
      // Must precede FaceOf, which reads the card from the board; form 0 adds no words about how
      // it is drawn.
      g.board[static_cast<std::size_t>(e.slot)] = {Face::kFound, e.record, 0};
      Say(FaceOf(e.slot));
      break;
    case ScreenEventKind::kGameOver: Say(words::GoOn(g.language)); break;
  }
}

std::vector<std::string> TakeSaid() {
  std::vector<std::string> out(g.said.begin(), g.said.end());
  g.said.clear();
  return out;
}

// There is one listener at a time, and sentences made earlier are not passed to a new one; they
// wait in the queue for TakeSaid.
void Listen(void (*listener)(const std::string& sentence)) { g.listener = listener; }

}  // namespace host::speech
