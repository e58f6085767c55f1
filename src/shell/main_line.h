// The program's main line: from its start to the title screen and the menus.
#pragma once

#include <string>

// "TAVELON": the stem of the program's file names and of the farewell text.
extern std::string ProgramName;

// Never returns: every path ends the program through the exit chain.
[[noreturn]] void MainLine();
