// The automation protocol on the page: a command stream that waits for the page's next line, an answer stream that hands each line back.
#include "host/web/web_automation.h"

#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "host/web/web_page.h"

namespace host::web {
namespace {

struct CommandBuffer : std::streambuf {
  void (*before_wait)() = nullptr;
  void (*after_wait)() = nullptr;
  std::string line;

  // The get area points straight into line, so line is refilled only once every character of it
  // has been read.
  int_type underflow() override {
    if (gptr() < egptr()) {
      return traits_type::to_int_type(*gptr());
    }
    if (before_wait != nullptr) {
      before_wait();
    }
    const bool more = NextCommandLine(line);
    // Runs before the result is looked at, so each before_wait is paired with an after_wait even
    // when the commands have ended.
    if (after_wait != nullptr) {
      after_wait();
    }
    if (!more) {
      return traits_type::eof();
    }
    // Gives std::getline its line end, and keeps the get area from being empty: an empty command
    // still yields one character to return.
    line += '\n';
    setg(line.data(), line.data(), line.data() + line.size());
    return traits_type::to_int_type(*gptr());
  }
};

struct AnswerBuffer : std::streambuf {
  std::string line;

  // No put area is ever set, so each character written comes through here; "ok\n" gathers "ok" and
  // sends it at the newline, while a flush sends nothing.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
      return traits_type::not_eof(c);
    }
    if (traits_type::to_char_type(c) == '\n') {
      SendAnswerLine(line.c_str());
      line.clear();
    } else {
      line += traits_type::to_char_type(c);
    }
    return c;
  }
};

// The buffers are declared before the streams that take their addresses, so they are built first
// and destroyed last.
struct Streams {
  CommandBuffer commands;
  AnswerBuffer answers;
  std::istream in{&commands};
  std::ostream out{&answers};
};

std::unique_ptr<Streams> g_streams;

Streams& TheStreams() {
  if (!g_streams) {
    g_streams = std::make_unique<Streams>();
  }
  return *g_streams;
}

}  // namespace

// Each call replaces both hooks, null meaning none, on the one shared stream.
std::istream& CommandStream(void (*before_wait)(), void (*after_wait)()) {
  TheStreams().commands.before_wait = before_wait;
  TheStreams().commands.after_wait = after_wait;
  return TheStreams().in;
}

std::ostream& AnswerStream() { return TheStreams().out; }

}  // namespace host::web
