// Every platform device and toolkit module back to its state at power-on: where each test and each fuzz input starts.
#pragma once

#include "platform/machine/mouse_device.h"
#include "platform/machine/power_on.h"
#include "toolkit/toolkit_startup.h"

namespace test_support {

// A mouse driver is installed, as on the player's machine; C: is not mounted.
inline void ResetToPowerOn() {
  mouse33::SetInstalled(true);
  platform::PowerOn();
  ResetToolkit();
}

}  // namespace test_support
