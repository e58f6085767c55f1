// The shell's exit procedure (exit picture, farewell screen) and the Ctrl-Break handler.
#pragma once

#include "platform/system.h"

// Written by the main line when it takes over Ctrl-Break and the head of the exit chain.
extern sys::InterruptHandler SavedBreakVector;
extern sys::ExitProc SavedExitProc;

// Run by the exit chain: the exit picture of the chosen adapter, a text
// screen with the farewell line, the break vector and the chain's previous
// head put back, then a halt with 0.
void ShellExitProc();
// Interrupt 1Bh: a half-second tone, then an orderly end.
void BreakHandler();
