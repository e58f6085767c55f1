// Emulated machine time: every platform operation costs time by one speed profile.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/dos_services.h"

namespace platform {

using Micros = std::int64_t;

// What the operations of the emulated PC cost, in emulated microseconds, on
// the default machine (a period AT-class PC with an EGA/VGA card).
struct SpeedProfile {
  Micros put_pixel;        // one graphics-library single-pixel write or read
  Micros line_base;        // a line, rectangle side or bar call
  double line_per_pixel;   // per pixel of a line (times its thickness)
  double fill_per_pixel;   // per pixel of a bar
  double image_per_pixel;  // per pixel of getimage / putimage
  Micros image_base;
  Micros text_per_stroke;  // one stroke of a stroked-font character
  Micros graph_call;       // other graphics-library calls (colours, styles)
  Micros init_graph;       // initgraph / setgraphmode (mode set and clear)
  Micros bios_call;        // an int 10h service
  Micros bios_palette;     // int 10h AH=0Bh, waits for the vertical retrace
  Micros set_mode;         // int 10h AH=00h
  double video_per_byte;   // direct writes to video memory
  Micros key_poll;         // keyboard status (int 16h AH=01h)
  Micros key_read;         // reading one character
  Micros mouse_call;       // one int 33h function
  Micros console_char;     // one character written to the text console
  Micros dos_call;         // a DOS service (clock, attributes, directories)
  Micros file_open;        // open, create or close
  Micros file_seek;
  Micros file_io_base;  // a read or write call
  double file_per_byte;
  Micros speaker_call;  // speaker on or off
};

// The clock's state, read and advanced by the inline fast paths below: a
// pixel write charges its time millions of times a second, so the common case
// (no sync due, no interrupt waiting) is two compares and an add.
namespace clock_state {
struct Timeline {
  Micros now = 0;
  Micros sync_at = std::numeric_limits<Micros>::max();
  // A Ctrl-Break or a close waits to be delivered, or the host asked for a
  // sync: atomic, as a signal handler may set it.
  std::atomic<bool> interrupt_pending = false;
};
extern constinit Timeline g_timeline;
extern constinit SpeedProfile g_speed;
void ChargeSlow(Micros cost);  // syncs the host if due, delivers interrupts, then advances
}  // namespace clock_state

// Default profile, "xt" (slower), "fast"; or a factor on the default (2 = twice as fast).
bool SelectSpeed(std::string_view name_or_factor);
inline const SpeedProfile& Speed() { return clock_state::g_speed; }

// Emulated microseconds since the machine started.
inline Micros Now() { return clock_state::g_timeline.now; }

// Advances emulated time without delivering interrupts (inside an operation).
inline void Advance(Micros us) {
  if (us > 0) {
    clock_state::g_timeline.now += us;
  }
}

// Charges an operation: delivers any pending Ctrl-Break or window close first
// (an interrupt arrives between operations), then advances time by cost.
// The host is synced between operations, never inside one: when an
// operation's time carries emulated time past the sync point, the host sees
// the machine once that operation is done, at the start of the next one.
inline void Charge(Micros cost) {
  const clock_state::Timeline& t = clock_state::g_timeline;
  if (t.now >= t.sync_at || t.interrupt_pending.load(std::memory_order_relaxed)) {
    clock_state::ChargeSlow(cost);
  } else {
    Advance(cost);
  }
}
void Charge(double cost);

// Whether operations whose times add up to span, charged one after another
// from now, would all start before the host's sync point with no interrupt
// waiting: then none of them would hand control to the host or deliver one,
// and their time may be advanced at once.
inline bool RunsUninterrupted(Micros span) {
  const clock_state::Timeline& t = clock_state::g_timeline;
  return !t.interrupt_pending && t.now + span < t.sync_at;
}

// Charges an operation on an open file: as Charge, but a sync that falls due
// waits for the next other operation, so that a record's append, from its
// size query to its close, is one stretch of the machine with no host in it.
void ChargeFileOperation(double cost);

// Asks for a sync at the next operation whatever the time: async-signal-safe,
// so that a signal handler can have the host look at once.
void RequestHostSync();

// Called by the system module when an interrupt is raised, so that the next
// charge delivers it.
void NoteInterruptPending();

// Millisecond delay (the CRT delay): time passes in slices so that the host
// can sync in the middle of a long delay.
void DelayMs(int ms);

// The host asks to be synced when emulated time reaches at (or at once if past).
void SetSyncAt(Micros at);

// Input-poll bookkeeping for idle detection: a poll that found nothing, with
// no delay since the previous empty poll, means the program waits for input.
void NoteInputPoll(bool found_input);
void NoteBlockingWait();  // a read that would block: idle at once

// The DOS time of day when the machine starts (dos::CurrentTimeOfDay reads it on).
void SetClockStart(const dos::TimeOfDay& start);

}  // namespace platform
