// One line of the automation protocol's input, read with a cap so that no input can make the reader's memory grow.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace host::protocol {

// A line is at most this long; the rest of a longer one is read and dropped
// without being kept, and the line is refused.
inline constexpr std::size_t kMaxLineBytes = 64 * 1024;

// Reads one line without its newline: its first kMaxLineBytes bytes, and
// too_long when there were more. False at the end of input with nothing read.
bool ReadLine(std::istream& in, std::string& line, bool& too_long);
// Reading that failed (an I/O error) ends the input with in's badbit set and
// nothing of the broken line; ReadError then says why.
const std::string& ReadError();

}  // namespace host::protocol
