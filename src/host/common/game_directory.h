// Where the game's files live: the bundled data and the player's own game directory.
#pragma once

#include <filesystem>
#include <string>

namespace host {

// The bundled data files, found from the executable's real place (through
// any links to it): beside it (build tree), or under the
// share/tavelon or share/games/tavelon of the prefix the executable is
// installed in (bin/ or games/), or where the build was to install them.
// Empty when none is found.
std::filesystem::path BundledDataDirectory(const std::filesystem::path& executable);

// The player's own directories of the game, as named, not created:
// $XDG_DATA_HOME/tavelon (default ~/.local/share/tavelon) and
// $XDG_CONFIG_HOME/tavelon (default ~/.config/tavelon). A relative XDG value
// is invalid and ignored. Empty when there is neither that nor a HOME.
std::filesystem::path PlayerDataDirectory();
std::filesystem::path PlayerConfigDirectory();
// $XDG_STATE_HOME/tavelon (default ~/.local/state/tavelon): what a run leaves for the next one.
std::filesystem::path PlayerStateDirectory();

// The player's game directory (PlayerDataDirectory), created and filled with
// the bundled files that are missing there; a file already there, whatever
// its size, and TAVELON.USR are never overwritten. Runs started together fill
// it one at a time; a run that finds every file in place waits for no other.
// Returns an empty path and sets error when it cannot be made.
std::filesystem::path PrepareGameDirectory(const std::filesystem::path& bundled, std::string& error);

}  // namespace host
