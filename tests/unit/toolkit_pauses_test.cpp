// Tests of the toolkit's pauses (step growth, end test, keys) and tones (slices, keys), in emulated time.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "support/named_cases.h"
#include "toolkit/pauses.h"
#include "toolkit_machine.h"

namespace {

using test_support::PrintTo;

using platform::Micros;
using program_test::kMs;

class PausesTest : public program_test::Machine {
 protected:
  // What a pause of these delay steps costs: the steps, a clock reading before
  // the first and after each, and a key test after each but the last.
  static Micros Cost(const std::vector<int>& steps) {
    const Micros delays = std::accumulate(steps.begin(), steps.end(), Micros{0}) * kMs;
    const auto n = static_cast<Micros>(steps.size());
    return delays + (n + 1) * platform::Speed().dos_call + (n - 1) * platform::Speed().key_poll;
  }
  // The same, ended by a key: the key test after the last step found it.
  static Micros CostEndedByKey(const std::vector<int>& steps) { return Cost(steps) + platform::Speed().key_poll; }

  // Moves emulated time to just past a clock tick, then on by offset.
  static void PastATick(Micros offset) {
    // The time of day moves at each tick, by 5 or 6 hundredths.
    const dos::TimeOfDay tick = dos::CurrentTimeOfDay();
    while (dos::CurrentTimeOfDay().hundredths == tick.hundredths) platform::Advance(100);
    platform::Advance(offset);
  }

  Micros Timed(std::int16_t length) {
    const Micros start = platform::Now();
    Pause(length);
    return platform::Now() - start;
  }
};

struct PauseCase {
  std::int16_t length;
  std::vector<int> steps;  // the delays the pause is made of
  std::int16_t last_length;
  std::uint16_t step_after;
};

// From 12:00:00.00, one pause after the other: the step grows four-fold every
// third pass and is shared by the next pause of the same length.
TEST_F(PausesTest, StepsGrowAndCarryOverToTheSameLength) {
  const PauseCase cases[] = {
      {10, {10, 10, 10, 40, 40, 40, 160}, 10, 160},
      {10, {160}, 10, 160},  // starts from the grown step: fewer, longer steps
      {75, {10, 10, 10, 40, 40, 40, 160, 160, 160, 640}, 75, 640},
      {-1, {10}, -1, 640},  // negative: one step of 10 ms; the shared step stays
      {-1, {10}, -1, 640},  // and a negative length never reuses it
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Timed(c.length), Cost(c.steps)) << c.length;
    EXPECT_EQ(LastPauseLength, c.last_length);
    EXPECT_EQ(PauseStep, c.step_after);
  }
}

TEST_F(PausesTest, StepGrowthStopsAt16384) {
  const std::vector<int> steps = {10,  10,  10,   40,   40,   40,    160,   160,   160,   640,
                                  640, 640, 2560, 2560, 2560, 10240, 10240, 10240, 16384, 16384};
  EXPECT_EQ(Timed(6000), Cost(steps));
  EXPECT_EQ(PauseStep, 16384);
  EXPECT_EQ(Timed(6000), Cost({16384, 16384, 16384, 16384}));
  EXPECT_EQ(PauseStep, 16384);
}

TEST_F(PausesTest, AShortPauseLeavesTheSharedStepAsALongerOneGrewIt) {
  Pause(75);
  ASSERT_EQ(PauseStep, 640);
  // A tick comes within the first 10 ms: Pause 1 ends before its third pass.
  PastATick(50 * kMs);
  EXPECT_EQ(Timed(1), Cost({10}));
  EXPECT_EQ(PauseStep, 640);
  // The same length again starts from that step.
  EXPECT_EQ(Timed(1), Cost({640}));
}

TEST_F(PausesTest, PauseZeroLastsUntilTheClockMoves) {
  // Just after a tick: the clock moves at the next one, about 55 ms later.
  PastATick(0);
  const Micros elapsed = Timed(0);
  EXPECT_EQ(elapsed, Cost({10, 10, 10, 40}));
  EXPECT_GT(elapsed, 50 * kMs);
}

