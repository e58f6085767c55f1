// The bundled data directory and the player's game directory, filled on first run without overwriting.
#include "host/common/game_directory.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace host {
namespace fs = std::filesystem;

namespace {

bool HasLibrary(const fs::path& dir) {
  std::error_code ec;
  return fs::exists(dir / "TAVELON.LIB", ec);
}

// Where the executable is: a bare name (started through PATH) says nothing,
// so the system is asked (Linux names the running executable in /proc).
fs::path ExecutableDirectory(const fs::path& executable) {
  std::error_code ec;
  if (!executable.has_parent_path()) {
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) {
      return self.parent_path();
    }
  }
  return fs::absolute(executable, ec).parent_path();
}

}  // namespace

fs::path BundledDataDirectory(const fs::path& executable) {
  const fs::path exe_dir = ExecutableDirectory(executable);
  // An installed game: from bin/ or games/ up to share/tavelon or share/games/tavelon.
  const fs::path share = exe_dir.parent_path() / "share";
  for (const fs::path& candidate : {exe_dir / "data", share / "tavelon", share / "games" / "tavelon",
                                    fs::path(TAVELON_DATA_INSTALL_DIR)}) {
    if (HasLibrary(candidate)) {
      return candidate;
    }
  }
  return {};
}

namespace {

// True when the file at to holds the first bytes of the one at from and fewer
// of them: a copy cut short, not a file the player put there.
bool CutShortCopy(const fs::path& from, const fs::path& to, std::uintmax_t size) {
  std::error_code ec;
  const std::uintmax_t have = fs::file_size(to, ec);
  if (ec || have >= size) {
    return false;
  }
  std::ifstream a(from, std::ios::binary), b(to, std::ios::binary);
  std::array<char, 4096> x{}, y{};
  for (std::uintmax_t left = have; left > 0;) {
    const auto n = static_cast<std::streamsize>(std::min<std::uintmax_t>(left, x.size()));
    if (!a.read(x.data(), n) || !b.read(y.data(), n) || !std::equal(x.begin(), x.begin() + n, y.begin())) {
      return false;
    }
    left -= static_cast<std::uintmax_t>(n);
  }
  return true;
}

// A bundled file is copied whole or not at all: into a name the program
// cannot see, renamed once complete. A copy that is missing or was cut short
// (a disk that was full, a size limit) is made again; any other file of that
// name is the player's and stays.
void InstallBundledFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(from, ec);
  if (ec) {
    return;
  }
  const auto status = fs::symlink_status(to, ec);
  if (fs::exists(status) && !(fs::is_regular_file(status) && CutShortCopy(from, to, size))) {
    return;
  }
  const fs::path part = to.parent_path() / ("." + to.filename().string() + ".part");
  fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
  std::error_code size_ec;
  if (ec || fs::file_size(part, size_ec) != size || size_ec) {
    fs::remove(part, ec);
    return;
  }
  fs::rename(part, to, ec);
  if (ec) {
    fs::remove(part, ec);
  }
}

}  // namespace

fs::path PlayerDataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    return fs::path(xdg) / "tavelon";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return fs::path(home) / ".local" / "share" / "tavelon";
  }
  return {};
}

fs::path PrepareGameDirectory(const fs::path& bundled, std::string& error) {
  const fs::path dir = PlayerDataDirectory();
  if (dir.empty()) {
    error = "tavelon: neither XDG_DATA_HOME nor HOME is set; use --dir DIR";
    return {};
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir, ec)) {
    error = "tavelon: cannot create the game directory " + dir.string();
    return {};
  }
  if (!bundled.empty()) {
    for (const auto& entry : fs::directory_iterator(bundled, ec)) {
      const fs::path name = entry.path().filename();
      // The player's own library is never replaced, even by one bundled.
      if (!entry.is_regular_file(ec) || name.string().rfind("TAVELON.", 0) != 0 || name == "TAVELON.USR") {
        continue;
      }
      InstallBundledFile(entry.path(), dir / name);
    }
  }
  return dir;
}

}  // namespace host
