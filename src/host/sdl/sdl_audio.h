// The sound device: the speaker's changes handed from the program's thread to SDL's audio thread (SDL inside only).
#pragma once

#include "host/common/pacing.h"

namespace host::sdl {

// Opens the default device; false (and no sound) when there is none.
bool OpenAudio();
// The program's thread, now and then: closes the device once kSoundRestUs of
// silence has passed; the next sound opens it again.
void RestAudioWhenSilent(WallMicros now);
// Closes it: after the sounds already given have played (at most about
// a second) when drain is set, else after a short fade.
void CloseAudio(bool drain);

// The speaker changes, or the BIOS beep starts, at wall-clock time at_us.
void SpeakerChange(WallMicros at_us, bool on, int hz);
void SpeakerBell(WallMicros at_us);

}  // namespace host::sdl
