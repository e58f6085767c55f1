// SDL2 audio: the speaker synthesiser on the audio thread, fed by a locked mailbox, on a sample clock kept in step with the wall clock.
#include "host/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "host/common/speaker_synth.h"

namespace host::sdl {
namespace {

constexpr int kRate = 48000;
constexpr int kBufferSamples = 512;  // about 11 ms
// A change sounds this long after its time, so that it has reached the
// mailbox before the audio thread renders that moment, whatever the jitter.
constexpr WallMicros kLatencyUs = 25000;
// The sample clock follows the wall clock; further apart than this it jumps.
constexpr double kResyncUs = 50000.0;

struct Audio {
  SDL_AudioDeviceID device = 0;
  // Written by the program's thread, emptied by the audio thread.
  std::mutex mutex;
  std::vector<SpeakerEvent> mailbox;
  // The audio thread's own.
  SpeakerSynth synth;
  long long samples_done = 0;
  bool clock_set = false;
  double clock_base_us = 0.0;  // wall time of sample 0
  // What the audio thread has rendered, up to which time (for draining).
  std::atomic<long long> rendered_until_us{0};
  // The program's thread: when the last sound given has ended.
  WallMicros sound_until_us = 0;
};

std::unique_ptr<Audio> g_audio;

void Post(const SpeakerEvent& event, WallMicros ends_us) {
  if (!g_audio) {
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(g_audio->mutex);
    g_audio->mailbox.push_back(event);
  }
  g_audio->sound_until_us = std::max(g_audio->sound_until_us, ends_us);
}

void Callback(void* user, Uint8* stream, int length) {
  Audio& a = *static_cast<Audio*>(user);
  {
    const std::lock_guard<std::mutex> lock(a.mutex);
    for (const SpeakerEvent& e : a.mailbox) {
      QueueSpeakerEvent(a.synth, e);
    }
    a.mailbox.clear();
  }
  const double us_per_sample = 1e6 / a.synth.rate;
  const auto now = static_cast<double>(WallNow());
  const double expected = a.clock_base_us + static_cast<double>(a.samples_done) * us_per_sample;
  if (!a.clock_set || std::fabs(now - expected) > kResyncUs) {
    a.clock_base_us = now - static_cast<double>(a.samples_done) * us_per_sample;
    a.clock_set = true;
  } else {
    a.clock_base_us += (now - expected) / 32.0;  // follow the wall clock slowly: no jumps in the sound
  }
  const int count = length / static_cast<int>(sizeof(float));
  const auto first_us = static_cast<long long>(
      a.clock_base_us + static_cast<double>(a.samples_done) * us_per_sample - static_cast<double>(kLatencyUs));
  RenderSpeaker(a.synth, reinterpret_cast<float*>(stream), count, first_us);
  a.samples_done += count;
  a.rendered_until_us.store(first_us + static_cast<long long>(count * us_per_sample));
}

}  // namespace

bool OpenAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return false;
  }
  auto audio = std::make_unique<Audio>();
  audio->synth.rate = kRate;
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
    Post(SpeakerEvent{now - kLatencyUs, false, 0, false}, now);
  }
  // Rendered is not yet heard: the device still holds about two buffers.
  const WallMicros until = std::min(g_audio->sound_until_us + kRampUs + kLatencyUs, now + 1200000);
  for (int tries = 0; tries < 300 && g_audio->rendered_until_us.load() < until; ++tries) {
    SDL_Delay(5);
  }
  SDL_CloseAudioDevice(g_audio->device);
  g_audio.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SpeakerChange(WallMicros at_us, bool on, int hz) { Post(SpeakerEvent{at_us, on, hz, false}, at_us); }

void SpeakerBell(WallMicros at_us) { Post(SpeakerEvent{at_us, false, 0, true}, at_us + kBellUs); }

}  // namespace host::sdl
