// A standard gamepad as the mouse and the keys the program knows: one table for the window, the page and the protocol.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/machine/clock.h"

namespace host::pad {

// The standard gamepad's buttons that play (the protocol names them "a",
// "b", "x", "y", "start", "back", "up", "down", "left", "right").
enum class Button { kA, kB, kX, kY, kStart, kBack, kUp, kDown, kLeft, kRight };
inline constexpr int kButtonCount = 10;

std::optional<Button> ButtonNamed(std::string_view name);
std::string_view NameOf(Button button);

// The left stick's deflection either way, in hundredths of the full throw.
inline constexpr int kStickMax = 100;

// The pad's changes, at the machine's present moment. Buttons and keys
// reach the machine at once; the hand moves in the steps below.
void Press(Button button, bool down);
void Stick(int x, int y);  // each clamped to -kStickMax..kStickMax
bool Held(Button button);
// The pad is gone: whatever it held is let go, and the hand stops.
void LetGo();

// At each sync point: the hand moves on (and a held arrow repeats) up to the
// machine's present moment, step by step on a grid of emulated time that
// starts when the move does, so that a replay moves it alike.
void Step();
// The emulated time of the next step while the hand moves or an arrow is
// held; the largest time otherwise. A back end syncs then at the latest.
platform::Micros NextStepAt();
// The hand moves or an arrow is held: a real-time back end keeps the machine
// going instead of sleeping as for a program that only waits.
bool Active();

// The mouse's own buttons (bit 0 left, 1 right, 2 middle): every back end
// gives them to the driver through here, so that the pad's buttons held
// at the same time stay down.
void MouseButtons(int mask);

// --help's lines on the pad, made from the table.
std::string HelpText();

}  // namespace host::pad
