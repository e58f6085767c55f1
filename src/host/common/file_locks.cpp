// Advisory locks between processes (flock on the host), and the owner a replacing copy keeps.
#include "host/common/file_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "host/common/stop_signals.h"
#include "platform/machine/host_files.h"

namespace host {
namespace {

// How long a wait goes on before it is said; then how often the lock is
// tried again: at once at first, since most waits are another run's append.
constexpr auto kSayAfter = std::chrono::seconds(1);
constexpr int kFirstRetryMs = 1;
constexpr int kLastRetryMs = 50;

int OpenForLock(const std::filesystem::path& path) {
  // Read and write where allowed: a file system that lends flock from
  // record locks wants a descriptor open for writing.
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  }
  return fd;
}

// What a wait has been said for, this run.
std::vector<std::string>& SaidWaits() {
  static std::vector<std::string> said;
  return said;
}

void SayWaiting(const std::filesystem::path& what) {
  std::vector<std::string>& said = SaidWaits();
  if (std::find(said.begin(), said.end(), what.string()) != said.end()) {
    return;
  }
  said.push_back(what.string());
  std::fprintf(stderr, "tavelon: waiting for another TAVELON run that is writing %s\n", what.string().c_str());
}

struct Locked {
  int fd = -1;
  LockWait how = LockWait::kFailed;
};

// The lock is on what the descriptor opened: when another process renamed a
// new file over the path meanwhile, the lock is taken again on that one.
Locked LockNow(const std::filesystem::path& path, const std::filesystem::path& what, bool wait = true) {
  for (;;) {
    const int fd = OpenForLock(path);
    if (fd < 0) {
      return {};
    }
    const LockWait how = LockDescriptor(fd, what, wait);
    struct stat held {
    }, named{};
    if (how != LockWait::kHeld || fstat(fd, &held) != 0) {
      close(fd);
      return {-1, how == LockWait::kHeld ? LockWait::kFailed : how};
    }
    const bool named_now = stat(path.c_str(), &named) == 0;
    if (named_now && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      return {fd, LockWait::kHeld};
    }
    close(fd);
    if (!named_now) {
      return {};  // the path went
    }
  }
}

}  // namespace

LockWait LockDescriptor(int fd, const std::filesystem::path& what, bool wait) {
  const auto start = std::chrono::steady_clock::now();
  int retry_ms = kFirstRetryMs;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      return LockWait::kHeld;
    }
    const int error = errno;
    if (error == EINTR) {
      continue;
    }
    if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS) {
      SayLocksRefused(what);
      return LockWait::kRefused;
    }
    if (error != EWOULDBLOCK) {
      return LockWait::kFailed;
    }
    if (!wait) {
      return LockWait::kBusy;
    }
    if (StopRequested()) {
      return LockWait::kStopped;
    }
    if (std::chrono::steady_clock::now() - start >= kSayAfter) {
      SayWaiting(what);
    }
    if (WaitForStop(retry_ms)) {
      return LockWait::kStopped;
    }
    retry_ms = std::min(retry_ms * 2, kLastRetryMs);
  }
}

void SayLocksRefused(const std::filesystem::path& path) {
  static bool said = false;
  if (said) {
    return;
  }
  said = true;
  std::fprintf(stderr,
               "tavelon: the file system of %s has no file locks; the game writes there without them (another run "
               "writing at the same moment may lose its change)\n",
               path.string().c_str());
}

PathLock::PathLock(const std::filesystem::path& path, bool wait) {
  const Locked locked = LockNow(path, path, wait);
  fd = locked.fd;
  how = locked.how;
}

PathLock::~PathLock() {
  if (fd >= 0) {
    close(fd);  // lets the lock go
  }
}

PathLock::PathLock(PathLock&& other) noexcept : fd(other.fd), how(other.how) { other.fd = -1; }

PathLock& PathLock::operator=(PathLock&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) {
      close(fd);
    }
    fd = other.fd;
    how = other.how;
    other.fd = -1;
  }
  return *this;
}

bool KeepOwner(const std::filesystem::path& model, const std::filesystem::path& file) {
  struct stat was {
  }, now{};
  if (stat(model.c_str(), &was) != 0 || stat(file.c_str(), &now) != 0) {
    return false;
  }
  if (was.st_uid == now.st_uid && was.st_gid == now.st_gid) {
    return true;
  }
  return chown(file.c_str(), was.st_uid, was.st_gid) == 0;
}

namespace {

// The DOS files' writers lock the directory that holds the file: it stays
// the same object while copies are renamed over the file, and it is what a
// first run's filling locks too. The wait is said with the file's name.
int LockForWriting(const std::filesystem::path& file) {
  const Locked locked = LockNow(file.parent_path(), file);
  return locked.how == LockWait::kStopped ? platform::kLockStopped : locked.fd;
}

void LetGo(int token) { close(token); }

constexpr platform::HostFiles kHostFiles{LockForWriting, LetGo, KeepOwner};

}  // namespace

void InstallFileLocks() { platform::InstallHostFiles(&kHostFiles); }

}  // namespace host
