// The headless back end: virtual time that only the automation protocol's commands let run.
#include "host/headless/headless_host.h"

#include <algorithm>

#include "host/common/game_reports.h"
#include "host/common/gamepad.h"
#include "host/common/journal.h"
#include "host/common/opponent.h"
#include "host/common/protocol.h"
#include "host/common/recorder.h"
#include "host/common/speech.h"
#include "platform/machine/clock.h"

namespace host::headless {
namespace {

// Nothing sleeps: the program runs until the running command is done (and
// the hand a pad moves is synced at each of its steps).
void Sync(platform::SyncReason reason) {
  protocol::Step(reason);
  pad::Step();
  opponent::Step(reason);
  platform::SetSyncAt(std::min({protocol::Deadline(), pad::NextStepAt(), opponent::Deadline()}));
}

void Speaker(bool on, int hz) { protocol::NoteSpeaker(on, hz); }

void Bell() { protocol::NoteBell(); }

int ProgramEnded(int code) {
  recorder::ProgramEnded(platform::Now());  // a journal is cleared, or kept when the run was closed in a game
  return protocol::ProgramEnded(code);
}

// Kept only in the file --results names (progress::Start), and the journal --journal names.
// And said in words for the protocol's said.
void GameEvent(const platform::GameEvent& event) {
  reports::Take(event, platform::Now());
  speech::Take(event, platform::Now());
  journal::NoteGame(event);
}

void ScreenEvent(const platform::ScreenEvent& event) { speech::Take(event); }

constexpr platform::HostInterface kHeadless{Sync, Speaker, Bell, ProgramEnded, GameEvent, ScreenEvent};

}  // namespace

const platform::HostInterface* Start(std::istream& in, std::ostream& out) {
  protocol::Start(in, out, protocol::AtEndOfInput::kEndRun, protocol::Answers::kEvery, nullptr);
  return &kHeadless;
}

}  // namespace host::headless
