// The bundled data directory and the player's game directory, filled on first run without overwriting.
#include "host/common/game_directory.h"

#include <cstdlib>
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

fs::path PrepareGameDirectory(const fs::path& bundled, std::string& error) {
  fs::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    base = fs::path(home) / ".local" / "share";
  } else {
    error = "tavelon: neither XDG_DATA_HOME nor HOME is set; use --dir DIR";
    return {};
  }
  const fs::path dir = base / "tavelon";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir, ec)) {
    error = "tavelon: cannot create the game directory " + dir.string();
    return {};
  }
  if (!bundled.empty()) {
    for (const auto& entry : fs::directory_iterator(bundled, ec)) {
      const fs::path name = entry.path().filename();
      if (!entry.is_regular_file(ec) || name.string().rfind("TAVELON.", 0) != 0) {
        continue;
      }
      if (!fs::exists(dir / name, ec)) {
        fs::copy_file(entry.path(), dir / name, fs::copy_options::skip_existing, ec);
      }
    }
  }
  return dir;
}

}  // namespace host
