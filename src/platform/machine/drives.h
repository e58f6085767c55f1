// The drives the back end mounts from host directories, and what it learns of their files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// Drives: a host directory mounted as a drive letter (A..Z).
void Mount(char letter, const std::string& host_directory);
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
