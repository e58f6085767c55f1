// Fuzz target: the command line, host options and program parameters, and the speed it names.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_machine.h"
#include "host/common/command_line.h"
#include "platform/machine/clock.h"

namespace {

bool Digits(const std::string& text) {
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return !text.empty();
}

}  // namespace

// The arguments are the input's pieces between NUL bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back().push_back(static_cast<char>(data[i]));
    }
  }
  const host::ParseResult parsed = host::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    fuzz::Check(parsed.error.rfind("tavelon: ", 0) == 0, "an error that does not say whose it is");
    return 0;
  }
  const host::Options& o = parsed.options;
  fuzz::Check(host::AdapterCode(o.adapter).has_value(), "an adapter accepted that has no code");
  fuzz::Check(o.attr >= 0 && o.attr <= 0xFF, "an attribute beyond a byte accepted");
  fuzz::Check(o.scale >= 0 && o.scale <= 16, "a scale beyond 16 accepted");
  for (const auto& [letter, dir] : o.drives) {
    fuzz::Check(letter >= 'A' && letter <= 'Z', "a drive letter beyond A..Z accepted");
  }
  // The host reads the clock's four fields as numbers: each must be digits in range.
  fuzz::Check(o.clock.size() == 11, "a clock of the wrong length accepted");
  const std::string h = o.clock.substr(0, 2), m = o.clock.substr(3, 2), s = o.clock.substr(6, 2),
                    hh = o.clock.substr(9, 2);
  fuzz::Check(Digits(h) && Digits(m) && Digits(s) && Digits(hh), "a clock field that is not digits accepted");
  fuzz::Check(std::stoi(h) < 24 && std::stoi(m) < 60 && std::stoi(s) < 60, "a clock out of range accepted");
  // Every argument is an option, a value or a parameter: no parameter is made up.
  fuzz::Check(o.parameters.size() < args.size() + 1, "more parameters than arguments");
  if (!o.speed.empty() && platform::SelectSpeed(o.speed)) {
    const platform::SpeedProfile& speed = platform::Speed();
    fuzz::Check(speed.put_pixel >= 0 && speed.key_poll >= 0 && speed.file_per_byte >= 0,
                "a speed that makes time run backwards");
    platform::SelectSpeed("default");
  }
  return 0;
}
