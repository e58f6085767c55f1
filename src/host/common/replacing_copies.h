// Files replaced whole: one name for the copy that takes a file's place, and one clean-up of the copies killed runs left.
#pragma once

#include <filesystem>

namespace host {

// The copy a writer of target makes before it renames it over target:
// hidden beside it and this process's own (.NAME.PROCESS.new), so that two
// processes never write one copy and a later run knows a dead one's.
std::filesystem::path ReplacingCopyOf(const std::filesystem::path& target);

// Puts a complete copy in target's place in one step; when that fails the
// copy goes and the result is false. A link at target becomes the file.
bool PutInPlace(const std::filesystem::path& copy, const std::filesystem::path& target);

// Removes from directory the copies of processes that are gone (killed in
// the middle of one); another running process's copy stays.
void RemoveStaleCopies(const std::filesystem::path& directory);

}  // namespace host
