// The spoken words: one table per language, the sentences built the same way in each.
#include "host/common/spoken_words.h"

#include <array>
#include <cstddef>

namespace host::words {
namespace {

// The tables below fill these fields by position, and nearly all are plain views. A new field
// therefore needs its text at the same place in all three languages: a swapped pair still compiles
// and is simply said wrongly. The views point at string literals, which last as long as the
// program.
struct Words {
  std::string_view row;
  std::string_view column;
  std::string_view colon;  // before a card's name: French sets a blank before it
  std::string_view face_down;
  // The index is the form number itself, so the order must not change; CardFace leaves out the
  // comma for an empty entry.
  std::array<std::string_view, 4> forms;  // by form; as drawn says nothing
  std::string_view a_pair, a_quadruplet, a_septuplet;
  std::string_view no_match;
  // rows_of stands between the number of rows and the number of columns, so it must carry the
  // linking word.
  std::string_view cards, rows_of;
  std::string_view won, turns;
  std::string_view given_up;
  std::string_view cards_left;
  std::string_view go_on;
  std::string_view start_picture, exit_picture;
  std::string_view title_screen;
  std::string_view main_menu;
};

// clang-format off
constexpr Words kFrench = {
    "rangée", "colonne", " :", "face cachée",
    {"", "à l'envers", "en miroir", "tourné d'un demi-tour"},
    "une paire", "un quadruplet", "un septuplet", "raté",
    "cartes", "rangées de", "gagné", "tours", "partie abandonnée", "les cartes restantes",
    "Entrée pour continuer", "TAVELON, jeu de mémoire", "au revoir",
    "écran titre : appuyez sur une touche", "menu général",
};
constexpr Words kGreek = {
    "σειρά", "στήλη", ":", "κλειστή",
    {"", "ανάποδα", "σε καθρέφτη", "μισή στροφή"},
    "ένα ζευγάρι", "μια τετράδα", "μια εφτάδα", "δεν ταιριάζουν",
    "κάρτες", "σειρές των", "νίκη", "γύροι", "το παιχνίδι εγκαταλείφθηκε", "οι κάρτες που έμειναν",
    "Enter για συνέχεια", "TAVELON, παιχνίδι μνήμης", "αντίο",
    "οθόνη τίτλου: πατήστε ένα πλήκτρο", "γενικό μενού",
};
constexpr Words kEnglish = {
    "row", "column", ":", "face down",
    {"", "upside down", "mirrored", "half-turned"},
    "a pair", "a quadruplet", "a septuplet", "no match",
    "cards", "rows of", "won", "turns", "game given up", "the cards left",
    "Enter to go on", "TAVELON, memory game", "goodbye",
    "title screen: press a key", "main menu",
};
// clang-format on

const Words& In(std::string_view language) {
  // Codes are compared exactly, so "en" in small letters gets French too.
  if (language == "GR") return kGreek;
  if (language == "EN") return kEnglish;
  return kFrench;
}

// Makes a string of a view so that the sentences can be joined with +, which two views do not
// offer.
std::string S(std::string_view text) { return std::string(text); }

}  // namespace

// The common opening of CardFace and CardDown. The numbers are said as given, so callers pass them
// counted from 1.
std::string Place(std::string_view language, int row, int column) {
  const Words& w = In(language);
  return S(w.row) + " " + std::to_string(row) + ", " + S(w.column) + " " + std::to_string(column);
}

std::string CardFace(std::string_view language, int row, int column, const std::string& name, int form) {
  const Words& w = In(language);
  // The table's colon brings any blank before it and the code adds the one after: "colonne 3 : "
  // in French, "column 3: " in English.
  std::string said = Place(language, row, column) + S(w.colon) + " " + name;
  // The mask keeps the index within the four entries whatever number comes in: 5 is read as 1.
  const std::string_view form_words = w.forms[static_cast<std::size_t>(form & 3)];
  if (!form_words.empty()) said += ", " + S(form_words);
  return said;
}

std::string CardDown(std::string_view language, int row, int column) {
  return Place(language, row, column) + ", " + S(In(language).face_down);
}

std::string GroupFound(std::string_view language, int group_size, const std::string& name) {
  const Words& w = In(language);
  // Only 7 and 4 have words of their own; every other size is called a pair.
  const std::string_view group = group_size == 7 ? w.a_septuplet : group_size == 4 ? w.a_quadruplet : w.a_pair;
  // Without a name the colon goes too, leaving "a pair" rather than "a pair: ".
  return name.empty() ? S(group) : S(group) + S(w.colon) + " " + name;
}

std::string NoMatch(std::string_view language) { return S(In(language).no_match); }

// The three numbers are not checked against each other; the caller works out the rows, rounding up
// for a last row that is not full.
std::string Layout(std::string_view language, int cards, int rows, int columns) {
  const Words& w = In(language);
  return std::to_string(cards) + " " + S(w.cards) + ", " + std::to_string(rows) + " " + S(w.rows_of) + " " +
         std::to_string(columns);
}

// The time arrives ready formatted and is added as it is; in French the whole reads "gagné : 12
// tours, 1:05".
std::string Won(std::string_view language, int turns, const std::string& time) {
  const Words& w = In(language);
  return S(w.won) + S(w.colon) + " " + std::to_string(turns) + " " + S(w.turns) + ", " + time;
}

// From here on the sentences are fixed texts of the table. Each call returns its own string, which
// the caller may keep or move from.
std::string GivenUp(std::string_view language) { return S(In(language).given_up); }
std::string CardsLeft(std::string_view language) { return S(In(language).cards_left); }
std::string GoOn(std::string_view language) { return S(In(language).go_on); }
std::string StartPicture(std::string_view language) { return S(In(language).start_picture); }
std::string ExitPicture(std::string_view language) { return S(In(language).exit_picture); }
std::string TitleScreen(std::string_view language) { return S(In(language).title_screen); }
// Also the title speech.cpp falls back on for a submenu whose line in the main menu it does not
// have.
std::string MainMenu(std::string_view language) { return S(In(language).main_menu); }

}  // namespace host::words
