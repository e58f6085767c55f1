// The whole machine back to its power-on state, device by device.
#include "platform/machine/power_on.h"

#include "platform/machine/last_message.h"
#include "platform/machine/video_state.h"

namespace platform {

void PowerOn() {
  ResetClock();
  ForgetLastMessage();
  crt::ResetConsole();
  keyboard::ResetKeyboard();
  sys::ResetSystem();
  dos::ResetDos();
  mouse33::ResetMouse();
  assist::ResetAssist();
  speaker::ResetSpeaker();
  bgi::ResetLibrary();
  Video() = VideoState{};
}

}  // namespace platform
