// The browser back end: the machine on a canvas at the pace of the page's clock, with Web Audio and DOM input.
#pragma once

#include "host/common/command_line.h"
#include "platform/machine/host_interface.h"

namespace host::web {

// Sets up the page's side (canvas, sound on the first gesture, input, the
// automation channel when the page asks for it) and returns the host.
const platform::HostInterface* Start(const host::Options& options);

}  // namespace host::web
