// The one seam between the emulated PC and whatever back end runs it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/game_events.h"

namespace platform {

// Why the machine hands control to the host.
enum class SyncReason {
  kStart,      // before the program's first instruction
  kTime,       // emulated time reached the sync point the host asked for
  kIdle,       // the program waits for input and none is there
  kInputPoll,  // the program polled input (keyboard or mouse) and found something or not
};

// A step of play the game reports (game_events.h).
enum class GameEventKind {
  kStarted,     // the cards are turned down: the first turn begins
  kTurnEnded,   // the turn's last card is up: matched (a group found) or not
  kGroupFound,  // after a matched turn
  kWon,         // the last group was found
  kAbandoned,   // the player gave the game up
  kCardTurned,  // a card of the turn is drawn face up: its slot and the picture it shows
};

struct GameEvent {
  GameEventKind kind = GameEventKind::kStarted;
  int variant = 0;                     // kStarted: the menu path, 11 for 1.1 to 33 for 3.3; 0 when none
  int cards = 0;                       // kStarted: cards on the board
  int group_size = 0;                  // kStarted: cards per group
  std::string_view language{};         // kStarted: the menus' language code ("FR", "GR")
  bool matched = false;                // kTurnEnded
  int groups_found = 0;                // kGroupFound, kWon
  std::span<const SlotPlace> slots{};  // kStarted: slots 1..cards, slots[0] for slot 1 (lasts only for the call)
  int slot = 0;                        // kCardTurned: 1..cards
  int record = 0;                      // kCardTurned: the icon record drawn (the same for a group's members)
  CardForm form = CardForm::kAsDrawn;  // kCardTurned
};

inline void IgnoreGameEvent(const GameEvent&) {}

// A screen the program shows a player (screen_events.h, message_report.h).
enum class ScreenEventKind {
  kPicture,    // the full-screen picture, at the start or at the exit
  kTitle,      // the title screen waits
  kMenu,       // a menu's boxes are drawn
  kMenuHand,   // the hand is on an option box, or on none
  kBoardHand,  // in a game, the hand is on a card, or on none
  kMessage,    // a message screen
  kRevealed,   // a card left is shown after a game given up
  kGameOver,   // the game waits for Enter, Escape or Space
};

struct ScreenEvent {
  ScreenEventKind kind = ScreenEventKind::kPicture;
  bool at_exit = false;                  // kPicture: the exit's, not the start's
  std::string_view language{};           // kPicture, kTitle, kMenu: the texts' language code ("FR", "GR", "EN")
  int menu = 0;                          // kMenu: 0 the main menu, 1..3 a submenu
  std::span<const std::string> lines{};  // kMenu: the option texts, code page 437 (737 in Greek)
  int option = 0;                        // kMenuHand: 1..options, 0 for none
  int slot = 0;                          // kBoardHand (0 for none), kRevealed
  int record = 0;                        // kRevealed: the card's icon record
  std::string_view text{};               // kMessage: its line, UTF-8
};

inline void IgnoreScreenEvent(const ScreenEvent&) {}

// Implemented once per back end under src/host; installed by the entry point.
// The platform calls these from the program's own flow of control: there is
// one thread, and the host does its work (present, pace, read commands, poll
// events) inside sync().
struct HostInterface {
  // The machine reached a yield point; the host may present a frame, sleep to
  // pace emulated time against the wall clock, deliver input, or read
  // automation commands. Returns when the program may go on.
  void (*sync)(SyncReason reason);
  // The speaker was switched on at hz (on) or off, at emulated time now.
  void (*speaker)(bool on, int hz);
  // The console bell (BEL written to the console).
  void (*bell)();
  // The program has ended with the process exit code; the host finishes its
  // run (answers the automation protocol until its end, copies the text
  // screen to stderr) and returns the status the process ends with.
  int (*program_ended)(int code);
  // The game reported a step of play at emulated time now (the language
  // text lasts only for the call). The host may show or keep it; it must not
  // touch the machine, whose run goes on exactly as without the report.
  void (*game_event)(const GameEvent& event) = IgnoreGameEvent;
  // The program shows a screen, under the same terms as game_event (what it
  // points to lasts only for the call).
  void (*screen_event)(const ScreenEvent& event) = IgnoreScreenEvent;
};

void InstallHost(const HostInterface* host);
const HostInterface& Host();

// Thrown to unwind the program's stack once its run is over; caught by the
// entry point, which returns status from main.
struct RunEnded {
  int status;
};

}  // namespace platform
