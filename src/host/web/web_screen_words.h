// The picture in words, for the page's canvas description (what a screen reader says), in the game's language.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/common/game_progress.h"

namespace host::web {

// The current screen in a sentence in language ("fr", "el" or "en", as the page's
// lang): the start picture, the game's picture (with the game being played, when
// one is: line is the player's line of it), or a text screen's text.
std::string ScreenInWords(std::string_view language, const std::optional<progress::Standing>& game,
                          std::string_view line);

}  // namespace host::web
