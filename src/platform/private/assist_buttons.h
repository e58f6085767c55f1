// The machine's side of the assist: button changes kept until the program's reads have reported them.
#pragma once

namespace assist {

// What a read of the buttons (interrupt 33h function 3) reports.
struct ButtonState {
  int buttons = 0;  // bit 0 left, 1 right, 2 middle
  int x = 0;
  int y = 0;
  friend bool operator==(const ButtonState&, const ButtonState&) = default;
};

// The host changed the buttons: state holds the new buttons and the place the
// player made the change at (before the driver's range clamps it). With the
// assist on the change waits for a read.
void NoteButtons(const ButtonState& state);
// What the next read reports when now is the buttons and place at this
// moment: with the assist on, the oldest change no read has reported yet (so
// a press that begins and ends between two reads is down at its place at the
// next read and up at the read after); otherwise now. A button held since the
// presses were last dropped reads as up.
ButtonState NextRead(const ButtonState& now);
// Changes wait for a read.
bool ReadsPending();
// The keyboard's flush of the type-ahead (DOS 0Ch): outside the board and the
// menus the presses kept so far are dropped, as keys typed so far are gone.
void KeyboardFlushed();
// The driver's reset forgets every change waiting.
void ForgetButtons();

}  // namespace assist
