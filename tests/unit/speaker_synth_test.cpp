// Tests of the speaker synthesiser: pitch, timing, soft starts and stops, the BIOS beep; WAV dumps on request.
#include "host/common/speaker_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

using host::SpeakerEvent;
using host::SpeakerSynth;

constexpr int kRate = 48000;

std::int64_t SampleAt(std::int64_t us) { return us * kRate / 1000000; }

// Renders total_ms from time 0 in device-sized buffers, as the audio thread does.
std::vector<float> Render(SpeakerSynth& synth, int total_ms) {
  std::vector<float> samples(static_cast<std::size_t>(SampleAt(total_ms * 1000LL)));
  const int block = 512;
  for (std::size_t at = 0; at < samples.size(); at += block) {
    const int n = static_cast<int>(std::min<std::size_t>(block, samples.size() - at));
    RenderSpeaker(synth, samples.data() + at, n, static_cast<std::int64_t>(at) * 1000000 / kRate);
  }
  return samples;
}

// HOST_SOUND_DUMP=DIR keeps each test's samples as a WAV file to listen to or inspect.
void Dump(const std::vector<float>& samples, const std::string& name) {
  const char* dir = std::getenv("HOST_SOUND_DUMP");
  if (dir == nullptr) {
    return;
  }
  std::ofstream out(std::string(dir) + "/" + name + ".wav", std::ios::binary);
  const auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  put32(static_cast<std::uint32_t>(36 + samples.size() * 2));
  out.write("WAVEfmt ", 8);
  put32(16);
  put16(1);
  put16(1);
  put32(kRate);
  put32(kRate * 2);
  put16(2);
  put16(16);
  out.write("data", 4);
  put32(static_cast<std::uint32_t>(samples.size() * 2));
  for (const float s : samples) {
    put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767.0f))));
  }
}

// Sign changes between two sample indices (zero samples, mid-edge, skipped): twice the frequency per second.
int Crossings(const std::vector<float>& s, std::int64_t from, std::int64_t to) {
  int n = 0;
  int sign = 0;
  for (auto i = from; i < to; ++i) {
    const float v = s[static_cast<std::size_t>(i)];
    const int now = v > 0 ? 1 : v < 0 ? -1 : 0;
    if (now != 0) {
      n += (sign != 0 && now != sign) ? 1 : 0;
      sign = now;
    }
  }
  return n;
}

// First and last sample that is not silent.
std::pair<std::int64_t, std::int64_t> Span(const std::vector<float>& s) {
  std::int64_t first = -1, last = -1;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != 0.0f) {
      if (first < 0) first = static_cast<std::int64_t>(i);
      last = static_cast<std::int64_t>(i);
    }
  }
  return {first, last};
}

struct PitchCase {
  int hz;
};
std::string CaseName(const PitchCase& c) { return std::to_string(c.hz) + "Hz"; }

class SpeakerPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(SpeakerPitch, SoundsAtTheProgrammedFrequencyForItsLength) {
  SpeakerSynth synth;
  synth.rate = kRate;
  const int hz = GetParam().hz;
  QueueSpeakerEvent(synth, SpeakerEvent{100000, true, hz, false});
  QueueSpeakerEvent(synth, SpeakerEvent{1100000, false, hz, false});
  const auto s = Render(synth, 1300);
  Dump(s, "pitch_" + std::to_string(hz));
  // One second of tone: 2 * hz sign changes, give or take the ends.
  EXPECT_NEAR(Crossings(s, SampleAt(100000), SampleAt(1100000)), 2 * hz, 3);
  const auto [first, last] = Span(s);
  EXPECT_NEAR(first, SampleAt(100000), 1);  // the first edge is rounded over a sample
  // The stop fades out within the ramp, then there is silence.
  EXPECT_GE(last, SampleAt(1100000));
  EXPECT_LE(last, SampleAt(1100000 + host::kRampUs) + 1);
  EXPECT_TRUE(SpeakerSilent(synth));
}

INSTANTIATE_TEST_SUITE_P(Tones, SpeakerPitch,
                         ::testing::Values(PitchCase{40}, PitchCase{440}, PitchCase{500}, PitchCase{1000},
                                           PitchCase{3000}),
                         test_support::CaseNames());

