// The protocol's line reader: a byte at a time from the stream's buffer, at most the cap kept.
#include "host/common/protocol_lines.h"

#include <ios>
#include <istream>

namespace host::protocol {

namespace {

std::string g_read_error;

}  // namespace

bool ReadLine(std::istream& in, std::string& line, bool& too_long) {
  line.clear();
  too_long = false;
  std::streambuf* buffer = in.rdbuf();
  bool any = false;
  try {
    for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
      any = true;
      if (c == '\n') {
        return true;
      }
      if (line.size() < kMaxLineBytes) {
        line.push_back(static_cast<char>(c));
      } else {
        too_long = true;
      }
    }
  } catch (const std::ios_base::failure& failure) {
    // A file that fails to read (an I/O error) ends the input there.
    g_read_error = failure.code().value() != 0 ? failure.code().message() : failure.what();
    in.setstate(std::ios::badbit | std::ios::eofbit);
    return false;
  }
  in.setstate(std::ios::eofbit);
  return any;
}

const std::string& ReadError() { return g_read_error; }

}  // namespace host::protocol
