// The bundled data directory and the player's game directory, filled on first run without overwriting.
#include "host/common/game_directory.h"

#include <system_error>
#include <vector>

#include "host/common/file_locks.h"
#include "host/common/replacing_copies.h"
#include "host/os/system.h"

namespace host {
namespace fs = std::filesystem;

namespace {

bool HasLibrary(const fs::path& dir) {
  std::error_code ec;
  return fs::exists(dir / "TAVELON.LIB", ec);
}

// Where the executable really is (the system says where a bare name, started
// through PATH, was); a link to the game (~/bin/tavelon) leads to the game's own place.
fs::path ExecutableDirectory(const fs::path& executable) {
  std::error_code ec;
  const fs::path path = os::ExecutablePath(executable);
  const fs::path absolute = fs::absolute(path, ec);
  const fs::path real = fs::weakly_canonical(absolute, ec);
  return (ec ? absolute : real).parent_path();
}

}  // namespace

fs::path BundledDataDirectory(const fs::path& executable) {
  const fs::path exe_dir = ExecutableDirectory(executable);
  // An installed game: from bin/ or games/ up to share/tavelon or share/games/tavelon.
  const fs::path share = exe_dir.parent_path() / "share";
  for (const fs::path& candidate :
       {exe_dir / "data", share / "tavelon", share / "games" / "tavelon", fs::path(TAVELON_DATA_INSTALL_DIR)}) {
    if (HasLibrary(candidate)) {
      return candidate;
    }
  }
  return {};
}

namespace {

// A bundled file is copied whole or not at all: into a name the program
// cannot see, renamed once complete. Only a missing file is copied: any file
// of that name, whatever its size, is the player's and stays.
void InstallBundledFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(from, ec);
  if (ec || fs::exists(fs::symlink_status(to, ec))) {
    return;
  }
  const fs::path part = ReplacingCopyOf(to);
  fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
  std::error_code size_ec;
  if (ec || fs::file_size(part, size_ec) != size || size_ec) {
    fs::remove(part, ec);
    return;
  }
  PutInPlace(part, to);
}

}  // namespace

fs::path PlayerDataDirectory() {
  const fs::path base = os::PlayerDataBase();
  return base.empty() ? base : base / "tavelon";
}

fs::path PlayerConfigDirectory() {
  const fs::path base = os::PlayerConfigBase();
  return base.empty() ? base : base / "tavelon";
}

fs::path PlayerStateDirectory() {
  const fs::path base = os::PlayerStateBase();
  return base.empty() ? base : base / "tavelon";
}

fs::path PrepareGameDirectory(const fs::path& bundled, std::string& error) {
  const fs::path dir = PlayerDataDirectory();
  if (dir.empty()) {
    error = std::string("tavelon: ") + os::kNoPlayerDirectory + "; use --dir DIR";
    return {};
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir, ec)) {
    error = "tavelon: cannot create the game directory " + dir.string();
    return {};
  }
  if (!bundled.empty()) {
    // The bundled files to copy; the player's own library is never replaced, even by one bundled.
    std::vector<fs::path> wanted;
    bool missing = false;
    for (const auto& entry : fs::directory_iterator(bundled, ec)) {
      const fs::path name = entry.path().filename();
      if (!entry.is_regular_file(ec) || name.string().rfind("TAVELON.", 0) != 0 || name == "TAVELON.USR") {
        continue;
      }
      wanted.push_back(entry.path());
      std::error_code status_ec;
      missing = missing || !fs::exists(fs::symlink_status(dir / name, status_ec));
    }
    // Games started together fill the directory one after the other: the
    // first copies, the others then find every file in place. A directory
    // with every file in place is not waited for: another run may hold its
    // lock for a long time (stopped in the middle of an import's append).
    const PathLock filling(dir, missing);
    if (filling.how == LockWait::kStopped) {
      return dir;  // the run is asked to end: it fills nothing
    }
    if (!filling.held() && !missing) {
      return dir;  // complete, and another run holds it: nothing to do here
    }
    // A copy that a killed run left behind goes.
    RemoveStaleCopies(dir);
    for (const fs::path& from : wanted) {
      InstallBundledFile(from, dir / from.filename());
    }
  }
  return dir;
}

}  // namespace host
