// A probe's virtual gamepad for the window tests: SDL's virtual game controller, driven by a test through two FIFOs.
#pragma once

namespace test_support {

// With TAVELON_TEST_PAD=PATH in the environment, a thread reads commands
// from the FIFO PATH.in and answers each on PATH.out with one line, "ok" or
// what went wrong:
//   attach                 a standard game controller plugs in; answered once the window has opened it
//   detach                 it is unplugged; answered once the window has let it go
//   button N 0|1           SDL's button N (SDL_CONTROLLER_BUTTON_*) up or down, and
//   axis N VALUE           axis N (SDL_CONTROLLER_AXIS_*) at VALUE: answered once SDL's
//                          event for it waits in the window's queue
// Without the variable (or without SDL) nothing happens.
void StartVirtualPad();

}  // namespace test_support
