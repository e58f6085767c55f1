// The run's journal: its start settings and its inputs with their emulated times, kept as it goes so that a run left unfinished can be resumed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/clock.h"
#include "platform/machine/host_interface.h"

namespace host::journal {

// The journal is text: a header of the run's start settings, then the
// automation commands that replay it (as --record writes them), with these
// lines of its own among them:
//   check HHHHHHHHHHHHHHHH   the video memory's check value at that point
//   game V T                 the game in progress: menu path (11..33, 0 none), turn
//   unresumable              the run wrote to the game directory
// A replay compares each check value with its own; the header's settings are
// command-line words, so that an option added to the run is journaled by
// being one of the run's options (command_line.cpp), with no change here.

// Where the journal is kept: a file, or the page's storage. Each call is
// whole or nothing; false when it failed.
struct Store {
  bool (*replace)(std::string_view text);  // the whole journal from now on
  bool (*append)(std::string_view text);
  void (*clear)();
};

// The journal kept in a file: replaced through a copy renamed into place,
// appended with one write a flush.
void UseFile(const std::filesystem::path& file);
void UseStore(const Store& store);
// The file in use (empty for a store).
const std::filesystem::path& File();
// Takes the journal file for this process (a lock beside it, held until the
// process ends): false when another run has it, whose journal this one must
// leave alone.
bool Claim();

// $XDG_STATE_HOME/tavelon/journal.txt (default ~/.local/state/tavelon); empty without a home.
std::filesystem::path DefaultFile();

// Begins the journal of a run started with these command-line words (its
// options, "--", its parameters). resumable: false for a run that will write
// to the game directory. keep_left_over: the journal already kept stays as it
// is until this run starts a game (the window's plain start, while a game
// left over can be resumed).
void Begin(const std::vector<std::string>& start_words, bool resumable, bool keep_left_over);
// Goes on with the journal that was just replayed: what this run does is added to it.
void Continue();
bool Active();

// One automation command of the run's input, as the recorder writes it.
void Input(std::string_view line);
// A command of a script or the automation channel, with the check value of the moment it was read.
void Command(std::string_view line);
// The check value of the machine now.
void Check();
// The game reported a step of play: the game in progress is noted, and a check is wanted.
void NoteGame(const platform::GameEvent& event);
// At a sync point of a back end in real time: whether a check is wanted now
// (a report of play, a change of video mode, a second of changing picture).
// Also notes a file the program wrote and closed.
bool CheckWanted(platform::Micros now);
// Writes out what was added: at once when urgent (a key, a button, a check),
// or once enough has gathered.
void Flush(bool urgent);
// The program has ended: closed (the window's close button, a stop signal,
// a tab's close) in the middle of a game keeps the journal; any other end clears it.
void ProgramEnded(bool closed);

// A journal as read back.
struct Contents {
  std::vector<std::string> start_words;  // the run's command-line words
  bool resumable = true;
  int variant = 0;   // the game in progress at the last flush (0: none)
  int turn = 0;      // its turn
  std::string body;  // the lines to replay, whole lines only
};
// The journal in text; nullopt with why when it is none or is damaged.
std::optional<Contents> Parse(std::string_view text, std::string& why);
// The journal of the file in use: nullopt when there is none (why empty) or it cannot be used (why says so).
std::optional<Contents> Load(std::string& why);
// "1.1, turn 6", or empty without a game in progress.
std::string GameText(const Contents& contents);

// Moves the journal file out of the way, to FILE.set-aside; returns that name (empty for a store, which is cleared).
std::filesystem::path SetAside();

// The check value of the video memory and registers, as 16 hexadecimal digits.
std::string VideoCheck();

}  // namespace host::journal
