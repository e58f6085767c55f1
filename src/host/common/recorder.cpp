// Recording a run: protocol lines copied as they are read, window inputs at whole milliseconds after the last, as commands with waits.
#include "host/common/recorder.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>
#include <map>
#include <memory>
#include <streambuf>
#include <string_view>
#include <utility>
#include <vector>

#include "host/common/journal.h"
#include "host/common/key_spec.h"
#include "host/common/protocol_lines.h"
#include "platform/machine/run_control.h"

namespace host::recorder {
namespace {

using platform::Micros;

// Gives the lines of a stream one at a time and hands each to the recording as it goes.
class TeeBuffer : public std::streambuf {
 public:
  explicit TeeBuffer(std::istream& in) : in_(in) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) {
      return traits_type::to_int_type(*gptr());
    }
    std::string line;
    bool too_long = false;
    if (!protocol::ReadLine(in_, line, too_long)) {
      if (in_.bad()) {
        throw std::ios_base::failure(protocol::ReadError());  // for the reader of this stream to see
      }
      return traits_type::eof();
    }
    if (too_long) {
      // Not recorded, and handed on one byte over the cap, so that the protocol refuses it too.
      line.push_back(' ');
    } else {
      Take(line);
    }
    line_ = std::move(line);
    line_ += '\n';
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  static void Take(std::string line);
  std::istream& in_;
  std::string line_;
};

struct Recording {
  bool to_file = false;  // --record: the lines go to a file
  bool journal = false;  // the lines go to the run's journal
  std::ofstream out;
  std::filesystem::path path;
  std::uintmax_t whole = 0;  // bytes of the lines written whole
  bool failed = false;       // a write failed: reported, cut back to whole lines, no more written
  Micros last = 0;           // emulated time of the last delivery (a replay's stop there)
  Micros due = -1;           // the delivery being written: its whole-millisecond moment
  Micros due_now = 0;        // and the time the machine shows then
  bool script = false;       // a script's lines are being copied; the window's inputs wait
  int buttons = 0;
  std::unique_ptr<TeeBuffer> tee_buffer;
  std::unique_ptr<std::istream> tee;
};

std::unique_ptr<Recording> g;

void Line(const std::string& text) {
  if (g->journal) {
    journal::Input(text);
  }
  if (g->failed || !g->to_file) {
    return;
  }
  g->out << text << '\n';
  g->out.flush();  // a run that crashes or is killed keeps what it recorded
  if (g->out) {
    g->whole += text.size() + 1;
    return;
  }
  // A full disk, say: said at once, and the recording ends at its last whole line.
  g->failed = true;
  g->out.close();
  std::error_code ec;
  std::filesystem::resize_file(g->path, g->whole, ec);
  std::fprintf(stderr,
               "tavelon: cannot write the recording %s any more (a full disk?); it ends at its last whole line\n",
               g->path.string().c_str());
}

// Commands that only look at the machine are left out: a replay gives the same run without them.
bool Looks(std::string_view word) {
  static constexpr std::array<std::string_view, 9> kLooks = {"shot",  "pixel", "rgb",      "screen", "cursor",
                                                             "tones", "time",  "progress", "reports"};
  for (const std::string_view look : kLooks) {
    if (word == look) return true;
  }
  return false;
}

void TeeBuffer::Take(std::string line) {
  if (!g) {
    return;
  }
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  const auto first = line.find_first_not_of(" \t");
  if (first == std::string::npos || line[first] == '#') {
    return;
  }
  const auto end = line.find_first_of(" \t", first);
  const std::string_view word = std::string_view(line).substr(first, end == std::string::npos ? end : end - first);
  if (Looks(word)) {
    return;
  }
  if (g->journal) {
    journal::Command(line);
  }
  if (!g->to_file) {
    return;
  }
  const bool journal = std::exchange(g->journal, false);  // it has the command already, with its check
  Line("# at " + std::to_string(platform::Now() / 1000) + " ms");
  Line(line);
  g->journal = journal;
}

// Every key name of the protocol by the BIOS word it gives.
const std::map<std::pair<std::uint16_t, bool>, std::string>& SpecsByWord() {
  static const auto table = [] {
    std::map<std::pair<std::uint16_t, bool>, std::string> specs;
    const std::vector<std::string> names = KeySpecNames();
    for (const std::string prefix : {"", "shift+", "ctrl+", "alt+"}) {
      for (const std::string& name : names) {
        if (const auto key = ParseKeySpec(prefix + name)) {
          specs.emplace(std::make_pair(key->word, key->toggles_insert), prefix + name);
        }
      }
    }
    return specs;
  }();
  return table;
}

// Writes the wait that brings a replay to this delivery, once per delivery.
void Delivered() {
  if (g->due < 0) {
    return;
  }
  if (g->due > g->last) {
    Line("wait " + std::to_string((g->due - g->last) / 1000));
  }
  g->last = g->due_now;
  g->due = -1;
  if (g->journal && journal::CheckWanted(g->last)) {
    journal::Check();
  }
}

}  // namespace

