// The game itself with a virtual gamepad for the window tests to plug in and press.
#include "host/host_main.h"
#include "shell/program.h"
#include "virtual_pad.h"

int main(int argc, char** argv) {
  test_support::StartVirtualPad();
  return host::HostMain(argc, argv, RunProgram);
}
