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

}  // namespace mouse33
