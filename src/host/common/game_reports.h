// The game's reports as every back end takes them: the progress line and the computer follow them, and a log keeps them for the automation protocol.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/common/results_file.h"
#include "platform/machine/clock.h"
#include "platform/machine/host_interface.h"

namespace host::reports {

// Takes one report at emulated time now. Returns the game when this report
// finished it, to be kept (progress::Note).
std::optional<results::Game> Take(const platform::GameEvent& event, platform::Micros now);

// The computer pressed the button at (x, y) at emulated time now.
void NoteComputerClick(int x, int y, platform::Micros now);

// The lines logged since the last call, oldest first, each its kind, the
// emulated ms and its fields:
//   started MS VARIANT CARDS GROUP_SIZE X,Y...   (each slot's place, slot 1 first)
//   turned MS SLOT RECORD FORM                   (as-drawn, upside-down, mirrored, half-turned)
//   turn-ended MS matched|missed
//   found MS GROUPS   won MS GROUPS   abandoned MS
//   computer MS X Y                              (the computer's click)
// The log holds the last 10000 lines.
std::vector<std::string> TakeLog();

}  // namespace host::reports
