// The one seam between the emulated PC and whatever back end runs it.
#pragma once

#include <cstdint>

namespace platform {

// Why the machine hands control to the host.
enum class SyncReason {
  kStart,      // before the program's first instruction
  kTime,       // emulated time reached the sync point the host asked for
  kIdle,       // the program waits for input and none is there
  kInputPoll,  // the program polled input (keyboard or mouse) and found something or not
};

// Implemented once per back end under src/host; installed by the entry point.
// The platform calls these from the program's own flow of control: there is
// one thread, and the host does its work (present, pace, read commands, poll
// events) inside sync().
struct HostInterface {
  // The machine reached a yield point; the host may present a frame, sleep to
  // pace emulated time against the wall clock, deliver input, or read
  // automation commands. Returns when the program may go on.
  void (*sync)(SyncReason reason);
  // The speaker was switched on at hz (on) or off, at emulated time now.
  void (*speaker)(bool on, int hz);
  // The console bell (BEL written to the console).
  void (*bell)();
  // The program has ended with the process exit code; the host finishes its
  // run (answers the automation protocol until its end, copies the text
  // screen to stderr) and returns the status the process ends with.
  int (*program_ended)(int code);
};

void InstallHost(const HostInterface* host);
const HostInterface& Host();

// Thrown to unwind the program's stack once its run is over; caught by the
// entry point, which returns status from main.
struct RunEnded {
  int status;
};

}  // namespace platform
