// Toolkit start-up and shut-down: the start directory and drive, the toolkit's exit procedure, the final exit code.
#pragma once

#include <cstdint>
#include <string>

// Where the program was started: "C:\GAMES", or "C:" in a drive's root.
extern std::string StartDirectory;
// StartDirectory up to its first ":" ("C:" when it has none).
extern std::string StartDrive;
// The process exit code asked for by ExitWithCode (only it sets it).
extern std::int16_t ToolkitExitCode;
// A halt that ran the exit chain was a failure (NoteHaltFailure).
extern bool RunFailed;

// Every toolkit module's state, and the program's mouse, as at the program's
// start: where each test begins (a run starts there by itself).
void ResetToolkit();
// The toolkit module's start-up: state, start directory, exit procedure, cursor, colours, an empty directory list.
void StartToolkit();
// Run by the exit chain: start-up colours and directory back, then halts
// again with ToolkitExitCode, or with 1 after a failure (NoteHaltFailure).
void ToolkitExitProcedure();
// Ends the program with that process exit code.
[[noreturn]] void ExitWithCode(std::int16_t code);
// Notes whether the halt that runs the exit chain is a failure: one that
// asked for a code other than 0, or a run-time error. The process then ends
// with 1, unless ExitWithCode asked for another code (3 after a quit key on a
// message screen). Every exit procedure calls it first, since a procedure
// that halts again replaces the code (the shell's halts with 0).
void NoteHaltFailure();
