// The journal's replay: its commands through the automation protocol in virtual time, its check values compared on the way.
#include "host/common/journal_replay.h"

#include <algorithm>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>

#include "host/common/game_progress.h"
#include "host/common/gamepad.h"
#include "host/common/protocol.h"
#include "host/common/recorder.h"
#include "platform/machine/clock.h"

namespace host::journal {
namespace {

// The body's lines for the protocol, one at a time: a check line is compared
// with the machine when the protocol asks for the line after it (the moment
// the journal took it), the journal's other lines are left out.
class Lines : public std::streambuf {
 public:
  explicit Lines(std::string body) : body_(std::move(body)) {}
  bool Differs() const { return differs_; }

 protected:
  int_type underflow() override {
    while (at_ < body_.size()) {
      const std::size_t end = body_.find('\n', at_);
      const std::size_t stop = end == std::string::npos ? body_.size() : end + 1;
      const std::string_view line = std::string_view(body_).substr(at_, stop - at_);
      const std::size_t start = at_;
      at_ = stop;
      if (line.starts_with("check ")) {
        const std::string_view value = line.substr(6, line.find_first_of("\r\n") - 6);
        if (value != VideoCheck()) {
          differs_ = true;
          return traits_type::eof();
        }
        continue;
      }
      if (line.starts_with("game ") || line.starts_with("unresumable")) {
        continue;
      }
      setg(body_.data() + start, body_.data() + start, body_.data() + stop);
      return traits_type::to_int_type(*gptr());
    }
    return traits_type::eof();
  }

 private:
  std::string body_;
  std::size_t at_ = 0;
  bool differs_ = false;
};

// The protocol's answers go nowhere: a command the journal holds that the
// protocol refuses was refused in the run that wrote it too, and changed
// nothing; what matters of the machine is compared by the check values.
class Nowhere : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

struct State {
  Resumption how;
  std::unique_ptr<Lines> lines;
  std::unique_ptr<std::istream> in;
  Nowhere nowhere;
  std::unique_ptr<std::ostream> out;
  bool done = false;
};

std::unique_ptr<State> g;

bool Wrong() { return g->lines->Differs(); }

// The journal is over: the run goes on with the back end, from this very sync.
const platform::HostInterface& GoOn() {
  g->done = true;
  progress::SetQuiet(false);
  Continue();
  recorder::Resumed(platform::Now());
  platform::InstallHost(g->how.go_on());
  return platform::Host();
}

void Sync(platform::SyncReason reason) {
  if (g->done) {
    platform::Host().sync(reason);
    return;
  }
  protocol::Step(reason);
  pad::Step();  // the hand a pad moves, as headless moves it
  if (Wrong()) {
    g->how.set_aside();
  }
  if (protocol::Active()) {
    platform::SetSyncAt(std::min(protocol::Deadline(), pad::NextStepAt()));
    return;
  }
  GoOn().sync(reason);
}

void Silent(bool, int) {}
void SilentBell() {}

// The run the journal holds had ended already: the back end sees its end.
int ProgramEnded(int code) {
  if (Wrong()) {
    g->how.set_aside();
  }
  return GoOn().program_ended(code);
}

void GameEvent(const platform::GameEvent& event) {
  progress::Note(event, platform::Now());
  NoteGame(event);
}

constexpr platform::HostInterface kReplay{Sync, Silent, SilentBell, ProgramEnded, GameEvent};

}  // namespace

const platform::HostInterface* Replay(Contents contents, const Resumption& how) {
  g = std::make_unique<State>();
  g->how = how;
  g->lines = std::make_unique<Lines>(std::move(contents.body));
  g->in = std::make_unique<std::istream>(g->lines.get());
  g->out = std::make_unique<std::ostream>(&g->nowhere);
  progress::SetQuiet(true);
  protocol::Start(*g->in, *g->out, protocol::AtEndOfInput::kGoOn, protocol::Answers::kErrorsOnly, nullptr);
  return &kReplay;
}

bool Replayed() { return g != nullptr && g->done; }

}  // namespace host::journal
