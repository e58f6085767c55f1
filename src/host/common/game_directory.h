// Where the game's files live: the bundled data and the player's own game directory.
#pragma once

#include <filesystem>
#include <string>

namespace host {

// The bundled data files: beside the executable (build tree), or under the
// share/tavelon or share/games/tavelon of the prefix the executable is
// installed in (bin/ or games/), or where the build was to install them.
// Empty when none is found.
std::filesystem::path BundledDataDirectory(const std::filesystem::path& executable);

// The player's own directory of the game, $XDG_DATA_HOME/tavelon (default
// ~/.local/share/tavelon), as named; not created. Empty when neither
// XDG_DATA_HOME nor HOME is set.
std::filesystem::path PlayerDataDirectory();

// The player's game directory ($XDG_DATA_HOME/tavelon, default
// ~/.local/share/tavelon), created and filled with the bundled files that are
// missing there or cut short (fewer bytes, the bundled file's first ones);
// other files, and TAVELON.USR, are never overwritten. Returns an empty path
// and sets error when it cannot be made.
std::filesystem::path PrepareGameDirectory(const std::filesystem::path& bundled, std::string& error);

}  // namespace host
