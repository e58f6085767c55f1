// Decks of the player's own pictures: each a game directory of its own under the data home's decks/.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace host::decks {

// The program plays only with a library of at least this many records.
inline constexpr int kLeastRecords = 28;
// The side file of a deck: the original file of each of its pictures, one a line, in record order.
inline constexpr const char* kPicturesFile = "PICTURES.TXT";
// The deck that pictures dropped on the window go to.
inline constexpr const char* kDroppedDeck = "dropped";

// A deck's name: 1 to 32 letters, digits, '-' and '_'.
bool ValidName(std::string_view name);

// $XDG_DATA_HOME/tavelon/decks (empty without a data home) and one deck's directory there.
std::filesystem::path DecksDirectory();
std::filesystem::path DeckDirectory(const std::string& name);

// What a deck holds.
struct Deck {
  std::string name;
  int pictures = 0;  // the player's own
  int records = 0;   // in its TAVELON.LIB: the pictures and the bundled icons that complete them
};
std::vector<Deck> List();

// How adding pictures to a deck went.
struct Outcome {
  int converted = 0;  // new pictures kept
  int same = 0;       // pictures whose icon was already in the deck, kept once
  int refused = 0;    // files that are not pictures, too large or damaged
  int pictures = 0;   // the deck's own pictures now
  int completed = 0;  // bundled icons added to make kLeastRecords
  bool written = false;
  std::string error;  // why the deck was not written
};

// Called with each line to tell the player (refusals, warnings) and with the
// progress (files done, of all) as each file has been taken.
struct Report {
  std::function<void(const std::string& line)> tell;
  std::function<void(std::size_t done, std::size_t all, const std::string& name)> progress;
};

// Converts the pictures (files, or folders whose picture files are taken in
// name order) into the deck in directory dir, which is made when missing;
// fresh: the deck's earlier pictures are left out, else the new ones follow
// them. bundled: the bundled data directory (its TAVELON.LIB completes a
// small deck, its TAVELON.NDX, TAVELON.PFT and TAVELON.PCZ are copied in).
// The deck is written whole, or left as it was.
Outcome AddPictures(const std::filesystem::path& dir, const std::vector<std::filesystem::path>& inputs, bool fresh,
                    const std::filesystem::path& bundled, const Report& report);

// The summary line of an outcome for deck name.
std::string Summary(const std::string& name, const Outcome& outcome);

// Writes the deck's own pictures as cards (64x64, seven a row) to a PNG file. False when it cannot.
bool WriteContactSheet(const std::filesystem::path& dir, const std::filesystem::path& png);

// The command line's --make-deck: makes the deck anew; 0 when written, 1 when not.
int MakeDeck(const std::string& name, const std::vector<std::string>& inputs, const std::filesystem::path& bundled,
             const std::string& sheet, std::ostream& out, std::ostream& err, bool terminal);

// The command line's --decks.
int PrintDecks(std::ostream& out);

// The library of deck name to play with; empty, with error set, when there is none.
std::filesystem::path DeckLibrary(const std::string& name, std::string& error);

}  // namespace host::decks
