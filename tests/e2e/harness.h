// Runs the built binary through the automation protocol and collects what it answered.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace e2e {

struct RunResult {
  std::vector<std::string> out;  // stdout, one entry per line
  std::string err;               // stderr
  int status = -1;               // process exit status
};

// Runs `BINARY --headless ARGS` with the script on stdin.
RunResult RunBinary(const std::string& binary, const std::vector<std::string>& args, const std::string& script);
// The game.
RunResult RunTavelon(const std::vector<std::string>& args, const std::string& script);
// The game run as an ordinary user would run it, where the tests run as
// root (who reads a file of mode 000): as nobody, from a copy of the binary
// that nobody may run wherever the build tree lies. The directories it is
// given must be handed to that user first (GiveToOrdinaryUser).
RunResult RunTavelonAsOrdinaryUser(const std::vector<std::string>& args, const std::string& script);
// Gives dir and everything in it to the user RunTavelonAsOrdinaryUser runs
// as (nothing to do when the tests do not run as root).
void GiveToOrdinaryUser(const std::filesystem::path& dir);
// The platform's test program (its first parameter names the scenario).
RunResult RunProbe(const std::vector<std::string>& args, const std::string& script);
// The test program made of the game's own procedures (likewise).
RunResult RunProgramProbe(const std::vector<std::string>& args, const std::string& script);

using test_support::TempDir;

// The lines of `screen` answers: the 25 text rows without the bars, from the
// answer that starts at out[from] ("mode 3").
std::vector<std::string> ScreenRows(const RunResult& r, std::size_t from);

// Index of the first output line equal to text at or after from, or npos.
std::size_t FindLine(const RunResult& r, const std::string& text, std::size_t from = 0);

// Row 13 of a message screen, inside its frame and trimmed, from the `screen`
// answer that starts at out[at]; or from the run's first text screen.
std::string MessageLine(const RunResult& r, std::size_t at);
std::string MessageLine(const RunResult& r);

// One protocol command and the final line expected to answer it (empty: any).
struct Exchange {
  std::string command;
  std::string answer = {};
};

// The commands as a script, one a line.
std::string ScriptOf(const std::vector<Exchange>& exchanges);

// The run's answers in the order of its commands: each the lines of one
// answer, its final line (ok..., exited N, error ...) last.
std::vector<std::vector<std::string>> Answers(const RunResult& r);

// Every command answered, each with the final line expected of it; a failure
// names each command whose answer differs.
::testing::AssertionResult Answered(const RunResult& r, const std::vector<Exchange>& exchanges);

// A PNG file as 0xRRGGBB pixels (width 0 when it cannot be read).
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  std::uint32_t At(int x, int y) const {
    return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};
Picture ReadPng(const std::filesystem::path& path);

// A file's bytes (empty when it cannot be read).
std::string ReadAll(const std::filesystem::path& path);

// Script lines that bring a fresh run of the game to its main menu, waiting for
// input: Enter for the start picture, time for the title board's deal, Space
// for the title screen. The menu ignores both keys, so the lines serve whether
// or not those screens come first.
std::string ToMainMenu();

// A headless run of the game that a test talks to one command at a time, to
// play as a player would: each answer read before the next command is chosen.
class Session {
 public:
  explicit Session(const std::vector<std::string>& args);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  // The answer's lines, its final line (ok..., exited N, error ...) last; empty once the run has gone.
  std::vector<std::string> Send(const std::string& command);
  // The final line alone.
  std::string Ask(const std::string& command);
  // Ends the run (quit) and gives its exit status.
  int Quit();

 private:
  int to_ = -1;
  std::FILE* from_ = nullptr;
  int pid_ = -1;
};

// The bundled data directory of the build.
std::filesystem::path BundledData();

}  // namespace e2e
