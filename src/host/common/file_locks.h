// Advisory locks between processes on the player's files and directories, lent to the DOS files with the replacing copies.
#pragma once

#include <filesystem>

namespace host {

// How a wait for a lock ended.
enum class LockWait {
  kHeld,
  kBusy,     // another process holds it (only when asked not to wait)
  kRefused,  // the file system has no locks (a network file system): go on without
  kStopped,  // a stop was requested during the wait
  kFailed,
};

// Takes the exclusive lock of the open descriptor fd. With wait, waits while
// another process holds it, but never past a stop request; after a short
// wait it says on stderr, once a run for each of them, "waiting for another
// TAVELON run that is writing " and what. A refusal is said once a run (see
// SayLocksRefused).
LockWait LockDescriptor(int fd, const std::filesystem::path& what, bool wait);

// Says once a run, on stderr, that the file system of path has no locks and
// that the game writes there without them.
void SayLocksRefused(const std::filesystem::path& path);

// An exclusive lock on a file or a directory, held until it is destroyed.
// Another process that asks for the same one waits until it is let go, or
// until a stop is requested. A file renamed over while a process waited is
// locked under its new identity.
struct PathLock {
  PathLock() = default;
  // Without wait, the lock is had only when no other process holds it.
  explicit PathLock(const std::filesystem::path& path, bool wait = true);
  ~PathLock();
  PathLock(PathLock&& other) noexcept;
  PathLock& operator=(PathLock&& other) noexcept;
  PathLock(const PathLock&) = delete;
  PathLock& operator=(const PathLock&) = delete;
  // False when the lock could not be had (the path went, the file system has
  // no locks, a stop was requested).
  bool held() const { return fd >= 0; }
  int fd = -1;
  LockWait how = LockWait::kFailed;
};

// Lets the emulated PC's DOS files use these locks and owners: a file is
// written under the lock of the directory that holds it.
void InstallFileLocks();

}  // namespace host
