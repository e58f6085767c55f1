// SDL2 audio: the speaker's sound stream rendered on SDL's audio thread, the device closed while silent.
#include "host/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "host/common/sound_stream.h"
#include "host/common/speaker_synth.h"
#include "host/os/system.h"

namespace host::sdl {
namespace {

constexpr int kRate = 48000;
constexpr int kBufferSamples = 512;  // about 11 ms

struct Audio {
  SDL_AudioDeviceID device = 0;  // 0 while the device rests
  SoundStream stream;
  // The program's thread: what it gave the device, and when a device that
  // could not be opened again is next tried.
  SoundGiven given;
  WallMicros retry_us = 0;
  bool told_gone = false;
  // Closes a device that rests: SDL may wait there for the device to play
  // out what it holds, which the program's thread does not.
  std::jthread closing;
};

std::unique_ptr<Audio> g_audio;

bool Wake(Audio& a);

void Post(const SpeakerEvent& event) {
  if (!g_audio) {
    return;
  }
  Audio& a = *g_audio;
  NoteGiven(a.given, event);
  // A resting device has sounded its last sound out: silence needs no device.
  if (a.device == 0 && (!StartsSound(event) || !Wake(a))) {
    return;
  }
  PostSound(a.stream, event);
}

// While the sound system is opened, the standard error stream goes nowhere:
// the audio libraries below SDL print many lines of their own when no
// device is there, and the player gets one line of ours instead.
struct QuietStandardError {
  int saved = os::SilenceStandardError();
  QuietStandardError() = default;
  ~QuietStandardError() { os::RestoreStandardError(saved); }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;
};

void Callback(void* user, Uint8* stream, int length) {
  Audio& a = *static_cast<Audio*>(user);
  FillSound(a.stream, reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)), WallNow());
}

// Opens the default device for the stream and starts it; false when there is none.
bool OpenDevice(Audio& a) {
  const QuietStandardError quiet;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = Callback;
  want.userdata = &a;
  SDL_AudioSpec have{};
  // SDL converts to what the device takes: the callback always gets this format.
  a.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (a.device == 0) {
    return false;
  }
  SDL_PauseAudioDevice(a.device, 0);
  return true;
}

// The program's thread, for a sound while the device rests: opens it again
// (a few milliseconds, well inside the latency the sound is given).
bool Wake(Audio& a) {
  if (a.closing.joinable()) {
    a.closing.join();  // the device thread has ended: the stream is the program thread's
  }
  const WallMicros now = WallNow();
  if (now < a.retry_us) {
    return false;
  }
  // The synthesiser is silent; the sample clock starts again with the device.
  a.stream.clock_set = false;
  a.stream.samples_done = 0;
  if (!OpenDevice(a)) {
    a.retry_us = now + kSoundRestUs;  // gone meanwhile: tried again after a while, not at every change
    if (!std::exchange(a.told_gone, true)) {
      std::fprintf(stderr, "tavelon: the sound device is gone, playing without sound until it is back\n");
    }
    return false;
  }
  return true;
}

}  // namespace

bool OpenAudio() {
  {
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      return false;
    }
  }
  auto audio = std::make_unique<Audio>();
  audio->stream.synth.rate = kRate;
  audio->given.until_us = WallNow();  // silent from the start: the rest counts from here
  if (!OpenDevice(*audio)) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  g_audio = std::move(audio);
  return true;
}

void RestAudioWhenSilent(WallMicros now) {
  if (!g_audio || g_audio->device == 0 || now < RestFrom(g_audio->given)) {
    return;
  }
  const SDL_AudioDeviceID device = std::exchange(g_audio->device, 0);
  g_audio->closing = std::jthread([device] { SDL_CloseAudioDevice(device); });
}

void CloseAudio(bool drain) {
  if (!g_audio) {
    return;
  }
  Audio& a = *g_audio;
  if (a.closing.joinable()) {
    a.closing.join();
  }
  if (a.device != 0) {
    const WallMicros now = WallNow();
    if (!drain) {
      // Fade whatever sounds now instead of cutting it (a cut clicks).
      Post(SpeakerEvent{now - kSoundLatencyUs, false, 0, false});
    }
    // Rendered is not yet heard: the device still holds about two buffers.
    const WallMicros until = std::min(HeardBy(a.given), now + 1200000);
    for (int tries = 0; tries < 300 && a.stream.rendered_until_us.load() < until; ++tries) {
      SDL_Delay(5);
    }
    SDL_CloseAudioDevice(a.device);
  }
  g_audio.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SpeakerChange(WallMicros at_us, bool on, int hz) { Post(SpeakerEvent{at_us, on, hz, false}); }

void SpeakerBell(WallMicros at_us) { Post(SpeakerEvent{at_us, false, 0, true}); }

}  // namespace host::sdl
