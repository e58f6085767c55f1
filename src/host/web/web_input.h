// DOM keyboard and pointer events to the machine: BIOS words by key place and layout, the pointer in driver coordinates.
#pragma once

namespace host::web {

// True once when input reached the machine since the last call.
bool TakeInputSeen();

}  // namespace host::web
