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
  for (const fs::path& candidate : {exe_dir / "data", exe_dir.parent_path() / "share" / "tavelon",
                                    fs::path(TAVELON_DATA_INSTALL_DIR)}) {
    if (HasLibrary(candidate)) {
      return candidate;
    }
  }
  return {};
}

namespace {

// A bundled file is copied whole or not at all: into a name the program
// cannot see, renamed once complete. A copy that is missing or shorter than
// the bundled file (a disk that was full, a size limit) is made again; one as
// long or longer is the player's and stays.
void InstallBundledFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(from, ec);
  if (ec) {
    return;
  }
  if (const std::uintmax_t have = fs::file_size(to, ec); !ec && have >= size) {
    return;
  }
  if (fs::exists(fs::symlink_status(to, ec)) && !fs::is_regular_file(fs::symlink_status(to, ec))) {
    return;  // not a file of ours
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
