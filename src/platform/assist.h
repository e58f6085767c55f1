// Assist mode (--assist), the helps for today's players in one place: every click counts, the board and the menus by keyboard, a click to go on.
#pragma once

#include <span>

namespace assist {

// Off unless the host turns it on; off, the machine and the program behave
// as on the period PC and none of the calls below changes anything. With it
// on the mouse driver also keeps every click for the program's reads.
bool On();

// ---- The board and the menus by keyboard ----------------------------------

enum class Move { kNone, kUp, kDown, kLeft, kRight, kFirst, kLast, kClick };

// A card or an option box: a point is on it when strictly between its edges.
struct Area {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
bool IsOn(const Area& a, int x, int y);
int CentreX(const Area& a);
int CentreY(const Area& a);

// Where an arrow takes the hand from a point on no area.
enum class FromNowhere {
  kNearest,  // the area whose centre is nearest, whatever the arrow (cards)
  kRows,     // Down the first area whose top lies below the point, Up the last
             // whose top lies above it (else the first or the last), the
             // others nowhere (option boxes)
};

// The area (1 for areas[0]) a move takes the hand to from (x, y), or 0 when
// the hand stays. From an area an arrow goes to the nearest area that way,
// one in the same row or column first; nothing lies beyond the last, so
// there is no wrap-around. First and last are the first and the last area.
int MoveTo(Move move, std::span<const Area> areas, FromNowhere from_nowhere, int x, int y);

// ---- What the assist keeps, and for which wait -----------------------------

// A press (a click, or Enter or Space as one) is kept until the program reads
// it, at the place it was made, and counts only in the wait it was made in.
// The board's and the menus' keys (the arrows, Home, End, Enter, Space) wait
// in the assist's own queue, handed to the program one per key read; the
// program says which of them its wait keeps, and when a wait ends.
enum class Keys {
  kNone,   // none: they go to the keyboard buffer as typed
  kMoves,  // the arrows, Home and End (the show time: they must not end it)
  kBoard,  // all of them (a menu, the board's turns)
};
void KeepKeys(Keys keys);
// The presses kept so far no longer count; a button held now counts only once
// it is up and pressed again.
void DropPresses();
// Neither the presses nor the keys kept so far.
void DropKept();
// The run-time's KeyPressed where the board and the menus look for their
// keys: the oldest kept key, when typed before every key in the keyboard
// buffer, is handed over first, into the buffer, so that the next read takes it.
bool KeyPressed();

// ---- A click to go on: where the program waits only for keys --------------

// The run-time's KeyPressed and ReadKey; with the assist on a click counts
// too, once its button is up again: left as Enter (13), right as Escape (27).
// Like a key typed, a click counts until the type-ahead is flushed, but not
// one whose press a read of the buttons has already reported.
bool KeyOrClickPressed();
char ReadKeyOrClick();

}  // namespace assist
