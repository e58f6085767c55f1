// Tests of the real-time pacing of emulated time, of the frame rate limit and of the loop that presents or waits (no sleeps).
#include "host/common/pacing.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/machine/clock.h"
#include "platform/machine/power_on.h"

namespace {

using host::kMaxLagUs;
using host::kPaceSlackUs;
using host::PaceDelay;
using host::Pacer;

TEST(Pacing, SleepsWhileAheadAndWakesASlackBehind) {
  Pacer p;
  EXPECT_EQ(PaceDelay(p, 1'000'000, 0), 0);  // the first sync anchors the clocks
  // 2.4 ms of emulated polling done in no wall time: ahead, so sleep until a slack behind.
  EXPECT_EQ(PaceDelay(p, 1'000'000, 2'400), 2'400 + kPaceSlackUs);
  // Woken after that sleep, the machine is behind: it runs on without sleeping...
  const auto woke = 1'000'000 + 2'400 + kPaceSlackUs;
  EXPECT_EQ(PaceDelay(p, woke, 4'800), 0);
  EXPECT_EQ(PaceDelay(p, woke, 2'400 + kPaceSlackUs), 0);
  // ... until it is ahead again.
  EXPECT_EQ(PaceDelay(p, woke, 4'800 + kPaceSlackUs), 2'400 + kPaceSlackUs);
}

TEST(Pacing, DropsABacklogInsteadOfRacingThroughIt) {
  Pacer p;
  PaceDelay(p, 0, 0);
  // The window was blocked for two seconds: no burst of two seconds of emulation.
  EXPECT_EQ(PaceDelay(p, 2'000'000, 10'000), 0);
  EXPECT_EQ(host::DueAt(p, 10'000), 2'000'000);
  EXPECT_EQ(PaceDelay(p, 2'000'000, 12'000), 2'000 + kPaceSlackUs);
  // A lag within the limit is made up by running on.
  EXPECT_EQ(PaceDelay(p, 2'000'000 + kMaxLagUs, 12'000), 0);
  EXPECT_EQ(host::DueAt(p, 12'000), 2'002'000);
}

TEST(Pacing, FramesAtMostOncePerRefreshButAtOnceAfterInput) {
  host::PresentClock c;
  c.interval_us = 16'667;
  EXPECT_TRUE(MayPresent(c, 0));  // the first frame
  NotePresented(c, 100'000);
  EXPECT_FALSE(MayPresent(c, 105'000));
  EXPECT_TRUE(MayPresent(c, 100'000 + 16'667));
  c.input_since = true;
  EXPECT_TRUE(MayPresent(c, 101'000));
  NotePresented(c, 101'000);
  EXPECT_FALSE(c.input_since);
  EXPECT_FALSE(MayPresent(c, 102'000));
  EXPECT_EQ(NextPresentAt(c), 101'000 + 16'667 - 1'000);
}

// The loop's hooks, counting their calls: a frame due 5 ms on, input when asked; and the
// loop's wall clock, which only the waits move (by wait_lasts, else by the time asked).
struct LoopSeen {
  host::WallMicros now = 0;
  host::WallMicros wait_lasts = 0;
  int presents = 0;
  std::vector<host::WallMicros> waits;
  bool input = false;
  host::WallMicros next_show = 0;
  bool frames = false;       // each present after the first shows a frame
  std::size_t input_at = 0;  // the wait at which input arrives (from 1), 0: as input says
};
LoopSeen g_seen;

host::Presented CountPresent(host::WallMicros) {
  ++g_seen.presents;
  return {g_seen.frames && g_seen.presents > 1, g_seen.next_show};
}

bool CountWait(host::WallMicros us) {
  g_seen.waits.push_back(us);
  g_seen.now += g_seen.wait_lasts > 0 ? g_seen.wait_lasts : us;
  return g_seen.input || (g_seen.input_at > 0 && g_seen.waits.size() >= g_seen.input_at);
}

host::WallMicros SeenNow() { return g_seen.now; }

constexpr host::RealTimeHooks kCounting{CountPresent, CountWait, SeenNow};

TEST(PresentOrWait, BehindTheWallClockPresentsOnceAndGoesOn) {
  g_seen = LoopSeen{};
  Pacer p;
  EXPECT_FALSE(host::PresentOrWait(p, kCounting, 1'000'000, 0));
  EXPECT_EQ(g_seen.presents, 1);
  EXPECT_TRUE(g_seen.waits.empty());
}

TEST(PresentOrWait, AheadWaitsUntilTheNextFrameAndStopsAtInput) {
  g_seen = LoopSeen{};
  g_seen.input = true;
  g_seen.next_show = 1'005'000;
  Pacer p;
  PaceDelay(p, 1'000'000, 0);
  // A second of emulated time ahead: the wait lasts until the frame due first.
  EXPECT_TRUE(host::PresentOrWait(p, kCounting, 1'000'000, 1'000'000));
  EXPECT_EQ(g_seen.presents, 1);
  EXPECT_EQ(g_seen.waits, std::vector<host::WallMicros>{5'000});
}

TEST(PresentOrWait, AheadWithNoFrameDueWaitsForTheMachinesTimeThenPresentsAgain) {
  g_seen = LoopSeen{};
  g_seen.next_show = std::numeric_limits<host::WallMicros>::max();
  g_seen.now = 3'000'000;
  const host::WallMicros wall = g_seen.now;
  Pacer p;
  PaceDelay(p, wall, 0);
  EXPECT_TRUE(host::PresentOrWait(p, kCounting, wall, 1'000'000));
  EXPECT_EQ(g_seen.waits, std::vector<host::WallMicros>{1'000'000 + kPaceSlackUs});
  EXPECT_EQ(g_seen.presents, 2);  // before the wait and once the time is due
}

// Waiting for input: the sleep lets the machine fall further behind, and input that ends it finds the machine at
// the present moment (the wall time read after the wait: the anchor is set for it to be due now).
TEST(PresentOrWait, IdleSleepsLongerAndInputFindsTheMachineOnTime) {
  g_seen = LoopSeen{};
  g_seen.next_show = std::numeric_limits<host::WallMicros>::max();
  g_seen.input = true;
  g_seen.now = 3'000'000;
  g_seen.wait_lasts = 10'000'000;  // input came after ten seconds
  platform::ResetClock();
  const host::WallMicros wall = g_seen.now;
  Pacer p;
  PaceDelay(p, wall, 0);
  EXPECT_TRUE(host::PresentOrWait(p, kCounting, wall, 2'400, true));
  EXPECT_EQ(g_seen.waits, std::vector<host::WallMicros>{2'400 + host::kIdleSlackUs});
  // Ten seconds of wall time had passed since time 0 was due: the machine is there now, but for the 2.4 ms it
  // had been ahead.
  EXPECT_EQ(platform::Now(), 10'000'000 - 2'400);
  EXPECT_EQ(g_seen.now - host::DueAt(p, platform::Now()), 2'400);
  platform::ResetClock();
}

// Waiting for input while the picture goes on changing: the frame shown after the wait ends it, and the machine
// goes on from where it was (it runs the time it slept through, making its next frame); busy, the host shows
// the frame and sleeps on until the machine's time is due.
TEST(PresentOrWait, IdleEndsAtAFrameShownAfterTheWait) {
  for (const bool idle : {true, false}) {
    g_seen = LoopSeen{};
    g_seen.frames = true;
    g_seen.input_at = 2;
    platform::ResetClock();
    g_seen.now = 3'000'000;
    const host::WallMicros wall = g_seen.now;
    g_seen.next_show = wall + 5'000;
    Pacer p;
    PaceDelay(p, wall, 0);
    // Far ahead: only the frame shown, or the input at the second wait, ends the wait.
    EXPECT_TRUE(host::PresentOrWait(p, kCounting, wall, 10'000'000, idle));
    EXPECT_EQ(g_seen.presents, 2);
    EXPECT_EQ(g_seen.waits.size(), idle ? 1u : 2u);
    if (idle) {
      EXPECT_EQ(g_seen.waits.front(), 5'000);
      EXPECT_EQ(platform::Now(), 0);
    }
  }
  platform::ResetClock();
}

// The watch: waiting from an idle sync until input; a sound ends it and drops the backlog.
TEST(IdleWatch, WaitsFromAnEmptyPollUntilInputOrASound) {
  host::IdleWatch w;
  EXPECT_FALSE(host::StillWaiting(w, false, false)) << "running";
  EXPECT_TRUE(host::StillWaiting(w, true, false)) << "an empty poll";
  EXPECT_TRUE(host::StillWaiting(w, false, false)) << "time passing in between";
  EXPECT_FALSE(host::StillWaiting(w, false, true)) << "input reached the machine";
  EXPECT_FALSE(host::StillWaiting(w, false, false));
  EXPECT_TRUE(host::StillWaiting(w, true, false));
  platform::ResetClock();
  Pacer p;
  const host::WallMicros wall = 3'000'000;
  PaceDelay(p, wall - 40'000, 0);  // the machine 40 ms behind
  host::SoundMade(w, p, wall);
  EXPECT_FALSE(w.waiting);
  EXPECT_EQ(host::DueAt(p, platform::Now()), wall) << "the backlog is dropped";
  const host::WallMicros anchor = p.anchor_us;
  host::SoundMade(w, p, wall + 10'000);
  EXPECT_EQ(p.anchor_us, anchor) << "a sound while running changes nothing";
}

}  // namespace
