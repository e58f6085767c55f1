// The message screen's line, reported to the host outside the emulated machine, so that a run that fails can say why where it was started.
#pragma once

#include <string_view>

namespace platform::message_report {

// A message screen shows line (code page 437 bytes, as written on the
// screen). It costs no emulated time and changes nothing the program sees.
void Shown(std::string_view line);

}  // namespace platform::message_report
