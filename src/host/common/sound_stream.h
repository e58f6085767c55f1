// The sound device's stream of the PC speaker: changes posted by the program's thread, samples made on the device's clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "host/common/speaker_synth.h"

namespace host {

// A change sounds this long after its time, so that it has reached the
// mailbox before the device renders that moment, whatever the jitter.
inline constexpr std::int64_t kSoundLatencyUs = 25000;
// The sample clock follows the wall clock; further apart than this it jumps.
inline constexpr double kSoundResyncUs = 50000.0;
// Silence this long lets the sound device rest (the window closes it, the
// page suspends it): a device kept fed with silence costs the computer a
// wake-up every few milliseconds and keeps the sound card from sleeping.
// The next sound wakes it.
inline constexpr std::int64_t kSoundRestUs = 2000000;

struct SoundStream {
  // Written by the program's thread, emptied by the device's.
  std::mutex mutex;
  std::vector<SpeakerEvent> mailbox;
  // The device thread's own.
  SpeakerSynth synth;
  long long samples_done = 0;
  bool clock_set = false;
  double clock_base_us = 0.0;  // wall time of sample 0
  // What the device thread has rendered, up to which time (for draining).
  std::atomic<long long> rendered_until_us{0};
};

// What the program's thread has given the device: whether the speaker
// sounds, and when the last sound given ends (on the events' clock).
struct SoundGiven {
  bool on = false;
  std::int64_t until_us = 0;
};

// Whether the event starts a sound (a tone or the beep), rather than silence.
inline bool StartsSound(const SpeakerEvent& e) { return e.bell || (e.on && e.hz > 0); }

// The program's thread: notes an event given to the device.
void NoteGiven(SoundGiven& given, const SpeakerEvent& event);

// When the last sound given has faded and been heard: the device still holds
// what it rendered for the latency after the sound's fade.
std::int64_t HeardBy(const SoundGiven& given);

// From when the device may rest: kSoundRestUs after HeardBy; never while the
// speaker sounds.
std::int64_t RestFrom(const SoundGiven& given);

// The program's thread: a change of the speaker, stamped with its wall time.
void PostSound(SoundStream& stream, const SpeakerEvent& event);

// The device's thread: count samples asked for at wall time now_us. Each
// sample stands for a moment kSoundLatencyUs before the sample clock, which
// keeps to the wall clock (slowly; by a jump when far off).
void FillSound(SoundStream& stream, float* out, int count, std::int64_t now_us);

}  // namespace host
