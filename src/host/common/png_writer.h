// Writes a rendered frame as a PNG file.
#pragma once

#include <string>

#include "platform/machine/display.h"

namespace host {

// Returns false (and writes nothing usable) when the file cannot be written.
bool WritePng(const platform::Frame& frame, const std::string& path);

}  // namespace host
