// The window back end's flow: at each sync point it handles events, paces emulated time, presents frames and replays a script.
#include "host/sdl/sdl_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/common/decks.h"
#include "host/common/game_directory.h"
#include "host/common/game_progress.h"
#include "host/common/game_reports.h"
#include "host/common/gamepad.h"
#include "host/common/journal.h"
#include "host/common/opponent.h"
#include "host/common/pacing.h"
#include "host/common/presentation.h"
#include "host/common/protocol.h"
#include "host/common/recorder.h"
#include "host/common/stop_signals.h"
#include "host/common/text_screen.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_events.h"
#include "host/sdl/sdl_pads.h"
#include "host/sdl/sdl_window.h"
#include "host/sdl/window_settings.h"
#include "platform/machine/clock.h"
#include "platform/machine/display.h"
#include "platform/machine/frame_update.h"
#include "platform/machine/run_control.h"
#include "platform/machine/video_state.h"
#include "platform/system.h"

namespace host::sdl {
namespace {

using platform::Micros;

// Events are looked at this often while the machine runs flat out.
constexpr WallMicros kEventPollUs = 1000;

struct State {
  Pacer pacer;
  PresentClock frames;
  host::Presentation shown;  // the machine's picture and the one shown
  IdleWatch idle;
  bool sound = false;
  bool closing = false;   // the player closed the window: no more waiting
  std::string drop_note;  // after the title: what became of the pictures dropped on the window
  bool finished = false;
  bool running = false;       // the program has started
  bool display_lost = false;  // the display server went away: the run ends with status 1
  bool redraw = false;
  bool blink_on = true;
  WallMicros last_events_us = 0;
  bool script = false;
  std::ifstream script_file;
  host::RememberedWindow remembered;  // as the window settings file had it at start
  // Recording: the moment the inputs waiting in the event queue reach the machine (-1: none waiting).
  Micros deliver_at = -1;
};

std::unique_ptr<State> g;

// Shows the machine's state when it changed and a frame is allowed now; whether it did.
bool MaybePresent(WallMicros wall) {
  const bool blink = BlinkPhase(wall);
  const bool blink_changed = TextMode() && blink != g->blink_on;
  const bool flash_due = wall >= FlashDueAt(g->shown);
  if (!platform::VideoChanged() && !blink_changed && !g->redraw && !flash_due) {
    return false;
  }
  if (!MayPresent(g->frames, wall)) {
    return false;
  }
  if (platform::TakeVideoChanged() || blink_changed || flash_due) {
    g->blink_on = blink;
    const ShownChange changed = TakePicture(g->shown, blink, wall);
    if (changed.Empty() && !g->redraw) {
      // The same picture (drawing over memory with what it held, a blink
      // phase that shows nothing new), or a flash that waits its turn.
      return false;
    }
    if (changed.Empty()) {
      Redraw();
    } else {
      Present(g->shown.shown, changed.rows, changed.recoloured);
    }
  } else {
    Redraw();
  }
  g->redraw = false;
  NotePresented(g->frames, wall);
  return true;
}

void Close() {
  if (g->closing) {
    return;
  }
  g->closing = true;
  HideWindow();
  sys::RequestClose();
  recorder::Close();
}

// Pictures dropped on the window join the deck "dropped"; the program has
// its library open already, so they are dealt from the next start with --deck dropped.
void AddDroppedPictures(const std::vector<std::string>& files) {
  decks::Report report;
  report.tell = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  const std::vector<std::filesystem::path> paths(files.begin(), files.end());
  const decks::Outcome o = decks::AddPictures(decks::DeckDirectory(decks::kDroppedDeck), paths, false,
                                              BundledDataDirectory("tavelon"), report);
  if (o.written && o.converted > 0) {
    g->drop_note = " - " + std::to_string(o.converted) + (o.converted == 1 ? " picture" : " pictures") +
                   " added to the deck \"dropped\" (" + std::to_string(o.pictures) +
                   " in all): start with --deck dropped to play them";
  } else if (o.same > 0 && o.refused == 0) {
    g->drop_note = " - already in the deck \"dropped\"";
  } else {
    g->drop_note = " - not added to the deck \"dropped\": " + (o.written ? std::string("no new picture") : o.error);
  }
  std::fprintf(stderr, "%s\n", decks::Summary(decks::kDroppedDeck, o).c_str());
  SetWindowTitle(progress::WindowTitle() + g->drop_note);
}

// Events; true when the program should go on at once to answer input.
bool TakeEvents(int timeout_ms) {
  bool delivering = false;
  if (recorder::Active()) {
    // Recording: events wait in the queue until the machine reaches the
    // moment the recorder gives them, a point a replay reaches too.
    const Micros now = platform::Now();
    if (g->script || g->deliver_at < 0 || now < g->deliver_at) {
      const bool waiting = EventsWaiting(timeout_ms);
      g->last_events_us = WallNow();
      if (!waiting) {
        return false;
      }
      if (g->script) {
        // The script's own inputs first; the player's wait until it is over.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(timeout_ms, 1)));
        return false;
      }
      if (g->deliver_at < 0) {
        g->deliver_at = recorder::NextDelivery(now);
      }
      return true;  // the program runs on to that moment
    }
    recorder::BeginDelivery(g->deliver_at, now);
    g->deliver_at = -1;
    timeout_ms = 0;
    delivering = true;
  }
  const EventsSeen seen = HandleEvents(timeout_ms);
  if (std::vector<std::string> dropped = TakeDroppedFiles(); !dropped.empty()) {
    AddDroppedPictures(dropped);
  }
  g->last_events_us = WallNow();
  if (seen.close) {
    Close();
  }
  if (delivering) {
    recorder::EndDelivery();
  }
  g->redraw = g->redraw || seen.redraw;
  if (seen.input) {
    g->frames.input_since = true;
  }
  return seen.input || seen.close;
}

// The loop's hooks: a frame when one is due, and the events while it waits.
Presented PresentDue(WallMicros wall) {
  const bool frame = MaybePresent(wall);
  return {frame, NextShowAt(g->frames, wall, platform::VideoChanged() || g->redraw, FlashDueAt(g->shown))};
}

bool WaitForEvents(WallMicros us) {
  const int timeout_ms = static_cast<int>(std::max<WallMicros>(1, (us + 999) / 1000));
  return TakeEvents(timeout_ms);
}

constexpr RealTimeHooks kRealTime{PresentDue, WaitForEvents};

void Finish() {
  if (g->finished) {
    return;
  }
  g->finished = true;
  if (g->sound) {
    CloseAudio(!g->closing);
  }
  // The window's size and full screen as the player left them, for the next start.
  const host::RememberedWindow keep = host::ToRemember(g->remembered, WindowOpened(), WindowNow());
  if (!(keep == g->remembered)) {
    host::SaveWindowSettings(host::WindowSettingsFile(), keep);
  }
  CloseWindow();
}

void Sync(platform::SyncReason reason) {
  g->running = true;
  if (StopRequested()) {
    Close();  // a stop signal is the close button
  }
  if (g->closing) {
    // The exit chain runs to its end without waiting and without showing.
    platform::SetSyncAt(std::numeric_limits<Micros>::max());
    return;
  }
  if (g->script) {
    protocol::Step(reason);
    g->script = protocol::Active();
    if (!g->script) {
      recorder::ScriptEnded(platform::Now());
    }
  }
  WallMicros wall = WallNow();
  if (g->deliver_at < 0 && recorder::CheckDue(platform::Now())) {
    g->deliver_at = recorder::NextDelivery(platform::Now());  // the journal's check, at a moment a replay reaches
  }
  const bool delivery_due = g->deliver_at >= 0 && !g->script && platform::Now() >= g->deliver_at;
  if (delivery_due || wall - g->last_events_us >= kEventPollUs) {
    TakeEvents(0);
  }
  if (g->sound) {
    RestAudioWhenSilent(wall);
  }
  pad::Step();
  opponent::Step(reason);
  FollowDriverPointer();
  UpdatePointer();
  const Micros now = platform::Now();
  if (!g->closing) {
    // Waiting for input: longer sleeps, each ended by a frame shown when the picture goes on changing
    // (not while a pad moves the hand).
    const bool waiting = StillWaiting(g->idle, reason == platform::SyncReason::kIdle, g->frames.input_since);
    const bool idle = waiting && !g->script && !recorder::Active() && !pad::Active();
    PresentOrWait(g->pacer, kRealTime, wall, now, idle);
  }
  Micros next = std::min(NextSyncAt(now, g->script), pad::NextStepAt());
  if (g->deliver_at >= 0) {
    next = std::min(next, g->deliver_at);
  }
  platform::SetSyncAt(g->closing ? std::numeric_limits<Micros>::max() : next);
}

constexpr SoundOut kSound{SpeakerChange, SpeakerBell};

// The sound device while it plays: not once the player has closed the window.
const SoundOut* Sound() { return g->sound && !g->closing ? &kSound : nullptr; }

void Speaker(bool on, int hz) {
  SoundMade(g->idle, g->pacer);
  ForwardSpeaker(g->pacer, g->script, Sound(), on, hz);
}

void Bell() {
  SoundMade(g->idle, g->pacer);
  ForwardBell(g->pacer, g->script, Sound());
}

int ProgramEnded(int code) {
  if (g->display_lost) {
    code = 1;
  }
  recorder::ProgramEnded(platform::Now());
  if (g->sound && !g->closing) {
    SpeakerChange(EventTime(g->pacer), false, 0);
  }
  if (g->script && !g->closing) {
    // The rest of the script still looks at the final state (and may quit).
    code = protocol::ProgramEnded(code);
  }
  Finish();
  CopyFinalTextToStderr(code != 0);
  return code;
}

void FinishHook() { Finish(); }

// The display went away in the middle of an SDL call (Xlib found the
// connection dead): the run ends here as for the close button, its exit
// chain run from this point without waiting, and the process with status 1.
[[noreturn]] void DisplayLost() {
  std::fprintf(stderr, "tavelon: the connection to the display was lost\n");
  if (g && g->running && !g->finished) {
    g->display_lost = true;
    Close();
    try {
      sys::DeliverInterrupts();
      sys::Halt(sys::ExitCode());  // the exit chain was running already: the rest of it
    } catch (const platform::RunEnded&) {
    }
  }
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(1);
}

// The title bar follows the game (the variant, the turn, the groups found, the best so far), and so does a full screen's margin.
void GameEvent(const platform::GameEvent& event) {
  reports::Take(event, platform::Now());
  journal::NoteGame(event);
  if (!g->closing) {
    SetWindowTitle(progress::WindowTitle() + g->drop_note);
    SetMarginLine(progress::Line());
  }
}

constexpr platform::HostInterface kWindow{Sync, Speaker, Bell, ProgramEnded, GameEvent};

// Without a window the run ends before the program starts.
int g_failed_status = 1;
void FailedSync(platform::SyncReason) { throw platform::RunEnded{g_failed_status}; }
void NoSpeaker(bool, int) {}
void NoBell() {}
int FailedEnded(int) { return g_failed_status; }
constexpr platform::HostInterface kFailed{FailedSync, NoSpeaker, NoBell, FailedEnded};

const platform::HostInterface* Fail(const std::string& message, int status) {
  std::fprintf(stderr, "%s\n", message.c_str());
  g_failed_status = status;
  g.reset();
  return &kFailed;
}

}  // namespace

const platform::HostInterface* Start(const host::Options& options) {
  g = std::make_unique<State>();
  g->shown.flashing = options.flashing;
  if (!options.script.empty()) {
    if (!protocol::OpenScript(options.script, g->script_file)) {
      return Fail("tavelon: cannot read the script " + options.script, 2);
    }
    g->script = true;
    // A player watches the window, not a terminal: only a script's errors are
    // worth a line (on the standard error stream).
    protocol::Start(recorder::Tee(g->script_file), std::cerr, protocol::AtEndOfInput::kGoOn,
                    protocol::Answers::kErrorsOnly, FinishHook);
  }
  std::string error;
  g->remembered = host::LoadWindowSettings(host::WindowSettingsFile());
  WatchDisplay(DisplayLost);
  if (!OpenWindow(WindowSettings{options.scale, options.fullscreen, options.square_pixels, options.renderer == "gpu",
                                 g->remembered},
                  error)) {
    return Fail("tavelon: cannot open a window (" + error + "); --headless runs without one", 1);
  }
  g->frames.interval_us = RefreshIntervalUs();
  OpenPads();
  SetWindowTitle(progress::WindowTitle());  // a resumed run's game as its journal left it
  g->sound = !options.mute && OpenAudio();
  if (!options.mute && !g->sound) {
    std::fprintf(stderr, "tavelon: no sound device, playing without sound\n");
  }
  g->last_events_us = WallNow();
  return &kWindow;
}

}  // namespace host::sdl
