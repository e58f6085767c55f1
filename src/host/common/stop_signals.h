// SIGTERM, SIGHUP and SIGINT as the window's close button: a flag the hosts look at when the machine hands them control.
#pragma once

namespace host {

// From here on the three signals no longer end the process at once: each
// asks the run to end through the program's exit chain, as closing the
// window does. The back ends look at StopRequested at their sync points.
void InstallStopSignals();
bool StopRequested();
// A descriptor that becomes readable once a stop is requested, for a back
// end that waits on its input (-1 before InstallStopSignals).
int StopWakeDescriptor();

}  // namespace host
