// Advisory locks between processes (flock on the host), and the owner a replacing copy keeps.
#include "host/common/file_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/machine/host_files.h"

namespace host {
namespace {

int OpenForLock(const std::filesystem::path& path) {
  // Read and write where allowed: a file system that lends flock from
  // record locks wants a descriptor open for writing.
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  }
  return fd;
}

// The lock is on what the descriptor opened: when another process renamed a
// new file over the path meanwhile, the lock is taken again on that one.
int LockNow(const std::filesystem::path& path) {
  for (;;) {
    const int fd = OpenForLock(path);
    if (fd < 0) {
      return -1;
    }
    int done = 0;
    do {
      done = flock(fd, LOCK_EX);
    } while (done != 0 && errno == EINTR);
    struct stat held {
    }, named{};
    if (done != 0 || fstat(fd, &held) != 0) {
      close(fd);
      return -1;
    }
    const bool named_now = stat(path.c_str(), &named) == 0;
    if (named_now && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      return fd;
    }
    close(fd);
    if (!named_now) {
      return -1;  // the path went
    }
  }
}

}  // namespace

PathLock::PathLock(const std::filesystem::path& path) : fd(LockNow(path)) {}

PathLock::~PathLock() {
  if (fd >= 0) {
    close(fd);  // lets the lock go
  }
}

PathLock::PathLock(PathLock&& other) noexcept : fd(other.fd) { other.fd = -1; }

PathLock& PathLock::operator=(PathLock&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) {
      close(fd);
    }
    fd = other.fd;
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
// first run's filling locks too.
int LockForWriting(const std::filesystem::path& file) { return LockNow(file.parent_path()); }

void LetGo(int token) { close(token); }

constexpr platform::HostFiles kHostFiles{LockForWriting, LetGo, KeepOwner};

}  // namespace

void InstallFileLocks() { platform::InstallHostFiles(&kHostFiles); }

}  // namespace host
