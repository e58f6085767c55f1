// Resuming a run: its journal replayed headless inside the host, as fast as it goes, before the back end takes over.
#pragma once

#include "host/common/journal.h"
#include "platform/machine/host_interface.h"

namespace host::journal {

// What the replay is given: the back end that goes on once the journal is
// over (started then, so that a window opens only on the machine as it was
// left), and what happens when a check value differs (the journal is not of
// this run: it is never half applied; set_aside does not return).
struct Resumption {
  const platform::HostInterface* (*go_on)() = nullptr;
  void (*set_aside)() = nullptr;  // does not return
};

// The host that replays contents' body: no picture, no sound, no results
// kept (the games it finishes were kept by the run that played them), the
// game's reports followed for the game in progress. Then the journal goes
// on (Continue) and the back end of how.go_on is installed at that sync.
const platform::HostInterface* Replay(Contents contents, const Resumption& how);

// Whether the replay is over and the run goes on (false before and during it).
bool Replayed();

}  // namespace host::journal
