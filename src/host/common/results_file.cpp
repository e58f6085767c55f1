// The results file's lines: written with one call and cut back when the write fails, parsed field by field.
#include "host/common/results_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <fstream>

#include "host/common/game_directory.h"
#include "host/common/variant_names.h"

namespace host::results {
namespace {

namespace fs = std::filesystem;

// No line of the file is longer; a longer one is damaged and is skipped unkept.
constexpr std::size_t kMaxLine = 256;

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

}  // namespace

std::string Line(const Game& game) {
  return game.when + "\t" + VariantPathText(game.variant) + "\t" + game.language + "\t" +
         (game.won ? "won" : "abandoned") + "\t" + std::to_string(game.turns) + "\t" + std::to_string(game.mismatches) +
         "\t" + std::to_string(game.seconds) + "\n";
}

std::optional<Game> ParseLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::vector<std::string_view> fields;
  for (std::size_t at = 0;;) {
    const std::size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
    if (tab == std::string_view::npos) break;
    at = tab + 1;
  }
  if (fields.size() != 7) return std::nullopt;
  Game g;
  g.when = std::string(fields[0]);
  g.variant = VariantPathOf(std::string(fields[1]));
  g.language = std::string(fields[2]);
  const bool outcome = fields[3] == "won" || fields[3] == "abandoned";
  g.won = fields[3] == "won";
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

std::vector<Game> ReadFile(const fs::path& file) {
  std::vector<Game> games;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return games;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  bool too_long = false;
  std::streambuf* buffer = in.rdbuf();
  // Line by line, so that no file can make the reader's memory grow.
  for (int c = in ? buffer->sbumpc() : std::char_traits<char>::eof();; c = buffer->sbumpc()) {
    const bool end = c == std::char_traits<char>::eof();
    if (end || c == '\n') {
      if (!too_long) {
        if (auto g = ParseLine(line)) games.push_back(std::move(*g));
      }
      line.clear();
      too_long = false;
      if (end) break;
    } else if (line.size() < kMaxLine) {
      line.push_back(static_cast<char>(c));
    } else {
      too_long = true;
    }
  }
  return games;
}

bool Append(const fs::path& file, const Game& game) {
  std::string line = Line(game);
  // Non-blocking, so that a pipe of that name fails at once instead of waiting for a reader.
  const int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return false;
  bool ok = false;
  struct stat st {};
  // One writer at a time: two games ending together keep their lines apart.
  if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char last = '\n';
    if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1) last = '\n';
    if (last != '\n') line.insert(line.begin(), '\n');
    ssize_t written = 0;
    do {
      written = ::write(fd, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    ok = written == static_cast<ssize_t>(line.size());
    if (!ok && written > 0) {
      // A disk that filled up in the middle of the line: the part goes again.
      [[maybe_unused]] const int cut = ::ftruncate(fd, st.st_size);
    }
  }
  ::close(fd);
  return ok;
}

fs::path DefaultFile() {
  const fs::path dir = PlayerDataDirectory();
  return dir.empty() ? dir : dir / "results.tsv";
}

std::string NowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

}  // namespace host::results
