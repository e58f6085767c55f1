// The run-time's system services: parameters, halt and exit procedures, interrupt vectors, random numbers, run-time errors.
#pragma once

#include <string>

namespace sys {

// Command-line parameters, 1-based as the run-time gives them.
int ParamCount();
std::string ParamStr(int index);  // empty beyond ParamCount

// Exit procedures: a module remembers the current head and installs its own;
// Halt runs the head, which puts the remembered one back before it finishes.
using ExitProc = void (*)();
ExitProc GetExitProc();
void SetExitProc(ExitProc procedure);

// Ends the program with code: records it and runs the chain. A halt inside an
// exit procedure replaces the code and goes on with the then head. When the
// chain is empty the host finishes the run. Never returns.
[[noreturn]] void Halt(int code);
// A run-time error (I/O check, heap): as Halt, with the error kept pending.
[[noreturn]] void RunError(int code);
// The code of the last halt, and whether it was a run-time error: what an
// exit procedure reads of the halt that runs it.
int ExitCode();
bool ErrorPending();
// The run-time error number of a heap that cannot give the memory asked for.
inline constexpr int kHeapOverflow = 203;

// Interrupt vectors: only 1Bh (Ctrl-Break) is used. The BIOS default handler does nothing.
using InterruptHandler = void (*)();
InterruptHandler GetIntVec(int number);
void SetIntVec(int number, InterruptHandler handler);

// Random numbers: uniform generator seeded from the clock.
void Randomize();
int Random(int range);  // 0..range-1

}  // namespace sys
