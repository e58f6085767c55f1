// Every platform device and toolkit module back to its state at power-on: where each test and each fuzz input starts.
#pragma once

#include "mouse/mouse.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/graphics_library.h"
#include "platform/machine/clock.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/last_message.h"
#include "platform/machine/mouse_device.h"
#include "platform/machine/power_on.h"
#include "platform/machine/speaker.h"
#include "platform/machine/video_state.h"
#include "platform/mouse_driver.h"
#include "platform/system.h"
#include "toolkit/keys.h"
#include "toolkit/message_screen.h"
#include "toolkit/pauses.h"
#include "toolkit/toolkit_startup.h"

namespace test_support {

// A mouse driver is installed, as on the player's machine; C: is not mounted.
inline void ResetToPowerOn() {
  platform::ResetClock();
  platform::ForgetLastMessage();
  crt::ResetConsole();
  platform::keyboard::ResetKeyboard();
  sys::ResetSystem();
  dos::ResetDos();
  mouse33::SetInstalled(true);
  mouse33::ResetMouse();
  assist::ResetAssist();
  platform::speaker::ResetSpeaker();
  bgi::ResetLibrary();
  platform::Video() = platform::VideoState{};
  InsertMode = false;
  TextCursorVisible = false;
  MouseInstalled = false;
  ToolkitWindow = TextWindow{};
  ToolkitExitCode = 0;
  RunFailed = false;
  LastPauseLength = 0;
  PauseStep = 10;
}

}  // namespace test_support