TEST_F(PausesTest, CrossingTheFullHourStillEnds) {
  platform::SetClockStart({12, 59, 59, 90});
  // A pause that missed the wrap would wait for ever; this key would end it.
  At(10'000 * kMs, [] { Press(program_test::key::kEnter); });
  EXPECT_EQ(Timed(20), Cost({10, 10, 10, 40, 40, 40, 160}));
  EXPECT_EQ(platform::keyboard::BufferedCount(), 0);
}

TEST_F(PausesTest, AWaitingKeyEndsThePauseAndStaysInTheBuffer) {
  // Already waiting: one step all the same.
  Press(program_test::key::kLetterA);
  EXPECT_EQ(Timed(500), CostEndedByKey({10}));
  EXPECT_EQ(platform::keyboard::BufferedCount(), 1);
  FlushKeyboard();

  // Typed during a step: seen when that step ends.
  At(platform::Now() + 100 * kMs, [] { Press(program_test::key::kEscape); });
  EXPECT_EQ(Timed(400), CostEndedByKey({10, 10, 10, 40, 40}));
  EXPECT_EQ(platform::keyboard::BufferedCount(), 1);
  EXPECT_EQ(GetKey(), 27) << "the key is still there to be read";
}

// ---- Tones ----------------------------------------------------------------------

class TonesTest : public PausesTest {
 protected:
  // The tones heard: (hz, start, length) from the speaker's on/off changes.
  struct Heard {
    int hz;
    Micros start, length;
    bool operator==(const Heard&) const = default;
  };
  std::vector<Heard> Tones() const {
    std::vector<Heard> heard;
    for (std::size_t i = 0; i + 1 < speaker.size(); i += 2) {
      EXPECT_TRUE(speaker[i].on);
      EXPECT_FALSE(speaker[i + 1].on);
      heard.push_back({speaker[i].hz, speaker[i].at, speaker[i + 1].at - speaker[i].at});
    }
    return heard;
  }
  static Micros Poll() { return platform::Speed().key_poll; }
  static Micros SpeakerCall() { return platform::Speed().speaker_call; }
};

TEST_F(TonesTest, OnTimeIsPlayedInSlicesOfAtMost100Ms) {
  PlayTones(220, 250, 0, 1);
  // One tone: three slices (100, 100, 50) with a key test after each.
  const std::vector<Heard> expected = {{220, SpeakerCall(), 250 * kMs + 3 * Poll() + SpeakerCall()}};
  EXPECT_EQ(Tones(), expected);
}

TEST_F(TonesTest, RepetitionsAndOffTime) {
  PlayTones(500, 500, 500, 3);
  const auto heard = Tones();
  ASSERT_EQ(heard.size(), 3u);
  for (std::size_t i = 0; i < heard.size(); ++i) {
    EXPECT_EQ(heard[i].hz, 500);
    EXPECT_EQ(heard[i].length, 500 * kMs + 5 * Poll() + SpeakerCall());
  }
  // Between two tones: the off time and its key test.
  EXPECT_EQ(heard[1].start - (heard[0].start + heard[0].length), 500 * kMs + Poll() + SpeakerCall());
}

TEST_F(TonesTest, NoCountNoSound) {
  for (const std::int16_t count : {0, -1, -32768}) {
    PlayTones(500, 500, 500, count);
    EXPECT_TRUE(speaker.empty()) << count;
    EXPECT_EQ(platform::Now(), 0);
  }
}

struct ToneKeyCase {
  const char* name;
  platform::keyboard::KeyWord key;
  Micros at;                // when it is typed
  std::size_t tones_heard;  // of three 200 ms tones with 200 ms off time
  Micros last_length;       // of the last tone heard, whole slices only
};

class ToneKeysTest : public TonesTest, public ::testing::WithParamInterface<ToneKeyCase> {};

TEST_P(ToneKeysTest, EnterOrEscapeCutTheSequenceOtherKeysAreDropped) {
  const ToneKeyCase& c = GetParam();
  At(c.at, [&] { Press(c.key); });
  PlayTones(440, 200, 200, 3);
  const auto heard = Tones();
  ASSERT_EQ(heard.size(), c.tones_heard);
  const Micros slices = heard.back().length - SpeakerCall();
  EXPECT_EQ(slices - slices % (100 * kMs), c.last_length);
  EXPECT_FALSE(platform::speaker::IsOn());
  EXPECT_EQ(platform::keyboard::BufferedCount(), 0) << "the key is read";
}

INSTANTIATE_TEST_SUITE_P(Keys, ToneKeysTest,
                         ::testing::Values(
                             // Typed 150 ms into the first tone: seen after its second slice.
                             ToneKeyCase{"EscapeInATone", program_test::key::kEscape, 150 * kMs, 1, 200 * kMs},
                             ToneKeyCase{"EnterInTheFirstSlice", program_test::key::kEnter, 50 * kMs, 1, 100 * kMs},
                             // In the off time of the second tone: the third never starts.
                             ToneKeyCase{"EscapeInTheOffTime", program_test::key::kEscape, 700 * kMs, 2, 200 * kMs},
                             ToneKeyCase{"LetterDropped", program_test::key::kLetterA, 150 * kMs, 3, 200 * kMs},
                             ToneKeyCase{"FunctionKeyDropped", program_test::key::kF1, 650 * kMs, 3, 200 * kMs}),
                         test_support::CaseNames());

class ToneQuitTest : public TonesTest, public ::testing::WithParamInterface<program_test::key::QuitKey> {};

TEST_P(ToneQuitTest, AQuitKeyEndsTheProgramWithCodeZero) {
  StartToolkit();
  ToolkitExitCode = 5;
  const auto key = GetParam().word;
  At(platform::Now() + 150 * kMs, [key] { Press(key); });
  EXPECT_EQ(StatusOf([] { PlayTones(500, 500, 500, 1); }), 0);
  EXPECT_EQ(ToolkitExitCode, 0);
  EXPECT_FALSE(platform::speaker::IsOn());
}

INSTANTIATE_TEST_SUITE_P(QuitKeys, ToneQuitTest, ::testing::ValuesIn(program_test::key::kQuitKeys),
                         test_support::CaseNames());

}  // namespace
