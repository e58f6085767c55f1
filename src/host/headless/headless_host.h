// The headless back end: virtual time driven by the automation protocol.
#pragma once

#include <iosfwd>

#include "platform/machine/host_interface.h"

namespace host::headless {

// Commands come from in (stdin or a --script file), answers go to out.
const platform::HostInterface* Start(std::istream& in, std::ostream& out);

}  // namespace host::headless
