// Toolkit start-up and shut-down: the start directory and drive, the toolkit's exit procedure, the final exit code.
#pragma once

#include <cstdint>
#include <string>

// Where the program was started: "C:\GAMES", or "C:" in a drive's root.
extern std::string StartDirectory;
// StartDirectory up to its first ":" ("C:" when it has none).
extern std::string StartDrive;
// The process exit code; only ExitWithCode sets it.
extern std::int16_t ToolkitExitCode;

// The toolkit module's start-up: state, start directory, exit procedure, cursor, colours, an empty directory list.
void StartToolkit();
// Run by the exit chain: start-up colours and directory back, then halts
// again with ToolkitExitCode.
void ToolkitExitProcedure();
// Ends the program with that process exit code.
[[noreturn]] void ExitWithCode(std::int16_t code);
