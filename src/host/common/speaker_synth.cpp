// Square-wave synthesis of the PC speaker with polyBLEP edges and a short loudness ramp at starts and stops.
#include "host/common/speaker_synth.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

// The polyBLEP correction that rounds a step at phase 0 over one sample either side.
double Blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

void Apply(SpeakerSynth& s, const SpeakerEvent& e) {
  if (e.bell) {
    if (!s.on && s.gain == 0.0f) {
      s.phase = 0.0;
    }
    s.on = true;
    s.hz = kBellHz;
    s.bell_end_us = e.at_us + kBellUs;
    return;
  }
  s.bell_end_us = -1;
  if (e.on && e.hz > 0) {
    if (!s.on && s.gain == 0.0f) {
      s.phase = 0.0;  // every tone starts the same way
    }
    s.on = true;
    s.hz = e.hz;
  } else {
    s.on = false;
  }
}

}  // namespace

void QueueSpeakerEvent(SpeakerSynth& synth, const SpeakerEvent& event) { synth.pending.push_back(event); }

void RenderSpeaker(SpeakerSynth& s, float* out, int count, std::int64_t first_us) {
  const double us_per_sample = 1e6 / s.rate;
  const float step = static_cast<float>(us_per_sample / static_cast<double>(kRampUs));
  for (int i = 0; i < count; ++i) {
    const auto t = first_us + static_cast<std::int64_t>(std::floor(i * us_per_sample));
    while (!s.pending.empty() && s.pending.front().at_us <= t) {
      Apply(s, s.pending.front());
      s.pending.pop_front();
    }
    if (s.bell_end_us >= 0 && t >= s.bell_end_us) {
      s.on = false;
      s.bell_end_us = -1;
    }
    s.gain = s.on ? std::min(1.0f, s.gain + step) : std::max(0.0f, s.gain - step);
    if (s.gain == 0.0f || s.hz <= 0) {
      out[i] = 0.0f;
      continue;
    }
    const double dt = static_cast<double>(s.hz) / s.rate;
    if (dt >= 0.5) {
      out[i] = 0.0f;  // above what the device can carry: inaudible anyway
      continue;
    }
    double v = s.phase < 0.5 ? 1.0 : -1.0;
    v += Blep(s.phase, dt);
    v -= Blep(std::fmod(s.phase + 0.5, 1.0), dt);
    out[i] = static_cast<float>(v) * s.amplitude * s.gain;
    s.phase += dt;
    if (s.phase >= 1.0) {
      s.phase -= 1.0;
    }
  }
}

bool SpeakerSilent(const SpeakerSynth& synth) { return synth.pending.empty() && !synth.on && synth.gain == 0.0f; }

}  // namespace host