bool Open(const std::string& path, std::string& error) {
  std::ofstream out(path, std::ios::trunc);
  if (!out) {
    error = "tavelon: cannot write the recording " + path;
    return false;
  }
  if (!g) {
    g = std::make_unique<Recording>();
  }
  g->path = path;
  g->out = std::move(out);
  g->to_file = true;
  const bool journal = std::exchange(g->journal, false);
  Line("# TAVELON recording: replay with --script FILE and the same --clock");
  g->journal = journal;
  return true;
}

void Journal() {
  if (!g) {
    g = std::make_unique<Recording>();
  }
  g->journal = true;
}

void Comment(const std::string& text) {
  if (g) Line("# " + text);
}

bool Active() { return g != nullptr; }

bool Failed() { return g != nullptr && g->to_file && g->failed; }

std::istream& Tee(std::istream& in) {
  if (!g) {
    return in;
  }
  g->script = true;
  g->tee_buffer = std::make_unique<TeeBuffer>(in);
  g->tee = std::make_unique<std::istream>(g->tee_buffer.get());
  return *g->tee;
}

Micros NextDelivery(Micros now) {
  if (!g) {
    return now;
  }
  // The next whole millisecond after the last delivery that is still ahead (a replay's wait needs at least 1).
  const Micros elapsed = now - g->last;
  const Micros ms = elapsed < 0 ? 1 : elapsed / 1000 + 1;
  return g->last + ms * 1000;
}

void BeginDelivery(Micros due, Micros now) {
  if (!g) {
    return;
  }
  g->due = due;
  g->due_now = now;
}

void EndDelivery() {
  if (!g) return;
  if (g->due >= 0 && g->journal && journal::CheckWanted(g->due_now)) {
    Delivered();  // no input came: the wait and the check alone
  }
  g->due = -1;
  journal::Flush(false);
}

bool CheckDue(Micros now) { return g && g->journal && !g->script && journal::CheckWanted(now); }

void Key(std::uint16_t word, bool toggles_insert) {
  if (!g) return;
  Delivered();
  Line(KeyCommand(word, toggles_insert));
}

void Mouse(int x, int y) {
  if (!g) return;
  Delivered();
  Line("mouse " + std::to_string(x) + " " + std::to_string(y));
}

void Buttons(int mask) {
  if (!g) return;
  Delivered();
  static constexpr std::array<std::pair<int, const char*>, 3> kButtons{{{1, "left"}, {2, "right"}, {4, "middle"}}};
  for (const auto& [bit, name] : kButtons) {
    if ((mask & bit) != (g->buttons & bit)) {
      Line(std::string((mask & bit) ? "press " : "release ") + name);
    }
  }
  g->buttons = mask;
}

void Pad(const std::string& change) {
  if (!g) return;
  Delivered();
  Line("pad " + change);
}

void Break() {
  if (!g) return;
  Delivered();
  Line("break");
}

void Close() {
  if (!g) return;
  Delivered();
  Line("close");
}

void ScriptEnded(Micros now) {
  if (!g || !g->script) {
    return;
  }
  g->script = false;
  g->last = now;
  Line("# the script ends at " + std::to_string(now / 1000) + " ms; the player's inputs follow");
}

void Resumed(Micros now) {
  if (!g) return;
  g->last = now;
  g->due = -1;
}

void ProgramEnded(Micros now) {
  if (g && g->journal) {
    journal::ProgramEnded(sys::Closing());
    g->journal = false;
  }
  if (!g || g->script || !g->to_file) {
    return;  // a script's own lines already run a replay as far as the run went
  }
  Line("# the program ends at " + std::to_string(now / 1000) + " ms");
  Line("wait " + std::to_string((now - g->last) / 1000 + 1));
}

std::string KeyCommand(std::uint16_t word, bool toggles_insert) {
  const auto& specs = SpecsByWord();
  if (const auto found = specs.find({word, toggles_insert}); found != specs.end()) {
    return "key " + found->second;
  }
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(word));
  return std::string("keyword ") + hex + (toggles_insert ? " ins" : "");
}

}  // namespace host::recorder
