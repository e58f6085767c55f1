// Advisory locks between processes on the player's files and directories, and the owner a replacing copy keeps.
#pragma once

#include <filesystem>

namespace host {

// An exclusive lock on a file or a directory, held until it is destroyed.
// Another process that asks for the same one waits until it is let go. A
// file renamed over while a process waited is locked under its new identity.
struct PathLock {
  PathLock() = default;
  explicit PathLock(const std::filesystem::path& path);
  ~PathLock();
  PathLock(PathLock&& other) noexcept;
  PathLock& operator=(PathLock&& other) noexcept;
  PathLock(const PathLock&) = delete;
  PathLock& operator=(const PathLock&) = delete;
  // False when the lock could not be had (the path went, the file system has no locks).
  bool held() const { return fd >= 0; }
  int fd = -1;
};

// Gives file the owner and group of model (as far as this process may);
// false when they differ afterwards.
bool KeepOwner(const std::filesystem::path& model, const std::filesystem::path& file);

// Lets the emulated PC's DOS files use these locks and owners: a file is
// written under the lock of the directory that holds it.
void InstallFileLocks();

}  // namespace host
