// The system's requests to end the process (SIGTERM, SIGHUP and SIGINT) as the window's close button: a flag the hosts look at when the machine hands them control.
#pragma once

namespace host {

// From here on the three signals no longer end the process at once: each
// asks the run to end through the program's exit chain, as closing the
// window does. The back ends look at StopRequested at their sync points.
// Installed first thing, and unblocked should the process have been started
// with them blocked (then one already sent is taken now).
void InstallStopSignals();
bool StopRequested();
// Waits up to ms milliseconds of wall time, or less when a stop is requested;
// true when one is.
bool WaitForStop(int ms);
// For a command that is no run (--stats): a stop signal taken ends the
// process as the signal would have without its handler.
void EndIfStopped();

}  // namespace host
