// The file names Windows keeps for its devices, whatever the folder: CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with any extension.
#pragma once

#include <string_view>

namespace host::os {

// Whether name (one part of a path) is one of them, or ends in a dot or a
// blank, which Windows drops so that it names another file.
bool WindowsReservedName(std::string_view name);

}  // namespace host::os
