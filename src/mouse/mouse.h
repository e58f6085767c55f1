// The mouse driver calls (interrupt 33h) and the driver's presence.
#pragma once

#include <cstdint>

// A mouse driver answered the reset at start-up.
extern bool MouseInstalled;
// MouseInstalled as at the program's start.
void ResetMouseState();

// The mouse module's start-up: resets the driver and records its presence; the
// hand has no save-under picture yet and shows one finger.
void InitMouse();

// Function 0: present and the number of buttons (0 without a driver).
void ResetMouse(bool& present, std::int16_t& buttons);
// Functions 1 (show) and 2 (hide) of the driver's own pointer.
void ShowDriverCursor(bool show);
// Function 3: buttons (bit 0 left, bit 1 right) and position. Without a
// driver: no button down and the position reported last.
void ReadMouse(std::int16_t& buttons, std::int16_t& x, std::int16_t& y);
// Reads the mouse again and again until its buttons differ from buttons (a
// release, or another button): the click's place is that last reading.
void AwaitButtonChange(std::int16_t& buttons, std::int16_t& x, std::int16_t& y);
// Function 4. Without a driver the position is the one ReadMouse reports next.
void SetMousePosition(std::int16_t x, std::int16_t y);
// Functions 7 and 8 between a show and a hide, so the driver pointer ends hidden.
void SetMouseWindow(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
