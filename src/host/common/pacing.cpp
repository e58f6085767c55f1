// Pacing of emulated time against the wall clock and the rate at which frames are shown.
#include "host/common/pacing.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "host/common/opponent.h"
#include "host/common/protocol.h"
#include "host/common/recorder.h"
#include "platform/machine/clock.h"
#include "platform/machine/video_state.h"

namespace host {

// The steady clock does not jump when the system time is set. Its zero point is arbitrary, so only
// differences between its values mean anything.
WallMicros WallNow() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

WallMicros DueAt(const Pacer& pacer, std::int64_t emulated_us) { return pacer.anchor_us + emulated_us; }

// Lag is positive when the machine is behind the wall clock. The function may move the anchor, and
// with it every later DueAt.
WallMicros PaceDelay(Pacer& pacer, WallMicros wall_us, std::int64_t emulated_us, WallMicros slack_us) {
  if (!pacer.started) {
    pacer.started = true;
    // Anchoring at the first call makes the lag 0, whatever emulated time has already passed.
    pacer.anchor_us = wall_us - emulated_us;
  }
  const WallMicros lag = wall_us - DueAt(pacer, emulated_us);
  if (lag > kMaxLagUs) {
    // Moving the anchor by the whole lag makes the present emulated moment due now.
    pacer.anchor_us += lag;
    return 0;
  }
  if (lag >= 0) {
    return 0;
  }
  // A machine 3000 us ahead with a slack of 8000 sleeps 11000 us and wakes 8000 us behind. It then
  // runs without sleeping until it is ahead again.
  return -lag + slack_us;
}

bool MayPresent(const PresentClock& clock, WallMicros wall_us) {
  return clock.input_since || clock.last_us < 0 || wall_us >= NextPresentAt(clock);
}

WallMicros NextPresentAt(const PresentClock& clock) {
  // A millisecond early: the refresh rate and the sleep are both approximate.
  return clock.last_us < 0 ? 0 : clock.last_us + clock.interval_us - 1000;
}

void NotePresented(PresentClock& clock, WallMicros wall_us) {
  clock.last_us = wall_us;
  clock.input_since = false;
}

bool TextMode() { return platform::Video().mode == bios::kText80x25; }

WallMicros NextShowAt(const PresentClock& frames, WallMicros wall_us, bool pending, WallMicros flash_due_us) {
  // The maximum stands for "nothing to show"; each reason below can only bring the time forward.
  WallMicros at = std::numeric_limits<WallMicros>::max();
  if (pending) {
    at = std::max(wall_us, NextPresentAt(frames));
  }
  // The later of the two times counts, so even a flash already due waits for the frame clock.
  at = std::min(at, std::max(flash_due_us, NextPresentAt(frames)));
  if (TextMode()) {
    at = std::min(at, NextBlinkAt(wall_us));
  }
  return at;
}

bool StillWaiting(IdleWatch& watch, bool idle_reason, bool input) {
  // The state latches: an idle sync sets it, later syncs without a reason keep it, and input
  // clears it even at an idle sync.
  watch.waiting = !input && (watch.waiting || idle_reason);
  return watch.waiting;
}

void SoundMade(IdleWatch& watch, Pacer& pacer, WallMicros wall_us) {
  if (!watch.waiting) {
    return;
  }
  watch.waiting = false;
  const WallMicros lag = wall_us - DueAt(pacer, platform::Now());
  if (pacer.started && lag > 0) {
    pacer.anchor_us += lag;
  }
}

bool PresentOrWait(Pacer& pacer, const RealTimeHooks& hooks, WallMicros wall_us, std::int64_t emulated_us, bool idle) {
  const WallMicros until = wall_us + PaceDelay(pacer, wall_us, emulated_us, idle ? kIdleSlackUs : kPaceSlackUs);
  bool waited = false;
  while (true) {
    const Presented presented = hooks.present(wall_us);
    if (wall_us >= until || (idle && waited && presented.frame)) {
      break;
    }
    const bool input = hooks.wait(std::min(until, presented.next_show_us) - wall_us);
    waited = true;
    wall_us = hooks.now();
    if (input) {
      if (idle) {
        // The machine answers now, not after running the polls it slept through
        // (which would also stamp the answer's sounds in the past). A recorded
        // run (the journal) keeps its emulated time whole, as a replay has it:
        // the wall clock's anchor moves instead.
        const WallMicros behind = std::max<WallMicros>(0, wall_us - DueAt(pacer, emulated_us));
        if (recorder::Active()) {
          pacer.anchor_us += behind;
        } else {
          platform::Advance(behind);
        }
      }
      break;
    }
  }
  return waited;
}

WallMicros EventTime(const Pacer& pacer) { return DueAt(pacer, platform::Now()); }

// The script and the sound device are served independently, so either, both or neither may receive
// the change. A null sound means there is no device.
void ForwardSpeaker(const Pacer& pacer, bool scripted, const SoundOut* sound, bool on, int hz) {
  if (scripted) {
    protocol::NoteSpeaker(on, hz);
  }
  if (sound != nullptr) {
    sound->speaker(EventTime(pacer), on, hz);
  }
}

void ForwardBell(const Pacer& pacer, bool scripted, const SoundOut* sound) {
  if (scripted) {
    protocol::NoteBell();
  }
  if (sound != nullptr) {
    sound->bell(EventTime(pacer));
  }
}

std::int64_t NextSyncAt(std::int64_t emulated_us, bool scripted) {
  // The computer's hand moves at its own moments too.
  const std::int64_t next = std::min(emulated_us + kSyncEveryUs, opponent::Deadline());
  return scripted ? std::min(next, protocol::Deadline()) : next;
}

}  // namespace host
