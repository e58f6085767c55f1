// The automation protocol's interpreter: commands on a stream run the program and look at the machine.
#pragma once

#include <fstream>
#include <iosfwd>
#include <string>

#include "platform/machine/clock.h"
#include "platform/machine/host_interface.h"

namespace host::protocol {

// What the end of the command input means while the program still runs.
enum class AtEndOfInput {
  kEndRun,  // headless: the run ends (status 124)
  kGoOn,    // a window: the player takes over from the script
};

// Which answers are written out.
enum class Answers {
  kEvery,       // headless and the page's automation: every line
  kErrorsOnly,  // a window replaying a script: only what went wrong
};

// Opens a script of commands: a file that can be read (not a directory).
bool OpenScript(const std::string& path, std::ifstream& file);

// Commands come from in, answers (those that answers keeps) go to out.
// finish runs just before the run ends on the protocol's account (quit, end
// of input): a back end closes its devices there. It may be null.
void Start(std::istream& in, std::ostream& out, AtEndOfInput at_end, Answers answers, void (*finish)());

// At a sync point of the machine: answers the command that was running once
// it is done, then reads and answers commands until one lets the program run.
// The back end then asks to be synced again at Deadline() at the latest.
void Step(platform::SyncReason reason);
platform::Micros Deadline();

// True while commands remain (always true headless until the run ends).
bool Active();

// The speaker and bell history for the tones command.
void NoteSpeaker(bool on, int hz);
void NoteBell();

// The program has ended: answers the running command and the commands that
// follow, until the input ends or quit (then the run ends, and this never
// returns); returns code at once when the input had already ended.
int ProgramEnded(int code);

}  // namespace host::protocol
