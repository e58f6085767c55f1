// The command line: host options (before a lone "--", starting with "--") and the program's DOS parameters.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct Options {
  std::vector<std::pair<char, std::string>> drives;  // letter, host directory
  std::string start_dir;                             // DOS path, empty = root of C:
  std::string adapter = "vga";
  bool no_mouse = false;
  bool insert = false;
  int attr = 0x07;
  std::string clock = "12:00:00.00";
  std::string speed;
  bool headless = false;
  std::string script;
  bool fullscreen = false;
  int scale = 0;  // 0 = fit the window
  bool square_pixels = false;
  bool mute = false;
  std::string renderer = "software";  // or "gpu"
  std::string record;                 // file the run's inputs are written to
  std::string flashing = "calm";      // or "period": full-screen colour changes as the program makes them
  bool help = false;
  bool version = false;
  std::vector<std::string> parameters;  // the program's, in order
};

struct ParseResult {
  Options options;
  std::string error;  // one line for stderr; empty when the command line is good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);

// The driver code --adapter names (vga 9, ega 3, ...), or nullopt.
std::optional<int> AdapterCode(const std::string& name);

std::string HelpText();

}  // namespace host
