// What the host lends the DOS files beyond the standard library: locks between processes, the name and owner of a replacing copy.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// Installed by a back end whose files other processes may share; without
// one, files are written as by the only program running.
struct HostFiles {
  // Keeps other processes' writers of this host file out until unlock, through
  // any renames meanwhile; waits while another process holds it. A negative
  // token: no lock could be had, and the file goes on unlocked; but
  // kLockStopped: the run was asked to stop while it waited, and the
  // operation is not made.
  int (*lock)(const std::filesystem::path& file);
  void (*unlock)(int token);
  // Gives file the owner and group of model; false when they differ afterwards.
  bool (*keep_owner)(const std::filesystem::path& model, const std::filesystem::path& file);
  // A file replaced whole: the name of the copy made beside it, putting the
  // complete copy in its place (false, and the copy gone, when that fails),
  // and removing from a directory the copies killed processes left.
  std::filesystem::path (*replacing_copy)(const std::filesystem::path& target);
  bool (*put_in_place)(const std::filesystem::path& copy, const std::filesystem::path& target);
  void (*remove_stale_copies)(const std::filesystem::path& directory);
  // Whether the host's file system keeps a name for a device (Windows' CON,
  // NUL, COM1...): DOS then refuses it as a bad name, never opening the device.
  bool (*reserved_name)(std::string_view name);
};

inline constexpr int kLockStopped = -2;

void InstallHostFiles(const HostFiles* files);
const HostFiles* InstalledHostFiles();  // null when none is installed

}  // namespace platform

namespace dos {

// The machine hands control to the host: a file being written lets its lock go.
void LetLocksGo();

}  // namespace dos
