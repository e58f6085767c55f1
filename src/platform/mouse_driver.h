// The mouse driver (interrupt 33h): functions 0, 1, 2, 3, 4, 7, 8.
#pragma once

namespace mouse33 {

struct Registers {
  int ax = 0, bx = 0, cx = 0, dx = 0;
};

// Calls the driver with AX = function; returns what the driver leaves in
// AX..DX. Without a driver (--no-mouse) the reset answers AX = 0 and nothing
// else changes anything.
Registers Call(int function, int cx = 0, int dx = 0);

// Host side: the pointer moved to (x, y) in driver coordinates (clamped to the
// current range) or buttons changed (bit 0 left, 1 right, 2 middle).
void HostMove(int x, int y);
void HostButtons(int mask);
void SetInstalled(bool installed);

// For hosts that show a pointer: where it is and whether the driver shows it.
int PointerX();
int PointerY();
bool PointerShown();
// The host wants to move its own pointer to follow function 4.
bool TakePositionChanged();

void ResetMouse();

}  // namespace mouse33
