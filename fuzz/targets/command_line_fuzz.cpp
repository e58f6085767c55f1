// Fuzz target: the command line, host options and program parameters, and the speed it names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_machine.h"
#include "host/common/command_line.h"
#include "platform/dos_services.h"
#include "platform/machine/clock.h"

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
  fuzz::Check(o.adapter >= 0 && o.adapter <= 10, "an adapter accepted that has no driver code");
  fuzz::Check(o.attr >= 0 && o.attr <= 0xFF, "an attribute beyond a byte accepted");
  fuzz::Check(o.scale >= 0 && o.scale <= 16, "a scale beyond 16 accepted");
  for (const auto& [letter, dir] : o.drives) {
    fuzz::Check(letter >= 'A' && letter <= 'Z', "a drive letter beyond A..Z accepted");
  }
  // The clock's four fields, each in its range.
  const dos::TimeOfDay& t = o.clock;
  fuzz::Check(t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 60 &&
                  t.hundredths >= 0 && t.hundredths < 100,
              "a clock out of range accepted");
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
