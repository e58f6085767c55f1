// Assist mode (--assist), the helps for today's players in one place: every click counts, the board and the menus by keyboard, a click to go on.
#pragma once

#include <span>

namespace assist {

// Off unless the host turns it on; off, the machine and the program behave
// as on the period PC and none of the calls below changes anything.
bool On();
void SetOn(bool on);

// ---- Every click counts: the mouse driver's button reads -------------------

// What a read of the buttons (interrupt 33h function 3) reports.
struct ButtonState {
  int buttons = 0;  // bit 0 left, 1 right, 2 middle
  int x = 0;
  int y = 0;
  friend bool operator==(const ButtonState&, const ButtonState&) = default;
};

// The host changed the buttons: state holds the new buttons and the pointer's
// place at that moment. With the assist on the change waits for a read.
void NoteButtons(const ButtonState& state);
// What the next read reports when now is the buttons and place at this
// moment: with the assist on, the oldest change no read has reported yet (so
// a press that begins and ends between two reads is down at its place at the
// next read and up at the read after); otherwise now.
ButtonState NextRead(const ButtonState& now);
// Changes wait for a read.
bool ReadsPending();
// The driver's reset forgets every change waiting.
void ForgetButtons();

// ---- The board and the menus by keyboard ----------------------------------

enum class Move { kNone, kUp, kDown, kLeft, kRight, kFirst, kLast, kClick };

// A card or an option box: a point is on it when strictly between its edges.
struct Area {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
int CentreX(const Area& a);
int CentreY(const Area& a);

// Where an arrow takes the hand from a point on no area.
enum class FromNowhere {
  kNearest,  // the area whose centre is nearest, whatever the arrow (cards)
  kEnds,     // Down the first area, Up the last, the others nowhere (option boxes)
};

// The area (1 for areas[0]) a move takes the hand to from (x, y), or 0 when
// the hand stays. From an area an arrow goes to the nearest area that way,
// one in the same row or column first; nothing lies beyond the last, so
// there is no wrap-around. First and last are the first and the last area.
int MoveTo(Move move, std::span<const Area> areas, FromNowhere from_nowhere, int x, int y);

// ---- A click to go on: where the program waits only for keys --------------

// The run-time's KeyPressed and ReadKey; with the assist on a click counts
// too, once its button is up again: left as Enter (13), right as Escape (27).
// Only a button pressed while the program waits this way makes such a click.
bool KeyOrClickPressed();
char ReadKeyOrClick();

// Back to the power-on state (for tests): off, nothing waiting.
void ResetAssist();

}  // namespace assist
