// The PC speaker for a sound device: a band-limited square wave at the programmed frequency, started and stopped softly.
#pragma once

#include <cstdint>
#include <deque>

namespace host {

// The BIOS beep: timer divisor 1331 (1193182 / 1331 = 896 Hz) for half a second.
inline constexpr int kBellHz = 896;
inline constexpr std::int64_t kBellUs = 500000;

// Rise and fall of the tone's loudness at a start or a stop, so that neither clicks.
inline constexpr std::int64_t kRampUs = 3000;

// One change of the speaker, stamped on the synthesiser's clock (microseconds).
struct SpeakerEvent {
  std::int64_t at_us = 0;
  bool on = false;  // a tone at hz, or silence
  int hz = 0;
  bool bell = false;  // the BIOS beep (on and hz unused); the program's next change cuts it
};

struct SpeakerSynth {
  int rate = 48000;                  // samples a second
  float amplitude = 0.25f;           // of the square wave, full scale 1
  std::deque<SpeakerEvent> pending;  // in time order
  // What sounds now.
  bool on = false;
  int hz = 0;
  double phase = 0.0;             // 0..1 within the period
  float gain = 0.0f;              // the soft start and stop, 0..1
  std::int64_t bell_end_us = -1;  // a beep sounds until then
};

// Queues a change; events arrive in time order.
void QueueSpeakerEvent(SpeakerSynth& synth, const SpeakerEvent& event);

// Fills out with samples; sample i stands for the time first_us + i / rate.
// Each change applies from the first sample at or after its time.
void RenderSpeaker(SpeakerSynth& synth, float* out, int count, std::int64_t first_us);

// True when nothing sounds and nothing is queued.
bool SpeakerSilent(const SpeakerSynth& synth);

}  // namespace host
