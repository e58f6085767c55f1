// SDL2 audio: the speaker's sound stream rendered on SDL's audio thread.
#include "host/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "host/common/sound_stream.h"
#include "host/common/speaker_synth.h"

namespace host::sdl {
namespace {

constexpr int kRate = 48000;
constexpr int kBufferSamples = 512;  // about 11 ms

struct Audio {
  SDL_AudioDeviceID device = 0;
  SoundStream stream;
  // The program's thread: when the last sound given has ended.
  WallMicros sound_until_us = 0;
};

std::unique_ptr<Audio> g_audio;

void Post(const SpeakerEvent& event, WallMicros ends_us) {
  if (!g_audio) {
    return;
  }
  PostSound(g_audio->stream, event);
  g_audio->sound_until_us = std::max(g_audio->sound_until_us, ends_us);
}

// While the sound system is opened, the standard error stream goes nowhere:
// the audio libraries below SDL print many lines of their own when no
// device is there, and the player gets one line of ours instead.
struct QuietStandardError {
#if defined(__unix__) || defined(__APPLE__)
  int saved = -1;
  QuietStandardError() {
    std::fflush(stderr);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) {
      return;
    }
    saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved >= 0 && dup2(nowhere, STDERR_FILENO) < 0) {
      close(saved);
      saved = -1;
    }
    close(nowhere);
  }
  ~QuietStandardError() {
    if (saved >= 0) {
      std::fflush(stderr);
      dup2(saved, STDERR_FILENO);
      close(saved);
    }
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;
#endif
};

void Callback(void* user, Uint8* stream, int length) {
  Audio& a = *static_cast<Audio*>(user);
  FillSound(a.stream, reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)), WallNow());
}

}  // namespace

bool OpenAudio() {
  const QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return false;
  }
  auto audio = std::make_unique<Audio>();
  audio->stream.synth.rate = kRate;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = Callback;
  want.userdata = audio.get();
  SDL_AudioSpec have{};
  // SDL converts to what the device takes: the callback always gets this format.
  audio->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (audio->device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  g_audio = std::move(audio);
  SDL_PauseAudioDevice(g_audio->device, 0);
  return true;
}

void CloseAudio(bool drain) {
  if (!g_audio) {
    return;
  }
  const WallMicros now = WallNow();
  if (!drain) {
    // Fade whatever sounds now instead of cutting it (a cut clicks).
    Post(SpeakerEvent{now - kSoundLatencyUs, false, 0, false}, now);
  }
  // Rendered is not yet heard: the device still holds about two buffers.
  const WallMicros until = std::min(g_audio->sound_until_us + kRampUs + kSoundLatencyUs, now + 1200000);
  for (int tries = 0; tries < 300 && g_audio->stream.rendered_until_us.load() < until; ++tries) {
    SDL_Delay(5);
  }
  SDL_CloseAudioDevice(g_audio->device);
  g_audio.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SpeakerChange(WallMicros at_us, bool on, int hz) { Post(SpeakerEvent{at_us, on, hz, false}, at_us); }

void SpeakerBell(WallMicros at_us) { Post(SpeakerEvent{at_us, false, 0, true}, at_us + kBellUs); }

}  // namespace host::sdl
