// The window's own icon: the desktop icon, decoded from the copy built into the program (SDL inside only).
#pragma once

struct SDL_Window;

namespace host::sdl {

// Gives the window the icon; a window without one when it cannot be decoded.
void SetWindowIcon(SDL_Window* window);

}  // namespace host::sdl
