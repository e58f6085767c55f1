// The window suites' fixture: one virtual X server for the suite, and for each test the program in its window there.
#pragma once

#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/area_skip.h"
#include "support/spawn.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"

namespace test_support {

// Suite names its server's screen (Suite::kScreen, "1600x1200x24") and a
// tag for the server's log (Suite::kTag). A test is skipped where Xvfb or
// xdotool is missing.
template <typename Suite>
class WindowSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (OnPath("xdotool")) {
      x_ = StartVirtualDisplay(Suite::kScreen, Suite::kTag);
    }
  }
  static void TearDownTestSuite() { StopVirtualDisplay(x_); }

  void SetUp() override {
    if (x_.display == nullptr) {
      TAVELON_SKIP_WHERE_MISSING("no Xvfb or xdotool here (tools/install_dependencies.sh installs them)");
    }
  }

  // The program under test does not outlive its test.
  void TearDown() override {
    if (pid_ > 0 && !WaitExit(pid_, std::chrono::seconds(0))) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // The environment of a program under test: the virtual server, the test's
  // own settings and data directories (never the player's), no sound device
  // unless env names one, and in a sanitizer build no leak report (the X,
  // D-Bus and GL libraries keep allocations until the process ends; memory
  // errors are still reported).
  std::vector<std::string> Environment(std::vector<std::string> env = {}) const {
    env.push_back("DISPLAY=" + x_.name);
    env.push_back("XDG_CONFIG_HOME=" + (dir_.path / "config").string());
    env.push_back("XDG_DATA_HOME=" + (dir_.path / "data").string());
    env.push_back("XDG_STATE_HOME=" + (dir_.path / "state").string());
    bool audio_set = false;
    for (const auto& e : env) audio_set = audio_set || e.rfind("SDL_AUDIODRIVER=", 0) == 0;
    if (!audio_set) env.push_back("SDL_AUDIODRIVER=dummy");
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") + "detect_leaks=0");
    return env;
  }

  Window FindWindow() { return FindProgramWindow(x_.display); }

  static inline VirtualDisplay x_;
  TempDir dir_{"window"};
  pid_t pid_ = -1;     // the program under test
  Window window_ = 0;  // its window
};

}  // namespace test_support
