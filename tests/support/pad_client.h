// The window tests' side of a probe's virtual gamepad (tests/probe/virtual_pad.h): its two FIFOs and one command at a time.
#pragma once

#include <SDL_gamecontroller.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace test_support {

class PadClient {
 public:
  // Makes the FIFOs at path (.in, .out); the probe is to be started with Environment() in its environment.
  explicit PadClient(std::filesystem::path path) : path_(std::move(path)) {
    mkfifo((path_.string() + ".in").c_str(), 0600);
    mkfifo((path_.string() + ".out").c_str(), 0600);
  }
  // The probe's variables: its pad at path, and the window's events reaching it whatever has the focus.
  std::vector<std::string> Environment() const {
    return {"TAVELON_TEST_PAD=" + path_.string(), "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1"};
  }
  // One command and its answer ("ok" when done); opens the FIFOs on first use, once the probe runs.
  std::string Say(const std::string& command) {
    if (!out_.is_open()) {
      out_.open(path_.string() + ".in");
      in_.open(path_.string() + ".out");
    }
    out_ << command << std::endl;
    std::string answer;
    if (!std::getline(in_, answer)) answer = "(the probe did not answer)";
    return answer;
  }
  std::string Button(SDL_GameControllerButton button, bool down) {
    return Say("button " + std::to_string(button) + (down ? " 1" : " 0"));
  }
  std::string Axis(SDL_GameControllerAxis axis, int value) {
    return Say("axis " + std::to_string(axis) + " " + std::to_string(value));
  }

 private:
  std::filesystem::path path_;
  std::ofstream out_;
  std::ifstream in_;
};

}  // namespace test_support
