// The program's main line: from its start to the title screen and the menus.
#pragma once

// Never returns: every path ends the program through the exit chain.
void MainLine();
