// The mouse as the back end drives it: moves, buttons, and the pointer it shows.
#pragma once

namespace mouse33 {

// The pointer moved to (x, y) in driver coordinates (clamped to the current
// range) or buttons changed (bit 0 left, 1 right, 2 middle).
void HostMove(int x, int y);
void HostButtons(int mask);
// Whether a driver is loaded (--no-mouse: none).
void SetInstalled(bool installed);

// How many driver coordinates the screen is high: 350 in mode 10h, else 200
// (always 640 wide), for hosts that map their pointer onto the picture.
int CoordinateHeight();

// For hosts that show a pointer: where it is and whether the driver shows it.
int PointerX();
int PointerY();
bool PointerShown();
// The host wants to move its own pointer to follow function 4.
bool TakePositionChanged();

}  // namespace mouse33
