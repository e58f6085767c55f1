// The PC speaker, reported to the host on every change.
#include "platform/machine/speaker.h"

#include "platform/machine/clock.h"
#include "platform/machine/host_interface.h"
#include "platform/machine/power_on.h"

namespace platform::speaker {
namespace {
bool g_on = false;
// Off leaves the last frequency here, so only g_on tells whether a tone sounds.
int g_hz = 0;
}  // namespace

void On(int hz) {
  Charge(Speed().speaker_call);
  // Zero or negative hz still costs the call's time, but a tone already sounding plays on.
  if (hz <= 0) {
    return;
  }
  if (g_on && g_hz == hz) {
    return;
  }
  g_on = true;
  g_hz = hz;
  Host().speaker(true, hz);
}

void Off() {
  Charge(Speed().speaker_call);
  if (!g_on) {
    return;
  }
  g_on = false;
  Host().speaker(false, g_hz);
}

bool IsOn() { return g_on; }

int Frequency() { return g_hz; }

// Clears the state without charging time or reporting silence to the host.
void ResetSpeaker() {
  g_on = false;
  g_hz = 0;
}

}  // namespace platform::speaker
