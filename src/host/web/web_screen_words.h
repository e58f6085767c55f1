// The picture in words, for the page's canvas description (what a screen reader says).
#pragma once

#include <string>
#include <string_view>

namespace host::web {

// The current screen in a sentence: the start picture, the game's picture (with
// game, the line of the game in progress, when one is), or a text screen's text.
std::string ScreenInWords(std::string_view game);

}  // namespace host::web
