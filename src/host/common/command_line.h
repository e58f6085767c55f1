// The command line: host options (before a lone "--", starting with "--") and the program's DOS parameters.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/common/flashing.h"
#include "platform/dos_services.h"

namespace host {

struct Options {
  std::vector<std::pair<char, std::string>> drives;  // letter, host directory
  std::string start_dir;                             // DOS path, empty = root of C:
  int adapter = 9;                                   // driver code the detection finds (vga 9, ega 3, ...)
  bool no_mouse = false;
  bool assist = false;  // the helps for today's players
  bool insert = false;
  int attr = 0x07;
  dos::TimeOfDay clock{12, 0, 0, 0};  // DOS time of day at start
  std::string speed;
  bool headless = false;
  std::string script;
  bool fullscreen = false;
  int scale = 0;  // 0 = fit the window
  bool square_pixels = false;
  bool mute = false;
  std::string renderer = "software";    // or "gpu"
  Flashing flashing = Flashing::kCalm;  // how the window and the page show full-screen colour changes
  std::string record;                   // file the run's inputs are written to
  std::string results;                  // file finished games are appended to; empty: the default
  bool stats = false;                   // print the results table and exit

  // The player's decks of pictures.
  std::string make_deck;                   // the deck to make of deck_pictures, then exit
  std::vector<std::string> deck_pictures;  // pictures and folders, every argument after --make-deck NAME
  std::string sheet;                       // with make_deck: the contact sheet to write
  bool decks = false;                      // list the decks and exit
  std::string deck;                        // the deck to play with; empty: the game directory's library
  bool resume = false;                     // resume the run the journal holds
  std::string journal;                     // the journal's file; empty: the window's own, headless none
  std::vector<std::string> players;        // a game of two: the players' names in turn order; empty for one
  std::string opponent;          // the computer's level (easy, fair, hard) as the second player; empty for none
  long long opponent_seed = -1;  // the computer's seed; -1: made from the clock at start
  bool help = false;
  bool version = false;
  std::vector<std::string> parameters;  // the program's, in order
  // The options as given, in two kinds: those that set up the run (the
  // machine, the drives, what the program sees: a journal keeps them, a
  // resumed run takes them from it) and all the others (how it is shown,
  // where its results go).
  std::vector<std::string> run_words;
  std::vector<std::string> other_words;
};

// Whether an option sets up the run (and is kept in its journal).
bool SetsUpTheRun(std::string_view option);

struct ParseResult {
  Options options;
  std::string error;  // one line for stderr; empty when the command line is good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);

// --help's text, made from the table of host options.
std::string HelpText();

}  // namespace host
