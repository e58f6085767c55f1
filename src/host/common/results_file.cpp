// The results file's lines: written with one call and cut back when the write fails, parsed field by field, read a block at a time.
#include "host/common/results_file.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <utility>

#include "host/common/file_locks.h"
#include "host/common/game_directory.h"
#include "host/common/variant_names.h"
#include "host/os/system.h"

namespace host::results {
namespace {

namespace fs = std::filesystem;

// No line of the file is longer; a longer one is damaged and is skipped unkept.
constexpr std::size_t kMaxLine = 256;
// The fields every line holds; later ones are key=value pairs.
constexpr std::size_t kFields = 7;
constexpr std::size_t kWhenLength = 19;  // 2026-12-25T01:35:04
// How much of a file's start tells whether it holds results.
constexpr std::size_t kLookedAt = 4096;
constexpr std::size_t kReadBlock = 64 * 1024;

// A count of the file: digits only, at most nine of them.
bool ParseCount(std::string_view text, int& value) {
  if (text.empty() || text.size() > 9) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  std::from_chars(text.data(), text.data() + text.size(), value);
  return true;
}

// YYYY-MM-DDTHH:MM:SS, digits where digits belong.
bool ValidWhen(std::string_view text) {
  constexpr std::string_view kShape = "0000-00-00T00:00:00";
  if (text.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) return false;
  }
  return true;
}

// Two to three capital letters.
bool ValidLanguage(std::string_view text) {
  if (text.size() < 2 || text.size() > 3) return false;
  for (const char c : text) {
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

// A computer's level as the file names it.
bool ValidLevel(std::string_view level) { return level == "easy" || level == "fair" || level == "hard"; }

// "Ann:2,computer:hard:6": two players or more, each a valid name (or the
// computer and its level) and a count.
std::optional<std::vector<Player>> ParsePlayers(std::string_view text) {
  std::vector<Player> players;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    const std::string_view entry = text.substr(at, comma - at);
    const std::size_t colon = entry.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    Player p;
    std::string_view name = entry.substr(0, colon);
    if (const std::size_t level = name.find(':'); level != std::string_view::npos) {
      p.level = std::string(name.substr(level + 1));
      name = name.substr(0, level);
      if (name != "computer" || !ValidLevel(p.level)) return std::nullopt;
    }
    p.name = std::string(name);
    if (!ValidPlayerName(p.name) || !ParseCount(entry.substr(colon + 1), p.groups)) return std::nullopt;
    players.push_back(std::move(p));
    at = comma + 1;
  }
  if (players.size() < 2) return std::nullopt;
  return players;
}

std::string PlayersText(const std::vector<Player>& players) {
  std::string text;
  for (const Player& p : players) {
    if (!text.empty()) text += ',';
    text += p.level.empty() ? p.name : p.name + ":" + p.level;
    text += ":" + std::to_string(p.groups);
  }
  return text;
}

}  // namespace

bool ValidPlayerName(std::string_view name) {
  if (name.empty() || name.size() > 20) return false;
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || c == ',' || c == ':' || c == '=') return false;
  }
  return true;
}

std::string Line(const Game& game) {
  std::string line = game.when + "\t" + VariantPathText(game.variant) + "\t" + game.language + "\t" +
                     (game.won ? "won" : "abandoned") + "\t" + std::to_string(game.turns) + "\t" +
                     std::to_string(game.mismatches) + "\t" + std::to_string(game.seconds);
  if (!game.players.empty()) line += "\tplayers=" + PlayersText(game.players);
  if (!game.deck.empty()) line += "\tdeck=" + game.deck;
  return line + "\n";
}

namespace {

// A later writer's field: a key of small letters, "=", a value without tabs.
bool KeyValue(std::string_view field) {
  const std::size_t equals = field.find('=');
  if (equals == 0 || equals == std::string_view::npos) return false;
  for (const char c : field.substr(0, equals)) {
    if ((c < 'a' || c > 'z') && c != '_') return false;
  }
  return true;
}

// A results line begins with its date and time and a tab.
bool BeginsLikeAResult(std::string_view line) {
  return line.size() > kWhenLength && ValidWhen(line.substr(0, kWhenLength)) && line[kWhenLength] == '\t';
}

std::string ErrorText(int error) { return std::strerror(error); }

// Whether the first bytes of a file are those of results: one of the lines
// that begin in them has a result's beginning (a damaged line may come first).
bool LooksLikeResults(std::string_view start) {
  for (std::size_t at = 0; at < start.size();) {
    const std::size_t end = std::min(start.find('\n', at), start.size());
    if (BeginsLikeAResult(start.substr(at, end - at))) return true;
    at = end + 1;
  }
  return false;
}

// What the file that fd opened holds, from its first bytes.
Content ContentOf(int fd, std::string& error) {
  os::FileFacts facts;
  if (!os::FactsOf(fd, facts)) {
    error = ErrorText(errno);
    return Content::kUnreadable;
  }
  if (!facts.regular) return Content::kOther;
  char start[kLookedAt];
  const long long n = os::ReadAt(fd, start, sizeof start, 0);
  if (n < 0) {
    error = ErrorText(errno);
    return Content::kUnreadable;
  }
  if (n == 0) return Content::kResults;
  return LooksLikeResults(std::string_view(start, static_cast<std::size_t>(n))) ? Content::kResults : Content::kOther;
}

}  // namespace

