// Advisory locks between processes, waited for until a stop, and the owner a replacing copy keeps.
#include "host/common/file_locks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "host/common/replacing_copies.h"
#include "host/common/stop_signals.h"
#include "host/os/system.h"
#include "platform/machine/host_files.h"

namespace host {
namespace {

// How long a wait goes on before it is said; then how often the lock is
// tried again: at once at first, since most waits are another run's append.
constexpr auto kSayAfter = std::chrono::seconds(1);
constexpr int kFirstRetryMs = 1;
constexpr int kLastRetryMs = 50;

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
    const int fd = os::OpenForLock(path);
    if (fd < 0) {
      return {};
    }
    const LockWait how = LockDescriptor(fd, what, wait);
    if (how != LockWait::kHeld) {
      os::CloseFile(fd);
      return {-1, how};
    }
    const os::Naming named = os::WhatPathNames(path, fd);
    if (named == os::Naming::kSame) {
      return {fd, LockWait::kHeld};
    }
    os::CloseFile(fd);
    if (named == os::Naming::kNothing) {
      return {};  // the path went
    }
  }
}

}  // namespace

LockWait LockDescriptor(int fd, const std::filesystem::path& what, bool wait) {
  const auto start = std::chrono::steady_clock::now();
  int retry_ms = kFirstRetryMs;
  for (;;) {
    const os::LockTry tried = os::TryLock(fd);
    if (tried == os::LockTry::kHeld) {
      return LockWait::kHeld;
    }
    if (tried == os::LockTry::kRefused) {
      SayLocksRefused(what);
      return LockWait::kRefused;
    }
    if (tried == os::LockTry::kFailed) {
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
    os::CloseFile(fd);  // lets the lock go
  }
}

PathLock::PathLock(PathLock&& other) noexcept : fd(other.fd), how(other.how) { other.fd = -1; }

PathLock& PathLock::operator=(PathLock&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) {
      os::CloseFile(fd);
    }
    fd = other.fd;
    how = other.how;
    other.fd = -1;
  }
  return *this;
}

namespace {

// The DOS files' writers lock the directory that holds the file: it stays
// the same object while copies are renamed over the file, and it is what a
// first run's filling locks too. The wait is said with the file's name.
int LockForWriting(const std::filesystem::path& file) {
  const Locked locked = LockNow(file.parent_path(), file);
  return locked.how == LockWait::kStopped ? platform::kLockStopped : locked.fd;
}

void LetGo(int token) { os::CloseFile(token); }

constexpr platform::HostFiles kHostFiles{LockForWriting,    LetGo,           os::KeepOwner, ReplacingCopyOf, PutInPlace,
                                         RemoveStaleCopies, os::ReservedName};

}  // namespace

void InstallFileLocks() { platform::InstallHostFiles(&kHostFiles); }

}  // namespace host
