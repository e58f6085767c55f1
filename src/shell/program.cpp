// Module start-up order: run-time, console and graphics library; mouse; toolkit; graphics layer; then the main line.
#include "shell/program.h"

#include "graphics/adapter.h"
#include "mouse/mouse.h"
#include "platform/system.h"
#include "shell/main_line.h"
#include "toolkit/toolkit_startup.h"

void RunProgram() {
  // The run-time, the console and the graphics library are the platform's:
  // they are up before the first line of the program runs.
  InitMouse();
  StartToolkit();
  RegisterDriversAndFonts();
  ResetGraphicsState();
  StartAdapterModule();
  MainLine();
  sys::Halt(0);
}
