// The program as the run-time starts it: the modules' start-up in their order, then the main line.
#pragma once

// Never returns.
[[noreturn]] void RunProgram();
