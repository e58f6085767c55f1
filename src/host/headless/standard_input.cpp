// The standard input read through poll, so that a stop signal's wake-up descriptor ends a wait for input.
#include "host/headless/standard_input.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <istream>
#include <streambuf>

#include "host/common/stop_signals.h"

namespace host::headless {
namespace {

// Feeds an istream from descriptor 0, waiting in poll on both the input and the stop descriptor.
// The stream calls underflow once its buffered bytes are used up, so those are still delivered
// after a stop.
struct StopAwareInput : std::streambuf {
  std::array<char, 4096> bytes{};

  int_type underflow() override {
    if (gptr() < egptr()) {
      return traits_type::to_int_type(*gptr());
    }
    while (!StopRequested()) {
      std::array<pollfd, 2> wait{{{STDIN_FILENO, POLLIN, 0}, {StopWakeDescriptor(), POLLIN, 0}}};
      if (poll(wait.data(), wait[1].fd >= 0 ? 2 : 1, -1) < 0) {
        if (errno == EINTR) continue;
        return traits_type::eof();
      }
      // Checked before reading, so a stop wins over input that arrived with it.
      if (StopRequested()) {
        break;
      }
      // Any event counts, not just POLLIN: a hang-up must reach read, which reports the end.
      if (wait[0].revents == 0) {
        continue;
      }
      const ssize_t n = read(STDIN_FILENO, bytes.data(), bytes.size());
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        continue;
      }
      if (n <= 0) {
        return traits_type::eof();
      }
      setg(bytes.data(), bytes.data(), bytes.data() + n);
      return traits_type::to_int_type(*gptr());
    }
    return traits_type::eof();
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