std::optional<Game> ParseLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::array<std::string_view, kFields> fields;
  std::size_t count = 0;
  std::string_view deck;
  Game g;
  bool players = false;
  for (std::size_t at = 0;;) {
    const std::size_t tab = line.find('\t', at);
    const std::string_view field = line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at);
    if (count < kFields) {
      fields[count] = field;
    } else if (!KeyValue(field)) {
      return std::nullopt;
    } else if (field.starts_with("deck=")) {
      deck = field.substr(5);
    } else if (field.starts_with("players=") && !players) {
      // A game of two, its players each well formed; any other value is another writer's, skipped.
      if (auto parsed = ParsePlayers(field.substr(8))) g.players = std::move(*parsed);
      players = true;
    }
    ++count;
    if (tab == std::string_view::npos) break;
    at = tab + 1;
  }
  if (count < kFields) return std::nullopt;
  g.when = std::string(fields[0]);
  g.variant = VariantPathOf(std::string(fields[1]));
  g.language = std::string(fields[2]);
  const bool outcome = fields[3] == "won" || fields[3] == "abandoned";
  g.won = fields[3] == "won";
  g.deck = std::string(deck);
  if (!ValidWhen(g.when) || g.variant == 0 || !ValidLanguage(g.language) || !outcome ||
      !ParseCount(fields[4], g.turns) || !ParseCount(fields[5], g.mismatches) || !ParseCount(fields[6], g.seconds) ||
      g.mismatches > g.turns || (g.won && g.turns == g.mismatches)) {
    return std::nullopt;
  }
  return g;
}

std::vector<Game> Parse(std::string_view text) {
  std::vector<Game> games;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (end - at <= kMaxLine) {
      if (auto g = ParseLine(text.substr(at, end - at))) games.push_back(std::move(*g));
    }
    at = end + 1;
  }
  return games;
}

Content WhatFileHolds(const fs::path& file, std::string& error) {
  const int fd = os::OpenToRead(file);
  if (fd < 0) {
    if (errno == ENOENT) return Content::kResults;
    error = ErrorText(errno);
    return errno == EISDIR ? Content::kOther : Content::kUnreadable;
  }
  const Content content = ContentOf(fd, error);
  os::CloseFile(fd);
  return content;
}

bool ForEachGame(const fs::path& file, const std::function<void(const Game&)>& visit, std::string& error) {
  const int fd = os::OpenToRead(file);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    error = ErrorText(errno);
    return false;
  }
  os::FileFacts facts;
  if (!os::FactsOf(fd, facts) || !facts.regular) {
    error = facts.directory ? ErrorText(EISDIR) : "not a file";
    os::CloseFile(fd);
    return false;
  }
  // A block at a time and one line kept, so that no file can make the reader's memory grow.
  std::vector<char> block(kReadBlock);
  std::string line;
  bool too_long = false;
  const auto end_line = [&] {
    if (!too_long) {
      if (auto g = ParseLine(line)) visit(*g);
    }
    line.clear();
    too_long = false;
  };
  bool ok = true;
  for (std::uint64_t offset = 0;;) {
    const long long n = os::ReadAt(fd, block.data(), block.size(), offset);
    if (n < 0) {
      error = ErrorText(errno);
      ok = false;
      break;
    }
    if (n == 0) break;
    offset += n;
    for (std::string_view rest(block.data(), static_cast<std::size_t>(n)); !rest.empty();) {
      const std::size_t newline = rest.find('\n');
      const std::string_view part = rest.substr(0, newline);
      if (line.size() + part.size() <= kMaxLine) {
        line.append(part);
      } else {
        too_long = true;
      }
      if (newline == std::string_view::npos) break;
      end_line();
      rest.remove_prefix(newline + 1);
    }
  }
  if (ok && !line.empty()) end_line();
  os::CloseFile(fd);
  return ok;
}

AppendResult Append(const fs::path& file, const Game& game) {
  AppendResult result;
  std::string line = Line(game);
  // Non-blocking, so that a pipe of that name fails at once instead of waiting for a reader.
  const int fd = os::OpenToAppend(file);
  if (fd < 0) {
    result.reason = ErrorText(errno);
    return result;
  }
  // One writer at a time: two games ending together keep their lines apart.
  // Where the file system has no locks, the line goes in without one.
  const LockWait lock = LockDescriptor(fd, file, false);
  if (lock == LockWait::kBusy) {
    os::CloseFile(fd);
    result.outcome = Appended::kBusy;
    return result;
  }
  if (lock != LockWait::kHeld && lock != LockWait::kRefused) {
    os::CloseFile(fd);
    result.reason = "it cannot be locked";
    return result;
  }
  result.without_lock = lock == LockWait::kRefused;
  os::FileFacts facts;
  std::string error;
  const Content content = ContentOf(fd, error);
  if (content != Content::kResults || !os::FactsOf(fd, facts)) {
    os::CloseFile(fd);
    result.reason = content == Content::kUnreadable ? error : "it holds something else than results";
    return result;
  }
  char last = '\n';
  if (facts.size > 0 && os::ReadAt(fd, &last, 1, facts.size - 1) != 1) last = '\n';
  if (last != '\n') line.insert(line.begin(), '\n');
  const long long written = os::Append(fd, line.data(), line.size());
  if (written == static_cast<long long>(line.size())) {
    result.outcome = Appended::kWritten;
  } else {
    result.reason = written < 0 ? ErrorText(errno) : ErrorText(ENOSPC);
    if (written > 0) {
      // A disk that filled up in the middle of the line: the part goes again.
      os::CutTo(fd, facts.size);
    }
  }
  os::CloseFile(fd);
  return result;
}

fs::path DefaultFile() {
  const fs::path dir = PlayerDataDirectory();
  return dir.empty() ? dir : dir / "results.tsv";
}

std::string NowText() {
  const std::tm local = os::LocalTime(std::time(nullptr));
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

}  // namespace host::results