// A click is a jump to full loudness: starts and stops must rise and fall over the ramp.
TEST(SpeakerSynth, StartsAndStopsWithoutAClick) {
  SpeakerSynth synth;
  synth.rate = kRate;
  QueueSpeakerEvent(synth, SpeakerEvent{10000, true, 500, false});
  QueueSpeakerEvent(synth, SpeakerEvent{60000, false, 0, false});
  const auto s = Render(synth, 100);
  Dump(s, "start_stop");
  const auto ramp = SampleAt(host::kRampUs);
  const auto on = SampleAt(10000), off = SampleAt(60000);
  for (std::int64_t k = 0; k < ramp; ++k) {
    // Never louder than the ramp allows at that point, plus one sample's step.
    const float bound = synth.amplitude * static_cast<float>(k + 2) / static_cast<float>(ramp) + 1e-6f;
    EXPECT_LE(std::fabs(s[static_cast<std::size_t>(on + k)]), bound) << "after the start, sample " << k;
    const float fall = synth.amplitude * static_cast<float>(ramp - k + 1) / static_cast<float>(ramp) + 1e-6f;
    EXPECT_LE(std::fabs(s[static_cast<std::size_t>(off + k)]), fall) << "after the stop, sample " << k;
  }
  // Full loudness between the ramps.
  float peak = 0;
  for (auto i = on + ramp; i < off; ++i) {
    peak = std::max(peak, std::fabs(s[static_cast<std::size_t>(i)]));
  }
  EXPECT_NEAR(peak, synth.amplitude, synth.amplitude * 0.1f);
}

TEST(SpeakerSynth, ChangesPitchWithoutAGap) {
  SpeakerSynth synth;
  synth.rate = kRate;
  QueueSpeakerEvent(synth, SpeakerEvent{0, true, 880, false});
  QueueSpeakerEvent(synth, SpeakerEvent{500000, true, 660, false});
  QueueSpeakerEvent(synth, SpeakerEvent{1000000, false, 0, false});
  const auto s = Render(synth, 1100);
  EXPECT_NEAR(Crossings(s, SampleAt(20000), SampleAt(500000)), 2 * 880 * 480 / 1000, 3);
  EXPECT_NEAR(Crossings(s, SampleAt(520000), SampleAt(1000000)), 2 * 660 * 480 / 1000, 3);
  // No silent stretch around the change.
  for (auto i = SampleAt(490000); i < SampleAt(510000); i += SampleAt(1000)) {
    float peak = 0;
    for (auto k = i; k < i + SampleAt(1000); ++k) {
      peak = std::max(peak, std::fabs(s[static_cast<std::size_t>(k)]));
    }
    EXPECT_GT(peak, synth.amplitude * 0.5f) << "at sample " << i;
  }
}

TEST(SpeakerSynth, BellIsTheBiosBeepAndTheProgramCutsIt) {
  SpeakerSynth synth;
  synth.rate = kRate;
  QueueSpeakerEvent(synth, SpeakerEvent{0, false, 0, true});
  auto s = Render(synth, 700);
  Dump(s, "bell");
  EXPECT_NEAR(Crossings(s, 0, SampleAt(host::kBellUs)), 2 * host::kBellHz / 2, 3);
  EXPECT_LE(Span(s).second, SampleAt(host::kBellUs + host::kRampUs) + 1);

  SpeakerSynth cut;
  cut.rate = kRate;
  QueueSpeakerEvent(cut, SpeakerEvent{0, false, 0, true});
  QueueSpeakerEvent(cut, SpeakerEvent{100000, false, 0, false});
  s = Render(cut, 700);
  EXPECT_LE(Span(s).second, SampleAt(100000 + host::kRampUs) + 1);
}

// An event stamped before the buffer it reaches (a late one) sounds from the buffer's start.
TEST(SpeakerSynth, LateEventsApplyAtOnce) {
  SpeakerSynth synth;
  synth.rate = kRate;
  QueueSpeakerEvent(synth, SpeakerEvent{-50000, true, 440, false});
  std::vector<float> s(480);
  RenderSpeaker(synth, s.data(), 480, 0);
  EXPECT_LE(Span(s).first, 1);
  EXPECT_FALSE(SpeakerSilent(synth));
}

}  // namespace
