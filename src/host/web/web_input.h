// DOM keyboard and pointer events to the machine: BIOS words by key place and layout, the pointer in driver coordinates.
#pragma once

namespace host::web {

// True once when input reached the machine since the last call.
bool TakeInputSeen();

// While the run is journaled, the page's input waits here for a moment a
// replay reaches too (a delivery of the recorder, or the automation
// channel's next command) instead of reaching the machine at once.
void HoldInput(bool hold);
bool InputWaiting();
// The input waiting reaches the machine now, written to the journal as the
// recorder's inputs (in a delivery) or, as_commands, as the protocol's
// commands taken between two of the automation channel's.
void DeliverInput(bool as_commands);

}  // namespace host::web
