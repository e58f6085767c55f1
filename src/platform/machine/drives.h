// The drives the back end mounts from host directories, and what it learns of their files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// Drives: a host directory mounted as a drive letter (A..Z).
void Mount(char letter, const std::string& host_directory);
// A DOS file that is a host file elsewhere (a deck's library in the player's
// game directory): opening dos_path ("C:\\TAVELON.LIB") opens host_file.
// Mount its drive first. kOk, or the error of a path that names no file place.
int MountFile(std::string_view dos_path, const std::string& host_file);
void UnmountAll();
// The start directory: "C:\" by default; a DOS path such as "C:\GAMES".
// Returns kPathNotFound when it does not exist.
int SetStartDirectory(std::string_view dos_path);

// How many files that were created or written to have been closed since the
// start: a host that keeps the files somewhere else too saves them then.
std::uint64_t WrittenFilesClosed();

// Host path of a DOS path (for tests and the host); empty when not on a mounted drive.
std::string HostPath(std::string_view dos_path);

}  // namespace dos
