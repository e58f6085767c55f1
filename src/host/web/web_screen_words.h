// The picture in words, for the page's canvas description (what a screen reader says).
#pragma once

#include <string>

namespace host::web {

// The current screen in a sentence: the start picture, the game's picture, or a text screen's text.
std::string ScreenInWords();

}  // namespace host::web
