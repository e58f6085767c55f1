// The main line (being built): it ends the program at once for now.
#include "shell/main_line.h"

#include "platform/system.h"

void MainLine() { sys::Halt(0); }
