// The run's journal: the header of start settings, the inputs, check values and the game in progress, written whole at each flush.
#include "host/common/journal.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include "host/common/game_directory.h"
#include "host/os/system.h"
#include "platform/machine/drives.h"
#include "platform/machine/video_state.h"

namespace host::journal {
namespace {

namespace fs = std::filesystem;
using platform::Micros;

constexpr std::string_view kFirstLine = "# TAVELON journal: the run to come back to (tavelon --resume)";
constexpr std::string_view kVersionLine = "journal 1";
constexpr std::string_view kBegin = "begin";
// Window inputs that only move the pointer are written with the next flush
// that matters, or once this much has gathered.
constexpr std::size_t kGathered = 16 * 1024;
// While the picture changes, a check at least this often (emulated time).
constexpr Micros kCheckEveryUs = 1'000'000;

// ---- The file store ------------------------------------------------------------
fs::path g_file;

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const long long n = os::Append(fd, text.data(), text.size());
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A copy written and synced beside the file, then renamed over it: the file is the old one or the new one, never half.
bool FileReplace(std::string_view text) {
  std::error_code ec;
  if (g_file.has_parent_path()) fs::create_directories(g_file.parent_path(), ec);
  const fs::path part = g_file.string() + ".part";
  fs::remove(part, ec);
  const int fd = os::OpenToAppend(part);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, text) && os::SyncToDisk(fd);
  os::CloseFile(fd);
  if (ok) fs::rename(part, g_file, ec);
  if (!ok || ec) {
    fs::remove(part, ec);
    return false;
  }
  return true;
}

// One write at the end; a write cut short (a full disk) is taken back, so that the file ends at a whole flush.
bool FileAppend(std::string_view text) {
  const int fd = os::OpenToAppend(g_file);
  if (fd < 0) return false;
  os::FileFacts facts;
  const bool known = os::FactsOf(fd, facts) && facts.regular;
  const bool ok = known && WriteAll(fd, text);
  if (!ok && known) os::CutTo(fd, facts.size);
  os::CloseFile(fd);
  return ok;
}

void FileClear() {
  std::error_code ec;
  fs::remove(g_file, ec);
}

constexpr Store kFileStore{FileReplace, FileAppend, FileClear};

// ---- The journal being written -------------------------------------------------
struct State {
  Store store = kFileStore;
  bool active = false;
  bool held = false;    // nothing written yet: the journal left over stays until a game starts
  bool failed = false;  // a write failed: said once, no more written
  std::string header;   // written first
  std::string pending;  // lines not yet written
  bool urgent = false;  // pending holds what must be written at the next flush
  bool unresumable = false;
  std::uint64_t written_files = 0;  // the drives' written files closed, at the start
  int variant = 0;                  // the game in progress
  int turn = 0;
  bool check_wanted = false;
  int last_mode = -1;
  Micros last_check = 0;
};

State g;

void Add(std::string_view line) {
  g.pending.append(line);
  g.pending.push_back('\n');
}

void Failed() {
  if (g.failed) return;
  g.failed = true;
  const std::string where = g_file.empty() ? std::string("the browser's storage") : g_file.string();
  std::fprintf(stderr, "tavelon: cannot write the journal to %s; this run cannot be resumed\n", where.c_str());
}

// The written files closed since the start: an import has appended to TAVELON.USR, which a replay would append again.
void NoteWrittenFiles() {
  if (g.unresumable || dos::WrittenFilesClosed() == g.written_files) return;
  g.unresumable = true;
  Add("unresumable");
  g.urgent = true;
}

std::string_view FirstWord(std::string_view line) {
  const auto at = line.find_first_not_of(" \t");
  if (at == std::string_view::npos) return {};
  line.remove_prefix(at);
  return line.substr(0, line.find_first_of(" \t\r"));
}

std::uint64_t Mix(std::uint64_t h, const std::uint8_t* bytes, std::size_t n) {
  constexpr std::uint64_t kPrime = 0x100000001B3ULL;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word = 0;
    for (int b = 7; b >= 0; --b) word = (word << 8) | bytes[i + static_cast<std::size_t>(b)];
    h = (h ^ word) * kPrime;
    h ^= h >> 29;
  }
  for (; i < n; ++i) h = (h ^ bytes[i]) * kPrime;
  return h;
}

