// The window back end: the machine shown in an SDL2 window at the pace of the wall clock, with sound and input.
#pragma once

#include "host/common/command_line.h"
#include "platform/machine/host_interface.h"

namespace host::sdl {

// Opens the window (and the sound unless muted) as the options say. When no
// window can be had, the returned host ends the run at its start with a
// message on stderr.
const platform::HostInterface* Start(const host::Options& options);

}  // namespace host::sdl
