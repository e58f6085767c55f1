// The automation protocol's commands on the standard input, whose wait for the next line a stop signal ends at once.
#pragma once

#include <iosfwd>

namespace host::headless {

// The standard input as a stream that reads what has arrived and ends (as at
// the end of input) once a stop signal came, even while it waits for a line.
std::istream& StandardInput();

}  // namespace host::headless