template <typename T>
std::uint64_t MixOf(std::uint64_t h, const T& value) {
  return Mix(h, reinterpret_cast<const std::uint8_t*>(&value), sizeof value);
}

}  // namespace

void UseFile(const fs::path& file) {
  g_file = file;
  g.store = kFileStore;
}

void UseStore(const Store& store) {
  g_file.clear();
  g.store = store;
}

const fs::path& File() { return g_file; }

bool Claim() {
  if (g_file.empty()) return true;
  std::error_code ec;
  if (g_file.has_parent_path()) fs::create_directories(g_file.parent_path(), ec);
  const fs::path lock = g_file.string() + ".lock";
  // Kept open (and locked) until the process ends, which lets the lock go whatever the end.
  static int held = -1;
  if (held >= 0) return true;
  if (const int made = os::OpenToAppend(lock); made >= 0) os::CloseFile(made);
  const int fd = os::OpenForLock(lock);
  if (fd < 0) return true;  // no lock to be had: the journal as if alone
  if (os::TryLock(fd) == os::LockTry::kBusy) {
    os::CloseFile(fd);
    return false;
  }
  held = fd;
  return true;
}

fs::path DefaultFile() {
  const fs::path dir = PlayerStateDirectory();
  return dir.empty() ? dir : dir / "journal.txt";
}

void Begin(const std::vector<std::string>& start_words, bool resumable, bool keep_left_over) {
  const Store store = g.store;
  g = State{};
  g.store = store;
  g.active = true;
  g.written_files = dos::WrittenFilesClosed();
  std::string header;
  header.append(kFirstLine).push_back('\n');
  header.append(kVersionLine).push_back('\n');
  for (const std::string& word : start_words) {
    if (word.find_first_of("\r\n") != std::string::npos) {
      resumable = false;  // a word the header cannot hold: the journal would start another run
      continue;
    }
    header.append("arg ").append(word).push_back('\n');
  }
  if (!resumable) header.append("resumable no\n");
  header.append(kBegin).push_back('\n');
  g.unresumable = !resumable;
  g.header = std::move(header);
  g.held = keep_left_over;
  if (!g.held && !g.store.replace(g.header)) Failed();
}

void Continue() {
  const Store store = g.store;
  const int variant = g.variant, turn = g.turn;
  g = State{};
  g.store = store;
  g.active = true;
  g.written_files = dos::WrittenFilesClosed();
  g.variant = variant;
  g.turn = turn;
}

bool Active() { return g.active; }

void Input(std::string_view line) {
  if (!g.active) return;
  const std::string_view word = FirstWord(line);
  // Comments, and the ends of a run that a resumed run must not repeat.
  if (word.empty() || word[0] == '#' || word == "close" || word == "quit") return;
  Add(line);
  if (word != "mouse" && word != "wait") g.urgent = true;
}

void Command(std::string_view line) {
  if (!g.active) return;
  const std::string_view word = FirstWord(line);
  if (word.empty() || word[0] == '#' || word == "close" || word == "quit") return;
  NoteWrittenFiles();
  Check();
  Input(line);
  Flush(true);
}

void Check() {
  if (!g.active) return;
  Add("check " + VideoCheck());
  g.urgent = true;
  g.check_wanted = false;
  g.last_check = platform::Now();
  g.last_mode = platform::Video().mode;
}

void NoteGame(const platform::GameEvent& event) {
  using platform::GameEventKind;
  switch (event.kind) {
    case GameEventKind::kStarted:
      g.variant = event.variant;
      g.turn = 1;
      break;
    case GameEventKind::kTurnEnded:
      if (g.variant != 0) ++g.turn;
      break;
    case GameEventKind::kWon:
    case GameEventKind::kAbandoned:
      g.variant = 0;
      g.turn = 0;
      break;
    default: return;
  }
  if (!g.active) return;
  Add("game " + std::to_string(g.variant) + " " + std::to_string(g.turn));
  g.check_wanted = true;
  if (event.kind == GameEventKind::kStarted && g.held) {
    // This run's own game: it takes the place of the one left over.
    g.held = false;
    if (!g.store.replace(g.header)) Failed();
  }
}

