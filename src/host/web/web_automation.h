// The automation protocol on the page: commands from the page's script, answers back to it.
#pragma once

#include <iosfwd>

namespace host::web {

// The streams the protocol reads and writes. Before the command stream waits
// for the page, before_wait runs (the host shows the machine as it is).
std::istream& CommandStream(void (*before_wait)());
std::ostream& AnswerStream();

}  // namespace host::web
