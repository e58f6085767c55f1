// The PC speaker through Web Audio: the page's sound pump asks for blocks of samples of the shared synthesiser, a little behind the machine.
#include "host/web/web_audio.h"

#include <emscripten.h>

#include <array>
#include <cstdint>

#include "host/common/sound_stream.h"
#include "host/common/speaker_synth.h"
#include "host/web/web_page.h"

namespace host::web {
namespace {

constexpr int kMaxBlock = 8192;

struct Audio {
  SpeakerSynth synth;
  bool started = false;  // the page's sound has started (after the first gesture)
  std::array<float, kMaxBlock> block{};
};

Audio& TheAudio() {
  static Audio audio;
  return audio;
}

void Queue(const SpeakerEvent& event) {
  if (!TheAudio().started) {
    return;  // nothing plays before the player's first gesture
  }
  QueueSpeakerEvent(TheAudio().synth, event);
  WakeSound();
}

}  // namespace

void SpeakerChange(WallMicros at_us, bool on, int hz) { Queue(SpeakerEvent{at_us, on, hz, false}); }

void SpeakerBell(WallMicros at_us) { Queue(SpeakerEvent{at_us, false, 0, true}); }

}  // namespace host::web

extern "C" {

// The page's sound has started at rate samples a second.
EMSCRIPTEN_KEEPALIVE void tavelon_sound_start(int rate) {
  auto& a = host::web::TheAudio();
  a.synth = host::SpeakerSynth{};
  a.synth.rate = rate;
  a.started = true;
}

// The page's sound is off (muted): changes are no longer kept.
EMSCRIPTEN_KEEPALIVE void tavelon_sound_stop() {
  auto& a = host::web::TheAudio();
  a.synth = host::SpeakerSynth{};
  a.started = false;
}

// count samples from wall time first_us (microseconds of the page's clock); returns where they are.
EMSCRIPTEN_KEEPALIVE float* tavelon_sound_render(int count, double first_us) {
  auto& a = host::web::TheAudio();
  count = count < 0 ? 0 : count > host::web::kMaxBlock ? host::web::kMaxBlock : count;
  host::RenderSpeaker(a.synth, a.block.data(), count, static_cast<std::int64_t>(first_us));
  return a.block.data();
}

// 1 when nothing sounds and nothing is queued: the pump may stop.
EMSCRIPTEN_KEEPALIVE int tavelon_sound_silent() { return host::SpeakerSilent(host::web::TheAudio().synth) ? 1 : 0; }

// How long a silence lets the sound device rest, as the window's does.
EMSCRIPTEN_KEEPALIVE int tavelon_sound_rest_ms() { return static_cast<int>(host::kSoundRestUs / 1000); }

}  // extern "C"
