// The window's gamepads: SDL's game controllers, plugged in and out during the run, the first one connected playing.
#pragma once

#include <SDL.h>

namespace host::sdl {

// Opens SDL's game controllers (a failure means no pads, nothing else).
// Pads connected at the start arrive as events, as those plugged in later do.
void OpenPads();

// A gamepad's event: a pad connected or gone, a button or the left stick of
// the pad that plays through the pad table. True when a button reached the
// machine.
bool HandlePadEvent(const SDL_Event& e);

// The window lost the focus: the pad's buttons and stick are let go, as the mouse's are.
void LetGoOfPads();

}  // namespace host::sdl
