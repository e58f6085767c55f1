// The host's own words for what the game reports, in each of the program's languages, and the sentences made of them.
#pragma once

#include <string>
#include <string_view>

namespace host::words {

// Each takes the language code of the program's texts ("FR", "GR", "EN"; French for any other code).

// "row 2, column 3"
std::string Place(std::string_view language, int row, int column);
// "row 2, column 3: cat", or with a form (1 upside down, 2 mirrored, 3 half-turned, as
// platform::CardForm): "row 2, column 3: cat, upside down"
std::string CardFace(std::string_view language, int row, int column, const std::string& name, int form);
// "row 1, column 2, face down"
std::string CardDown(std::string_view language, int row, int column);
// "a pair: cat" (a quadruplet, a septuplet, by group_size)
std::string GroupFound(std::string_view language, int group_size, const std::string& name);
// "no match"
std::string NoMatch(std::string_view language);
// "16 cards, 4 rows of 4"
std::string Layout(std::string_view language, int cards, int rows, int columns);
// "won: 12 turns, 1:05"
std::string Won(std::string_view language, int turns, const std::string& time);
// "game given up"
std::string GivenUp(std::string_view language);
// "the cards left"
std::string CardsLeft(std::string_view language);
// "Enter to go on"
std::string GoOn(std::string_view language);
// "TAVELON, memory game", "goodbye"
std::string StartPicture(std::string_view language);
std::string ExitPicture(std::string_view language);
// "title screen: press a key"
std::string TitleScreen(std::string_view language);
// "main menu"
std::string MainMenu(std::string_view language);

}  // namespace host::words
