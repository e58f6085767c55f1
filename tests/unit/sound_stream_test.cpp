// The sound device's stream for a fixed list of timed speaker changes, on simulated device clocks: steady, jittery, stalled.
#include "host/common/sound_stream.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/named_cases.h"
#include "support/pitch_track.h"

namespace {

using test_support::PrintTo;

using host::SpeakerEvent;
using test_support::PitchRun;

constexpr int kRate = 48000;
constexpr int kBlock = 512;

// The probe's tones as the window stamps them (wall microseconds): 440 Hz for
// 250 ms, 10 ms of silence, the beep (half a second), 880 Hz for 30 ms, 660 Hz for 20 ms.
const std::vector<SpeakerEvent> kTones = {
    {1000000, true, 440, false}, {1250000, false, 440, false}, {1260000, false, 0, true},
    {1760000, true, 880, false}, {1790000, true, 660, false},  {1810000, false, 660, false},
};

struct Clock {
  const char* name;
  int jitter_us;    // how late the device may ask, at random
  int stall_at_ms;  // one stall of the device thread (0: none)
  int stall_ms;
};

// Runs the device's callbacks on a simulated wall clock; the program's
// thread posts each change once the wall clock has reached its stamp.
std::vector<float> Play(const Clock& c) {
  auto stream = std::make_unique<host::SoundStream>();
  stream->synth.rate = kRate;
  std::mt19937 random(99);
  std::vector<float> samples;
  std::size_t next_event = 0;
  const double block_us = kBlock * 1e6 / kRate;
  bool stalled = false;
  for (int k = 0; k * block_us < 2.5e6; ++k) {
    auto wall = static_cast<std::int64_t>(900000 + k * block_us);
    if (c.jitter_us > 0) wall += static_cast<std::int64_t>(random() % static_cast<unsigned>(c.jitter_us));
    if (c.stall_ms > 0 && !stalled && wall >= c.stall_at_ms * 1000) {
      stalled = true;
    }
    if (stalled) wall += c.stall_ms * 1000;
    while (next_event < kTones.size() && kTones[next_event].at_us <= wall) {
      host::PostSound(*stream, kTones[next_event++]);
    }
    std::vector<float> block(kBlock);
    host::FillSound(*stream, block.data(), kBlock, wall);
    samples.insert(samples.end(), block.begin(), block.end());
  }
  return samples;
}

class SoundStreamClock : public ::testing::TestWithParam<Clock> {};

// Every tone at its pitch, in order; on a clock that keeps time, at its length too.
TEST_P(SoundStreamClock, TonesAndTheBeepSoundAtTheirPitches) {
  const Clock& c = GetParam();
  const std::vector<float> s = Play(c);
  const std::vector<PitchRun> runs = test_support::SteadyPitches(s, kRate);
  std::string seen;
  for (const PitchRun& r : runs)
    seen += std::to_string(static_cast<int>(r.hz + 0.5)) + " Hz for " +
            std::to_string((r.last - r.first) * 1000 / kRate) + " ms; ";
  ASSERT_EQ(runs.size(), 4u) << seen;
  const int expected_hz[4] = {440, 896, 880, 660};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(runs[i].hz, expected_hz[i], 3) << "tone " << i << ": " << seen;
  }
  if (c.stall_ms == 0) {
    const auto ms = [](const PitchRun& r) { return static_cast<double>(r.last - r.first) * 1000 / kRate; };
    EXPECT_NEAR(ms(runs[0]), 250, 4) << seen;
    EXPECT_NEAR(ms(runs[1]), 500, 4) << seen;
    EXPECT_NEAR(static_cast<double>(runs[1].first - runs[0].last) * 1000 / kRate, 10, 4) << "the gap: " << seen;
  }
}

INSTANTIATE_TEST_SUITE_P(Clocks, SoundStreamClock,
                         ::testing::Values(Clock{"Steady", 0, 0, 0}, Clock{"Jittery", 8000, 0, 0},
                                           Clock{"StalledInTheBeep", 0, 1500, 120}),
                         test_support::CaseNames());

// When the device may rest after the events given: the last sound's end
// (a tone's stop, the beep's half second), its fade and latency, then the rest.
struct RestCase {
  const char* name;
  std::vector<SpeakerEvent> given;
  std::int64_t last_sound_ends_us;  // -1: the speaker still sounds
};

class SoundRest : public ::testing::TestWithParam<RestCase> {};

TEST_P(SoundRest, RestsOnlyAfterTheLastSoundAndTheRestInterval) {
  const RestCase& c = GetParam();
  host::SoundGiven given;
  for (const SpeakerEvent& e : c.given) host::NoteGiven(given, e);
  const std::int64_t expected = c.last_sound_ends_us < 0
                                    ? std::numeric_limits<std::int64_t>::max()
                                    : c.last_sound_ends_us + host::kRampUs + host::kSoundLatencyUs + host::kSoundRestUs;
  EXPECT_EQ(host::RestFrom(given), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Given, SoundRest,
    ::testing::Values(RestCase{"Nothing", {}, 0}, RestCase{"ATone", {{1000000, true, 440, false}}, -1},
                      RestCase{"AToneStopped", {{1000000, true, 440, false}, {1250000, false, 440, false}}, 1250000},
                      RestCase{"TheBeep", {{1000000, false, 0, true}}, 1500000},
                      RestCase{"ATuneCutTheBeepShort",
                               {{1000000, false, 0, true}, {1200000, true, 880, false}, {1300000, false, 0, false}},
                               1500000},
                      RestCase{"ATonelessStart", {{1000000, true, 0, false}}, 1000000},
                      RestCase{"TheProbesTones", kTones, 1810000}),
    test_support::CaseNames());

}  // namespace
