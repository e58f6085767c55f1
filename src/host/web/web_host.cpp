// The browser back end's flow: at each sync point it paces emulated time against the page's clock, shows frames, saves written files and runs the automation channel.
#include "host/web/web_host.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "host/common/game_progress.h"
#include "host/common/game_reports.h"
#include "host/common/gamepad.h"
#include "host/common/journal.h"
#include "host/common/opponent.h"
#include "host/common/pacing.h"
#include "host/common/protocol.h"
#include "host/common/recorder.h"
#include "host/common/speech.h"
#include "host/common/text_screen.h"
#include "host/web/web_audio.h"
#include "host/web/web_automation.h"
#include "host/web/web_canvas.h"
#include "host/web/web_input.h"
#include "host/web/web_page.h"
#include "host/web/web_results.h"
#include "host/web/web_screen_words.h"
#include "platform/machine/clock.h"
#include "platform/machine/drives.h"
#include "platform/machine/mouse_device.h"
#include "platform/machine/video_state.h"

namespace host::web {
namespace {

using platform::Micros;

// While the machine runs flat out, the page gets control this often to paint and deliver events.
constexpr WallMicros kYieldEveryUs = 12000;

struct State {
  Pacer pacer;
  PresentClock frames;
  bool blink_on = true;
  bool shown_once = false;
  bool pointer_shown = true;
  WallMicros last_yield_us = 0;
  std::uint64_t saved_closes = 0;
  bool automation = false;
  IdleWatch idle;
  bool ended = false;
  std::string words;     // the picture in words as the page has it
  std::string language;  // the page's, which the words are in
  bool in_game = false;  // between a game's start and its end
  // Journaled: the moment the input held back reaches the machine (-1: none waiting).
  Micros deliver_at = -1;
};

std::unique_ptr<State> g;

// The canvas's description follows what it shows.
void DescribeShown() {
  std::string words = ScreenInWords(g->language, g->in_game ? progress::Playing() : std::nullopt, progress::Line());
  if (words != g->words) {
    g->words = std::move(words);
    DescribeOnPage(g->words);
  }
}

// Shows the machine's state when it changed and a frame is allowed now; whether it did.
bool MaybePresent(WallMicros wall) {
  const bool blink = BlinkPhase(wall);
  const bool blink_changed = TextMode() && blink != g->blink_on;
  const bool flash_due = wall >= CanvasFlashDueAt();
  if (g->shown_once && !platform::VideoChanged() && !blink_changed && !flash_due) {
    return false;
  }
  if (!MayPresent(g->frames, wall)) {
    return false;
  }
  g->blink_on = blink;
  platform::TakeVideoChanged();
  g->shown_once = true;
  if (!ShowMachine(blink, wall)) {
    return false;
  }
  NotePresented(g->frames, wall);
  DescribeShown();
  return true;
}

// The picture as a still (cursor shown), for the automation channel and the run's end.
void PresentStill() {
  platform::TakeVideoChanged();
  g->shown_once = true;
  g->blink_on = true;
  const WallMicros wall = WallNow();
  ShowMachine(true, wall, true);
  NotePresented(g->frames, wall);
  DescribeShown();
}

// Hands control to the page; true when input arrived meanwhile.
bool Wait(WallMicros us) {
  WaitForInputOrTime(static_cast<double>(std::max<WallMicros>(us, 0)) / 1000.0);
  g->last_yield_us = WallNow();
  const bool input = TakeInputSeen();
  if (input) {
    g->frames.input_since = true;
  }
  return input;
}

// The loop's hooks: a frame when one is due, and the page while it waits.
Presented PresentDue(WallMicros wall) {
  const bool frame = MaybePresent(wall);
  return {frame, NextShowAt(g->frames, wall, platform::VideoChanged(), CanvasFlashDueAt())};
}

constexpr RealTimeHooks kRealTime{PresentDue, Wait};

void UpdatePointer() {
  const bool shown = mouse33::PointerShown();
  if (shown != g->pointer_shown) {
    g->pointer_shown = shown;
    ShowPagePointer(shown);
  }
}

// A file written by the program is kept in the browser's storage as soon as
// it is closed again, so that leaving the page never loses or damages it.
void SaveWrittenFiles() {
  const std::uint64_t closes = dos::WrittenFilesClosed();
  if (closes != g->saved_closes) {
    g->saved_closes = closes;
    SaveGameDirectory();
  }
}

// Journaled, the player's input and the journal's checks reach the machine at moments a replay reaches too.
void Deliver() {
  if (!recorder::Active() || g->automation) {
    return;
  }
  const Micros now = platform::Now();
  if (g->deliver_at < 0 && (InputWaiting() || recorder::CheckDue(now))) {
    g->deliver_at = recorder::NextDelivery(now);
  }
  if (g->deliver_at >= 0 && now >= g->deliver_at) {
    recorder::BeginDelivery(g->deliver_at, now);
    g->deliver_at = -1;
    DeliverInput(false);
    recorder::EndDelivery();
  }
}

void Sync(platform::SyncReason reason) {
  SaveWrittenFiles();
  if (g->automation) {
    protocol::Step(reason);
    g->automation = protocol::Active();
    if (!g->automation) {
      recorder::ScriptEnded(platform::Now());
    }
  }
  pad::Step();
  Deliver();
  opponent::Step(reason);
  UpdatePointer();
  WallMicros wall = WallNow();
  if (TakeInputSeen()) {
    g->frames.input_since = true;
  }
  const Micros now = platform::Now();
  // Waiting for input with nothing new to show (a flash that waits shows when due): longer sleeps (not while a
  // pad moves the hand).
  const bool waiting = StillWaiting(g->idle, reason == platform::SyncReason::kIdle, g->frames.input_since);
  const bool idle = waiting && !g->automation && (!platform::VideoChanged() || CanvasFlashWaiting()) && !pad::Active();
  const bool waited = PresentOrWait(g->pacer, kRealTime, wall, now, idle);
  if (!waited && wall - g->last_yield_us >= kYieldEveryUs) {
    Wait(0);
  }
  if (recorder::Active() && !g->automation && g->deliver_at < 0 && InputWaiting()) {
    g->deliver_at = recorder::NextDelivery(platform::Now());
  }
  Micros next = std::min(NextSyncAt(now, g->automation), pad::NextStepAt());
  if (g->deliver_at >= 0) {
    next = std::min(next, g->deliver_at);
  }
  platform::SetSyncAt(next);
}

constexpr SoundOut kSound{SpeakerChange, SpeakerBell};

void Speaker(bool on, int hz) {
  SoundMade(g->idle, g->pacer);
  ForwardSpeaker(g->pacer, g->automation, &kSound, on, hz);
}

void Bell() {
  SoundMade(g->idle, g->pacer);
  ForwardBell(g->pacer, g->automation, &kSound);
}

int ProgramEnded(int code) {
  recorder::ProgramEnded(platform::Now());  // the journal is cleared: the program ended by itself
  SpeakerChange(EventTime(g->pacer), false, 0);
  SaveWrittenFiles();
  PresentStill();
  g->ended = true;
  NoteRunEnded(code);
  if (g->automation) {
    // The rest of the commands still look at the final state.
    code = protocol::ProgramEnded(code);
  }
  CopyFinalTextToStderr(code != 0);
  return code;
}

// Before the automation channel waits for the page's next command: what the
// program wrote is saved and the picture is what the machine shows now.
void BeforeCommand() {
  SaveWrittenFiles();
  PresentStill();
}

// The page's next command has come (or the commands have ended): the
// player's input that came meanwhile reaches the machine first, journaled
// as commands in their place.
void AfterCommand() {
  if (recorder::Active()) {
    DeliverInput(true);
  }
}

// The automation channel ends the run (quit) while the program still runs.
void Finish() {
  if (g->ended) {
    return;
  }
  PresentStill();
  NoteRunEnded(124);
}

// The line under the picture follows the game; a finished game is kept in the browser's storage.
void GameEvent(const platform::GameEvent& event) {
  speech::Take(event, platform::Now());
  if (const auto finished = reports::Take(event, platform::Now())) {
    StoreResult(results::Line(*finished));
  }
  journal::NoteGame(event);
  ShowProgressLine(progress::Line());
  const bool in_game = event.kind != platform::GameEventKind::kWon && event.kind != platform::GameEventKind::kAbandoned;
  if (in_game != g->in_game) {
    g->in_game = in_game;
    NoteGameInProgress(in_game);
  }
  DescribeShown();
}

void ScreenEvent(const platform::ScreenEvent& event) { speech::Take(event); }

constexpr platform::HostInterface kPage{Sync, Speaker, Bell, ProgramEnded, GameEvent, ScreenEvent};

}  // namespace

const platform::HostInterface* Start(const host::Options& options) {
  g = std::make_unique<State>();
  g->language = PageLanguage();
  SetFlashing(options.flashing);
  g->saved_closes = dos::WrittenFilesClosed();
  g->last_yield_us = WallNow();
  speech::Listen(SayOnPage);
  HoldInput(recorder::Active());
  // A resumed run: the game as its journal left it.
  g->in_game = progress::Playing().has_value();
  if (!progress::Line().empty()) {
    ShowProgressLine(progress::Line());
  }
  if (AutomationWanted()) {
    g->automation = true;
    protocol::Start(recorder::Tee(CommandStream(BeforeCommand, AfterCommand)), AnswerStream(),
                    protocol::AtEndOfInput::kGoOn, protocol::Answers::kEvery, Finish);
  }
  return &kPage;
}

}  // namespace host::web
