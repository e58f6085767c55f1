// The window's events: keys and text as BIOS words, the pointer and buttons for the mouse driver, window changes (SDL inside only).
#pragma once

#include <string>
#include <vector>

namespace host::sdl {

struct EventsSeen {
  bool input = false;   // a key or a button reached the machine
  bool close = false;   // the window's close button (or the session ended)
  bool redraw = false;  // the window needs drawing again
};

// Handles every pending event; when none is pending, first waits up to
// timeout_ms for one (0: does not wait).
EventsSeen HandleEvents(int timeout_ms);

// The files dropped on the window since the last call, in the order dropped.
std::vector<std::string> TakeDroppedFiles();

// Whether events wait in the queue, first waiting up to timeout_ms for one;
// leaves them there.
bool EventsWaiting(int timeout_ms);

// The host pointer follows the driver when the program sets its position.
void FollowDriverPointer();

// Shows or hides the host pointer for where it is and what the driver shows.
void UpdatePointer();

}  // namespace host::sdl
