// The host side of the process: parses the command line, sets up the machine, runs a program on the chosen back end.
#pragma once

namespace host {

// The program the machine runs (the game, or a test program). It may return:
// falling off its end is a halt with code 0, as on DOS.
using ProgramEntry = void (*)();

// Returns the process exit status.
int HostMain(int argc, char** argv, ProgramEntry program);

}  // namespace host
