// The standard input read through the system's wait, so that a stop request ends a wait for input.
#include "host/headless/standard_input.h"

#include <array>
#include <istream>
#include <streambuf>

#include "host/common/stop_signals.h"
#include "host/os/system.h"

namespace host::headless {
namespace {

struct StopAwareInput : std::streambuf {
  std::array<char, 4096> bytes{};

  int_type underflow() override {
    if (gptr() < egptr()) {
      return traits_type::to_int_type(*gptr());
    }
    const long long n = os::ReadStandardInput(bytes.data(), bytes.size(), StopRequested);
    if (n <= 0) {
      return traits_type::eof();
    }
    setg(bytes.data(), bytes.data(), bytes.data() + n);
    return traits_type::to_int_type(*gptr());
  }
};

}  // namespace

std::istream& StandardInput() {
  // Declared before the stream that points to it, so it is destroyed after it.
  static StopAwareInput buffer;
  static std::istream stream(&buffer);
  return stream;
}

}  // namespace host::headless
