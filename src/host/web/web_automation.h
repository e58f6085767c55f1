// The automation protocol on the page: commands from the page's script, answers back to it.
#pragma once

#include <iosfwd>

namespace host::web {

// The streams the protocol reads and writes. Before the command stream waits
// for the page, before_wait runs (the host shows the machine as it is);
// after_wait once the wait is over, before the line is read.
std::istream& CommandStream(void (*before_wait)(), void (*after_wait)() = nullptr);
std::ostream& AnswerStream();

}  // namespace host::web
