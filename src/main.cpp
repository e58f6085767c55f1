// Entry point of the game: the host runs the program on the emulated PC.
#include "host/host_main.h"
#include "shell/program.h"

int main(int argc, char** argv) { return host::HostMain(argc, argv, RunProgram); }
