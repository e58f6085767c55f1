// The automation protocol: commands on a stream run the program in emulated time and look at the machine.
#include "host/common/protocol.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/game_progress.h"
#include "host/common/game_reports.h"
#include "host/common/gamepad.h"
#include "host/common/key_spec.h"
#include "host/common/key_translation.h"
#include "host/common/opponent.h"
#include "host/common/png_writer.h"
#include "host/common/protocol_lines.h"
#include "host/common/speech.h"
#include "host/common/stop_signals.h"
#include "host/common/text_screen.h"
#include "platform/machine/display.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse_device.h"
#include "platform/machine/run_control.h"
#include "platform/machine/video_state.h"

namespace host::protocol {
namespace {

using platform::Micros;

// What the program is running for, between two batches of commands.
enum class Run { kNone, kWait, kIdle, kClickDown, kClickUp };

struct Sound {
  bool bell;
  int hz;
  Micros start;
  Micros length;
};

struct State {
  std::istream* in = nullptr;
  std::ostream* out = nullptr;
  AtEndOfInput at_end = AtEndOfInput::kEndRun;
  Answers answers = Answers::kEvery;
  void (*finish)() = nullptr;
  bool input_done = false;
  int held_buttons = 0;
  Run run = Run::kNone;
  Micros deadline = 0;
  Micros idle_start = 0;
  int click_buttons = 0;
  bool ended = false;
  bool stopping = false;  // a stop signal came: the program runs its exit chain, no command is read
  int exit_code = 0;
  // Speaker history since the last tones command.
  std::vector<Sound> sounds;
  bool tone_on = false;
  int tone_hz = 0;
  Micros tone_start = 0;
};

State g;
// The script file the commands come from, when they come from one.
std::string g_script_name;

long long Ms(Micros us) { return static_cast<long long>(us / 1000); }

void Answer(const std::string& line) {
  if (g.answers == Answers::kErrorsOnly && !line.starts_with("error ")) {
    return;
  }
  *g.out << line << '\n';
  g.out->flush();
}

std::string Exited() { return "exited " + std::to_string(g.exit_code); }

// Numbers of the protocol: coordinates and milliseconds, within a billion
// either way so that no conversion or product can overflow.
bool ParseInt(std::string_view text, long long& value) {
  constexpr long long kLimit = 1'000'000'000;
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && value >= -kLimit && value <= kLimit;
}

// Blanks of any kind separate words: space, tab, CR, vertical tab, form feed.
constexpr std::string_view kBlanks = " \t\r\v\f";

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  for (std::size_t at = line.find_first_not_of(kBlanks); at != std::string_view::npos;) {
    const std::size_t end = std::min(line.find_first_of(kBlanks, at), line.size());
    words.emplace_back(line.substr(at, end - at));
    at = line.find_first_not_of(kBlanks, end);
  }
  return words;
}

int ButtonMask(const std::string& name) {
  if (name == "left") return 1;
  if (name == "right") return 2;
  if (name == "middle") return 4;
  return 0;
}

std::string Hex6(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

// A command line as read: its words and the line itself (type takes the rest of it).
struct Command {
  std::vector<std::string> words;
  std::string_view line;
};

// What a command's handler has done.
enum class Outcome {
  kAnswered,  // read the next command
  kRuns,      // the program runs until the command is done
  kBadUsage,  // wrong arguments: the answer names the command's usage
};

Outcome Shot(const Command& c) {
  const auto& w = c.words;
  if (w.size() != 2) {
    return Outcome::kBadUsage;
  }
  if (w[1].find('\0') != std::string::npos) {
    Answer("error a file name cannot hold a NUL byte");
    return Outcome::kAnswered;
  }
  platform::Frame frame;
  platform::RenderFrame(frame);
  Answer(WritePng(frame, w[1]) ? "ok" : "error cannot write " + w[1]);
  return Outcome::kAnswered;
}

// The X Y of pixel and rgb.
bool Point(const Command& c, int& x, int& y) {
  long long px = 0, py = 0;
  if (c.words.size() != 3 || !ParseInt(c.words[1], px) || !ParseInt(c.words[2], py)) {
    return false;
  }
  x = static_cast<int>(px);
  y = static_cast<int>(py);
  return true;
}

Outcome Pixel(const Command& c) {
  int x = 0, y = 0;
  if (!Point(c, x, y)) {
    return Outcome::kBadUsage;
  }
  const int index = platform::DisplayedIndex(x, y);
  Answer(index < 0
             ? std::string(platform::Video().mode == bios::kText80x25 ? "error text mode" : "error outside the screen")
             : "ok " + std::to_string(index));
  return Outcome::kAnswered;
}

Outcome Rgb(const Command& c) {
  int x = 0, y = 0;
  if (!Point(c, x, y)) {
    return Outcome::kBadUsage;
  }
  Answer("ok " + Hex6(platform::DisplayedRgb(x, y)));
  return Outcome::kAnswered;
}

Outcome Screen(const Command&) {
  Answer("mode " + std::to_string(platform::Video().mode));
  if (platform::Video().mode == bios::kText80x25) {
    for (const auto& row : TextScreenRows()) {
      Answer("|" + row + "|");
    }
  }
  Answer("ok");
  return Outcome::kAnswered;
}

Outcome Cursor(const Command&) {
  const auto& v = platform::Video();
  const bool visible = (v.cursor_start & 0x20) == 0 && v.mode == bios::kText80x25;
  Answer("ok " + std::to_string(v.cursor_col + 1) + " " + std::to_string(v.cursor_row + 1) + " " +
         (visible ? "1" : "0") + " " + std::to_string(v.cursor_start) + " " + std::to_string(v.cursor_end));
  return Outcome::kAnswered;
}

Outcome Tones(const Command&) {
  for (const auto& s : g.sounds) {
    if (s.bell) {
      Answer("bell " + std::to_string(Ms(s.start)));
    } else {
      Answer("tone " + std::to_string(s.hz) + " " + std::to_string(Ms(s.start)) + " " +
             std::to_string((s.length + 500) / 1000));
    }
  }
  g.sounds.clear();
  Answer("ok");
  return Outcome::kAnswered;
}

Outcome Said(const Command&) {
  for (const std::string& sentence : speech::TakeSaid()) Answer("say " + sentence);
  Answer("ok");
  return Outcome::kAnswered;
}

Outcome Time(const Command&) {
  Answer("ok " + std::to_string(Ms(platform::Now())));
  return Outcome::kAnswered;
}

Outcome Progress(const Command&) {
  const std::string line = progress::Line();
  Answer(line.empty() ? "ok" : "ok " + line);
  return Outcome::kAnswered;
}

Outcome Reports(const Command&) {
  for (const std::string& line : reports::TakeLog()) Answer(line);
  Answer("ok");
  return Outcome::kAnswered;
}

// A stop signal, as the close button: the program halts at its next
// operation and runs its exit chain; the running command is answered by
// its end, and no more commands are read.
void StopForSignal() {
  g.stopping = true;
  g.input_done = true;
  sys::RequestClose();
}

[[noreturn]] void EndOfRun(int status) {
  g.input_done = true;
  if (g.finish != nullptr) {
    g.finish();
  }
  CopyFinalTextToStderr(g.ended && status != 0);
  throw platform::RunEnded{status};
}

Outcome Quit(const Command&) {
  Answer("ok");
  EndOfRun(g.ended ? g.exit_code : 124);
}

// wait MS and idle [MS]: the program runs until MS pass (idle: or until it waits for input).
Outcome RunFor(const Command& c, Run run) {
  const auto& w = c.words;
  long long ms = run == Run::kIdle ? 10000 : -1;
  if ((run == Run::kWait && w.size() != 2) || w.size() > 2 || (w.size() == 2 && (!ParseInt(w[1], ms) || ms < 0))) {
    return Outcome::kBadUsage;
  }
  if (ms == 0) {
    Answer(run == Run::kWait ? "ok" : "ok 0");  // no time to run: the machine stays as it is
    return Outcome::kAnswered;
  }
  g.run = run;
  g.idle_start = platform::Now();
  g.deadline = platform::Now() + ms * 1000;
  return Outcome::kRuns;
}

Outcome Wait(const Command& c) { return RunFor(c, Run::kWait); }
Outcome Idle(const Command& c) { return RunFor(c, Run::kIdle); }

Outcome Key(const Command& c) {
  const auto key = c.words.size() == 2 ? ParseKeySpec(c.words[1]) : std::nullopt;
  if (!key) {
    Answer("error unknown key");
    return Outcome::kAnswered;
  }
  if (!opponent::LetsKeyThrough(key->word)) {
    Answer("ok");  // the computer's turn: the player's key goes nowhere
    return Outcome::kAnswered;
  }
  if (key->toggles_insert) {
    platform::keyboard::ToggleInsert();
  }
  platform::keyboard::PressKey(key->word);
  Answer("ok");
  return Outcome::kAnswered;
}

// A BIOS key word as a window's keyboard gave it (recordings use it for keys no key name gives).
Outcome KeyWord(const Command& c) {
  const auto& w = c.words;
  unsigned word = 0;
  const bool toggles = w.size() == 3 && w[2] == "ins";
  const auto* end = w.size() >= 2 ? w[1].data() + w[1].size() : nullptr;
  const bool ok = (w.size() == 2 || toggles) && w[1].size() <= 4 &&
                  std::from_chars(w[1].data(), end, word, 16).ptr == end && word <= 0xFFFF;
  if (!ok) {
    return Outcome::kBadUsage;
  }
  if (!opponent::LetsKeyThrough(static_cast<std::uint16_t>(word))) {
    Answer("ok");
    return Outcome::kAnswered;
  }
  if (toggles) {
    platform::keyboard::ToggleInsert();
  }
  platform::keyboard::PressKey(static_cast<std::uint16_t>(word));
  Answer("ok");
  return Outcome::kAnswered;
}

Outcome Type(const Command& c) {
  // The text is the rest of the line after "type" and one blank.
  const auto at = c.line.find("type", c.line.find_first_not_of(kBlanks)) + 4;
  const std::string text = at < c.line.size() ? std::string(c.line.substr(at + 1)) : std::string();
  // As typed in the window: UTF-8 to code page 437, a key per character;
  // all of them or, when one has no key, none.
  std::vector<std::uint8_t> codes;
  std::vector<std::uint16_t> words;
  bool ok = TextToCp437(text, codes);
  for (const std::uint8_t code : codes) {
    const auto word = TranslateText(code, 0);
    ok = ok && word.has_value();
    words.push_back(word.value_or(0));
  }
  if (!ok) {
    Answer("error some characters have no key");
    return Outcome::kAnswered;
  }
  for (const std::uint16_t word : words) {
    if (opponent::LetsKeyThrough(word)) platform::keyboard::PressKey(word);
  }
  Answer("ok");
  return Outcome::kAnswered;
}

// The X Y of mouse and click; a click's BUTTON (default left) into button.
bool PointerPlace(const Command& c, bool click, int& x, int& y, int& button) {
  const auto& w = c.words;
  long long px = 0, py = 0;
  button = click && w.size() == 4 ? ButtonMask(w[3]) : 1;
  const bool sizes_ok = click ? (w.size() == 3 || w.size() == 4) : w.size() == 3;
  if (!sizes_ok || !ParseInt(w[1], px) || !ParseInt(w[2], py) || button == 0) {
    return false;
  }
  x = static_cast<int>(px);
  y = static_cast<int>(py);
  return true;
}

Outcome Mouse(const Command& c) {
  int x = 0, y = 0, button = 0;
  if (!PointerPlace(c, false, x, y, button)) {
    return Outcome::kBadUsage;
  }
  if (opponent::LetsMouseThrough()) mouse33::HostMove(x, y);
  Answer("ok");
  return Outcome::kAnswered;
}

Outcome Click(const Command& c) {
  int x = 0, y = 0, button = 0;
  if (!PointerPlace(c, true, x, y, button)) {
    return Outcome::kBadUsage;
  }
  // On the computer's turn the click takes its time but reaches nothing.
  if (opponent::LetsMouseThrough()) mouse33::HostMove(x, y);
  // The click's button goes down and up; the buttons held stay down.
  g.click_buttons = button;
  g.held_buttons &= ~button;
  pad::MouseButtons(g.held_buttons | button);
  g.run = Run::kClickDown;
  g.deadline = platform::Now() + 100000;
  return Outcome::kRuns;
}

Outcome Buttons(const Command& c, bool down) {
  const int mask = c.words.size() == 2 ? ButtonMask(c.words[1]) : 0;
  if (mask == 0) {
    return Outcome::kBadUsage;
  }
  // On the computer's turn a press goes nowhere, a release still comes up (pad::MouseButtons).
  g.held_buttons = down ? (g.held_buttons | mask) : (g.held_buttons & ~mask);
  pad::MouseButtons(g.held_buttons);
  Answer("ok");
  return Outcome::kAnswered;
}

Outcome Press(const Command& c) { return Buttons(c, true); }
Outcome Release(const Command& c) { return Buttons(c, false); }

// pad BUTTON down|up, pad stick X Y: as a gamepad's, through the same table.
Outcome Pad(const Command& c) {
  const auto& w = c.words;
  if (w.size() == 4 && w[1] == "stick") {
    long long x = 0, y = 0;
    if (!ParseInt(w[2], x) || !ParseInt(w[3], y) || std::abs(x) > pad::kStickMax || std::abs(y) > pad::kStickMax) {
      return Outcome::kBadUsage;
    }
    pad::Stick(static_cast<int>(x), static_cast<int>(y));
    Answer("ok");
    return Outcome::kAnswered;
  }
  const auto button = w.size() == 3 ? pad::ButtonNamed(w[1]) : std::nullopt;
  if (!button || (w[2] != "down" && w[2] != "up")) {
    return Outcome::kBadUsage;
  }
  pad::Press(*button, w[2] == "down");
  Answer("ok");
  return Outcome::kAnswered;
}

Outcome Break(const Command&) {
  platform::keyboard::PressBreak();
  Answer("ok");
  return Outcome::kAnswered;
}

Outcome Close(const Command&) {
  sys::RequestClose();
  Answer("ok");
  return Outcome::kAnswered;
}

// One protocol command: its name, its usage as a wrong one is answered, and
// whether it also answers after the program has ended (those that only look, and quit).
struct CommandRow {
  std::string_view name;
  std::string_view usage;
  bool after_end;
  Outcome (*handle)(const Command& c);
};

constexpr CommandRow kCommands[] = {
    {"shot", "shot FILE", true, Shot},
    {"pixel", "pixel X Y", true, Pixel},
    {"rgb", "rgb X Y", true, Rgb},
    {"screen", "screen", true, Screen},
    {"cursor", "cursor", true, Cursor},
    {"tones", "tones", true, Tones},
    {"time", "time", true, Time},
    {"said", "said", true, Said},
    {"progress", "progress", true, Progress},
    {"reports", "reports", true, Reports},
    {"quit", "quit", true, Quit},
    {"wait", "wait MS", false, Wait},
    {"idle", "idle [MS]", false, Idle},
    {"key", "key SPEC", false, Key},
    {"keyword", "keyword HHHH [ins]", false, KeyWord},
    {"type", "type TEXT", false, Type},
    {"mouse", "mouse X Y", false, Mouse},
    {"click", "click X Y [BUTTON]", false, Click},
    {"press", "press left|right|middle", false, Press},
    {"release", "release left|right|middle", false, Release},
    {"pad", "pad a|b|x|y|start|back|up|down|left|right down|up, pad stick X Y (-100..100)", false, Pad},
    {"break", "break", false, Break},
    {"close", "close", false, Close},
};

const CommandRow* FindCommand(std::string_view name) {
  for (const CommandRow& row : kCommands) {
    if (row.name == name) {
      return &row;
    }
  }
  return nullptr;
}

// Reads and answers commands until one lets the program run (returns) or the input ends.
void ReadCommands() {
  std::string line;
  bool too_long = false;
  while (ReadLine(*g.in, line, too_long)) {
    if (too_long) {
      Answer("error line longer than " + std::to_string(kMaxLineBytes) + " bytes");
      continue;
    }
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    const Command command{Words(line), line};
    if (command.words.empty() || command.words[0][0] == '#') {
      continue;
    }
    const CommandRow* row = FindCommand(command.words[0]);
    if (row != nullptr && !row->after_end && g.ended) {
      Answer(Exited());
      continue;
    }
    if (row == nullptr) {
      Answer(g.ended ? Exited() : "error unknown command " + command.words[0]);
      continue;
    }
    switch (row->handle(command)) {
      case Outcome::kAnswered: break;
      case Outcome::kRuns: return;
      case Outcome::kBadUsage: Answer("error usage: " + std::string(row->usage)); break;
    }
  }
  if (g.in->bad()) {
    std::fprintf(stderr, "tavelon: cannot read %s: %s\n",
                 g_script_name.empty() ? "the commands" : ("the script " + g_script_name).c_str(), ReadError().c_str());
  }
  if (!g.ended && StopRequested()) {
    StopForSignal();  // the input ended because of it
    return;
  }
  if (!g.ended && g.at_end == AtEndOfInput::kGoOn) {
    // The script is over: the program runs on for the player.
    g.input_done = true;
    g.run = Run::kNone;
    g.deadline = platform::Now();
    return;
  }
  EndOfRun(g.ended ? g.exit_code : 124);
}

}  // namespace

void Step(platform::SyncReason reason) {
  if (!g.input_done && StopRequested()) {
    StopForSignal();
  }
  if (g.input_done) {
    return;
  }
  const Micros now = platform::Now();
  bool due = false;
  switch (g.run) {
    case Run::kNone: due = true; break;
    case Run::kWait:
      if (now >= g.deadline) {
        Answer("ok");
        due = true;
      }
      break;
    case Run::kIdle:
      // The program waiting for the computer's click is not waiting for the player.
      if ((reason == platform::SyncReason::kIdle && !opponent::Playing()) || now >= g.deadline) {
        Answer("ok " + std::to_string(Ms(now - g.idle_start)));
        due = true;
      }
      break;
    case Run::kClickDown:
      if (now >= g.deadline) {
        pad::MouseButtons(g.held_buttons);  // a click begun before the computer's turn comes up
        g.run = Run::kClickUp;
        g.deadline = now + 100000;
      }
      break;
    case Run::kClickUp:
      if (now >= g.deadline) {
        Answer("ok");
        due = true;
      }
      break;
  }
  if (due) {
    g.run = Run::kNone;
    ReadCommands();
  }
}

Micros Deadline() { return g.input_done ? std::numeric_limits<Micros>::max() : g.deadline; }

bool Active() { return !g.input_done; }

void NoteSpeaker(bool on, int hz) {
  const Micros now = platform::Now();
  if (g.tone_on) {
    g.sounds.push_back(Sound{false, g.tone_hz, g.tone_start, now - g.tone_start});
    g.tone_on = false;
  }
  if (on) {
    g.tone_on = true;
    g.tone_hz = hz;
    g.tone_start = now;
  }
}

void NoteBell() { g.sounds.push_back(Sound{true, 0, platform::Now(), 0}); }

int ProgramEnded(int code) {
  g.ended = true;
  g.exit_code = code;
  NoteSpeaker(false, 0);
  if (g.stopping) {
    if (g.run != Run::kNone) {
      Answer(Exited());
    }
    EndOfRun(code);
  }
  if (g.input_done) {
    return code;
  }
  if (g.run != Run::kNone) {
    Answer(Exited());
    g.run = Run::kNone;
  }
  ReadCommands();  // ends the run at the end of input or on quit
  return code;
}

bool OpenScript(const std::string& path, std::ifstream& file) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    return false;
  }
  file.open(path, std::ios::binary);
  g_script_name = path;
  return file.is_open() && !file.bad();
}

void Start(std::istream& in, std::ostream& out, AtEndOfInput at_end, Answers answers, void (*finish)()) {
  g = State{};
  g.in = &in;
  g.out = &out;
  g.at_end = at_end;
  g.answers = answers;
  g.finish = finish;
}

}  // namespace host::protocol