bool CheckWanted(Micros now) {
  if (!g.active) return false;
  NoteWrittenFiles();
  const platform::VideoState& video = platform::Video();
  if (video.mode != g.last_mode) g.check_wanted = true;
  if (video.dirty && now - g.last_check >= kCheckEveryUs) g.check_wanted = true;
  return g.check_wanted || g.urgent;
}

void Flush(bool urgent) {
  if (!g.active || g.held || g.failed || g.pending.empty()) return;
  if (!urgent && !g.urgent && g.pending.size() < kGathered) return;
  if (!g.store.append(g.pending)) {
    Failed();
    return;
  }
  g.pending.clear();
  g.urgent = false;
}

void ProgramEnded(bool closed) {
  if (!g.active) return;
  if (closed && g.variant != 0) {
    Flush(true);
  } else if (!g.held) {
    g.store.clear();
  }
  g.active = false;
}

std::optional<Contents> Parse(std::string_view text, std::string& why) {
  // A last line without its newline was cut short: it was never a whole flush.
  text = text.substr(0, text.rfind('\n') + 1);
  Contents contents;
  std::size_t at = 0;
  const auto next_line = [&](std::string_view& line) {
    if (at >= text.size()) return false;
    const std::size_t end = text.find('\n', at);
    line = text.substr(at, end - at);
    at = end + 1;
    return true;
  };
  std::string_view line;
  if (!next_line(line) || line != kFirstLine || !next_line(line) || line != kVersionLine) {
    why = "it is not a journal of this version of TAVELON";
    return std::nullopt;
  }
  bool begun = false;
  while (!begun && next_line(line)) {
    if (line.starts_with("arg ")) {
      contents.start_words.emplace_back(line.substr(4));
    } else if (line == "resumable no") {
      contents.resumable = false;
    } else if (line == kBegin) {
      begun = true;
    } else {
      why = "its header is damaged";
      return std::nullopt;
    }
  }
  if (!begun) {
    why = "its header is damaged";
    return std::nullopt;
  }
  contents.body = std::string(text.substr(at));
  while (next_line(line)) {
    if (line == "unresumable") {
      contents.resumable = false;
    } else if (line.starts_with("game ")) {
      int variant = 0, turn = 0;
      std::istringstream words{std::string(line.substr(5))};
      if (words >> variant >> turn) {
        contents.variant = variant;
        contents.turn = turn;
      }
    }
  }
  return contents;
}

std::optional<Contents> Load(std::string& why) {
  why.clear();
  std::error_code ec;
  if (g_file.empty() || !fs::is_regular_file(g_file, ec)) return std::nullopt;
  std::ifstream in(g_file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) {
    why = "it cannot be read";
    return std::nullopt;
  }
  std::string whole = text.str();
  if (const std::size_t end = whole.rfind('\n') + 1; end < whole.size()) {
    // A last line cut short (a power cut in the middle of a flush): the
    // file ends at its last whole line, so that what follows starts a line.
    whole.resize(end);
    fs::resize_file(g_file, end, ec);
  }
  return Parse(whole, why);
}

std::string GameText(const Contents& contents) {
  if (contents.variant < 11 || contents.variant > 99) return {};
  return std::to_string(contents.variant / 10) + "." + std::to_string(contents.variant % 10) + ", turn " +
         std::to_string(contents.turn);
}

fs::path SetAside() {
  if (g_file.empty()) {
    g.store.clear();
    return {};
  }
  const fs::path aside = g_file.string() + ".set-aside";
  std::error_code ec;
  fs::rename(g_file, aside, ec);
  if (ec) fs::remove(g_file, ec);
  return aside;
}

std::string VideoCheck() {
  const platform::VideoState& v = platform::Video();
  std::uint64_t h = 0xCBF29CE484222325ULL;
  h = MixOf(h, v.mode);
  h = MixOf(h, v.b800);
  h = MixOf(h, v.a000);
  h = MixOf(h, v.planes);
  h = MixOf(h, v.attribute);
  h = MixOf(h, v.dac);
  const std::array<int, 7> rest{v.cga_palette, v.cga_background, v.char_block, v.cursor_col,
                                v.cursor_row,  v.cursor_start,   v.cursor_end};
  h = MixOf(h, rest);
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

}  // namespace host::journal
