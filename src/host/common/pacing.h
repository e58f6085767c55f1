// Emulated time paced against the wall clock, and when a frame may be shown, for the back ends that run in real time.
#pragma once

#include <cstdint>

namespace host {

using WallMicros = std::int64_t;

// The emulation may run this far ahead before the host sleeps, and sleeps on
// until it is this far behind: fewer, longer sleeps while the program polls.
inline constexpr WallMicros kPaceSlackUs = 8000;
// Further behind than this (a blocked window, a slow machine) the backlog is
// dropped instead of run at full speed.
inline constexpr WallMicros kMaxLagUs = 100000;
// While the program only waits for input and nothing new is to be shown,
// the host sleeps on until the machine is this far behind and then lets it
// catch up unseen: a fifth of the wake-ups of a busy machine.
inline constexpr WallMicros kIdleSlackUs = 50000;
// A back end takes control at least this often (emulated time), to pace,
// present and read input.
inline constexpr std::int64_t kSyncEveryUs = 5000;
// The text cursor and blinking characters change phase this often.
inline constexpr WallMicros kBlinkUs = 266667;
inline bool BlinkPhase(WallMicros wall) { return (wall / kBlinkUs) % 2 == 0; }
inline WallMicros NextBlinkAt(WallMicros wall) { return (wall / kBlinkUs + 1) * kBlinkUs; }

// The host's steady clock.
WallMicros WallNow();

struct Pacer {
  bool started = false;
  WallMicros anchor_us = 0;  // the wall time at which emulated time 0 was due
};

// The wall time at which emulated time is due.
WallMicros DueAt(const Pacer& pacer, std::int64_t emulated_us);

// How long the host sleeps before the machine goes on at emulated time
// emulated_us, the wall clock showing wall_us (0: go on at once).
// slack_us: how far behind the sleep lets the machine fall.
WallMicros PaceDelay(Pacer& pacer, WallMicros wall_us, std::int64_t emulated_us, WallMicros slack_us = kPaceSlackUs);

// Frames are shown at most once per display refresh, but at once when the
// program has answered input.
struct PresentClock {
  WallMicros interval_us = 16667;
  WallMicros last_us = -1;   // never yet
  bool input_since = false;  // input was delivered since the last frame
};

bool MayPresent(const PresentClock& clock, WallMicros wall_us);
// The earliest time at which a frame may be shown.
WallMicros NextPresentAt(const PresentClock& clock);
void NotePresented(PresentClock& clock, WallMicros wall_us);

// The machine shows text mode: its cursor and blinking cells follow the blink phase.
bool TextMode();

// The next wall time at which a frame must be shown even without input: a
// change waiting (pending) as soon as the frame clock allows, a held-back
// full-screen flash when it is due (flash_due_us), the text blink's next phase.
WallMicros NextShowAt(const PresentClock& frames, WallMicros wall_us, bool pending, WallMicros flash_due_us);

// What a real-time back end's present hook did: whether it showed a frame,
// and the next wall time at which something must be shown even without input.
struct Presented {
  bool frame = false;
  WallMicros next_show_us = 0;
};

// What a real-time back end fills in for the loop at its sync points.
struct RealTimeHooks {
  // Shows the machine's state if it changed and a frame is allowed at wall_us.
  Presented (*present)(WallMicros wall_us);
  // Hands control to the host's events for up to us of wall time; true when
  // input arrived that the program is to answer at once.
  bool (*wait)(WallMicros us);
  // The wall clock, read after each wait (a test gives a clock of its own).
  WallMicros (*now)() = WallNow;
};

// Whether the program only waits for input: from a sync at which it polled
// and found nothing (or blocked reading a key) until input reaches it or it
// makes a sound. The sync points in between (its time passing in a long
// operation, a colour change of the start picture) are idle too.
struct IdleWatch {
  bool waiting = false;
};
// At a sync for the reason given (idle: the platform's kIdle); input: input
// reached the machine since the last frame.
bool StillWaiting(IdleWatch& watch, bool idle_reason, bool input);
// The program makes a sound: it no longer only waits, and a machine left
// behind by the longer sleeps drops that backlog, so that the sound is
// stamped at the present moment and plays whole. wall_us: the wall clock now.
void SoundMade(IdleWatch& watch, Pacer& pacer, WallMicros wall_us);
inline void SoundMade(IdleWatch& watch, Pacer& pacer) { SoundMade(watch, pacer, WallNow()); }

// At a sync point, the wall clock showing wall_us and the machine at emulated
// time emulated_us: presents and waits, in turn, until that time is due or
// input arrives. Returns whether it waited at all. idle: the program only
// polls for input, so the sleep is longer (kIdleSlackUs); input that ends it
// finds the machine at the present moment, as if its polls in between had
// run (they would have found nothing). A frame shown after a wait ends an
// idle one too: while the program waits its picture may go on changing (a
// colour cycle, an animation), and the machine runs on to make the next
// frame, so that the host wakes once a frame and not at each sync as well.
bool PresentOrWait(Pacer& pacer, const RealTimeHooks& hooks, WallMicros wall_us, std::int64_t emulated_us,
                   bool idle = false);

// The wall time at which the machine's present moment is due: when its
// sound plays.
WallMicros EventTime(const Pacer& pacer);

// The sound device of a real-time back end, its changes stamped with the wall
// time at which they are due.
struct SoundOut {
  void (*speaker)(WallMicros at_us, bool on, int hz);
  void (*bell)(WallMicros at_us);
};

// The speaker and the bell at the machine's present moment: to a running
// script's tones when scripted, and to the sound device when there is one.
void ForwardSpeaker(const Pacer& pacer, bool scripted, const SoundOut* sound, bool on, int hz);
void ForwardBell(const Pacer& pacer, bool scripted, const SoundOut* sound);

// The emulated time of the next sync: soon enough to pace, present and read
// input, and no later than a running script's next deadline.
std::int64_t NextSyncAt(std::int64_t emulated_us, bool scripted);

}  // namespace host
