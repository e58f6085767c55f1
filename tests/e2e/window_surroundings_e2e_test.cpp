// The window when its surroundings go: the display server killed under it, a stop signal from the desktop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "harness.h"
#include "support/area_skip.h"

#ifdef TAVELON_WINDOW_TESTS
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "support/named_cases.h"
#include "support/spawn.h"
#include "support/virtual_display.h"
#endif

namespace {

using test_support::PrintTo;

namespace fs = std::filesystem;

#ifdef TAVELON_WINDOW_TESTS

constexpr auto kPatience = test_support::kWindowPatience;

using e2e::ReadAll;

using test_support::WaitExit;

// The game in a window on a private virtual X server, importing the sample icons.
class WindowSurroundings : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::OnPath("Xvfb")) {
      TAVELON_SKIP_WHERE_MISSING("no Xvfb here (tools/install_dependencies.sh installs it)");
    }
    for (const auto& entry : fs::directory_iterator(fs::path(TAVELON_SOURCE_DIR) / "data" / "samples")) {
      fs::copy_file(entry.path(), dir_.path / entry.path().filename());
    }
  }

  void TearDown() override {
    if (pid_ > 0 && !WaitExit(pid_, std::chrono::seconds(0))) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    test_support::StopVirtualDisplay(x_);
  }

  void Launch(const std::string& tag) {
    std::error_code ec;
    const std::uintmax_t before = fs::exists(dir_.path / "TAVELON.USR") ? fs::file_size(dir_.path / "TAVELON.USR") : 0;
    x_ = test_support::StartVirtualDisplay("1600x1200x24", tag);
    ASSERT_NE(x_.display, nullptr) << "the virtual X server did not start";
    const char* asan = std::getenv("ASAN_OPTIONS");
    pid_ = test_support::Spawn(
        {TAVELON_BINARY, "--dir", dir_.path.string(), "!ICO"},
        {"DISPLAY=" + x_.name, "SDL_AUDIODRIVER=dummy", "XDG_CONFIG_HOME=" + (dir_.path / "config").string(),
         "XDG_STATE_HOME=" + (dir_.path / "state").string(),
         std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") + "detect_leaks=0"},
        dir_.path / "out.txt", dir_.path / "err.txt");
    ASSERT_GT(pid_, 0);
    window_ = test_support::FindProgramWindow(x_.display);
    ASSERT_NE(window_, 0u) << "no window appeared";
    // Running: the import has begun to add records.
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (fs::file_size(dir_.path / "TAVELON.USR", ec) < before + 4 * 512 || ec) {
      ASSERT_LT(std::chrono::steady_clock::now(), end) << "the import never began";
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // Whether the window shows something other than black at (x, y).
  bool Drawn(int x, int y) {
    XImage* image = XGetImage(x_.display, window_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
      return false;
    }
    const bool drawn = (XGetPixel(image, 0, 0) & 0xFFFFFF) != 0;
    XDestroyImage(image);
    return drawn;
  }

  std::string Err() const { return ReadAll(dir_.path / "err.txt"); }

  test_support::VirtualDisplay x_;
  e2e::TempDir dir_;
  pid_t pid_ = -1;
  Window window_ = 0;
};

// The display server goes away under the window (killed, or ended as at a
// logout): the program ends through its exit chain at once, with one line of
// its own on stderr and status 1, instead of spinning on the dead connection.
// Ten trials; the seconds each took are printed, not judged (a busy machine).
TEST_F(WindowSurroundings, ALostDisplayEndsTheProgram) {
  constexpr int kTrials = 10;
  for (int trial = 0; trial < kTrials; ++trial) {
    Launch("lost" + std::to_string(trial));
    if (HasFatalFailure()) return;
    const pid_t server = x_.server;
    XCloseDisplay(x_.display);
    x_.display = nullptr;
    kill(server, trial % 2 == 0 ? SIGKILL : SIGTERM);  // killed, or ended in order
    const auto gone = std::chrono::steady_clock::now();
    const std::optional<int> status = WaitExit(pid_, kPatience);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - gone).count();
    std::cout << "trial " << trial << ": the program ended " << seconds << " s after the display\n";
    waitpid(server, nullptr, 0);
    x_.server = -1;
    ASSERT_TRUE(status.has_value()) << "trial " << trial << ": still running on a dead display";
    pid_ = -1;
    EXPECT_EQ(*status, 1) << "trial " << trial << ": " << Err();
    const std::string err = Err();
    EXPECT_EQ(err.rfind("tavelon: the connection to the display was lost\n", 0), 0u) << err;
    EXPECT_EQ(err.find("X connection"), std::string::npos) << err;
    EXPECT_EQ(err.find("XIO"), std::string::npos) << err;
    EXPECT_NE(err.find("Thanks for playing TAVELON"), std::string::npos) << "the exit chain ran: " << err;
    std::error_code ec;
    EXPECT_EQ(fs::file_size(dir_.path / "TAVELON.USR", ec) % 512, 0u) << "whole records";
  }
}

struct WindowStopCase {
  const char* name;
  int signal_number;
};

class WindowStopSignal : public WindowSurroundings, public ::testing::WithParamInterface<WindowStopCase> {};

// A stop signal (the desktop's logout, a kill, Ctrl+C in the terminal) is the
// close button: the exit chain and its farewell, the size the player gave the
// window kept for the next start, no copy left beside the user library, status 0.
TEST_P(WindowStopSignal, IsTheCloseButton) {
  Launch(GetParam().name);
  if (HasFatalFailure()) return;
  XResizeWindow(x_.display, window_, 1440, 1080);
  XFlush(x_.display);
  // The program has seen the new size once the picture reaches its far corner.
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!Drawn(1438, 1078)) {
    ASSERT_LT(std::chrono::steady_clock::now(), end) << "the window never took its new size";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid_, GetParam().signal_number);
  const std::optional<int> status = WaitExit(pid_, kPatience);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  pid_ = -1;
  EXPECT_EQ(*status, 0) << Err();
  EXPECT_NE(Err().find("Thanks for playing TAVELON"), std::string::npos) << Err();
  const std::string settings = ReadAll(dir_.path / "config" / "tavelon" / "window.conf");
  EXPECT_NE(settings.find("size 1440x1080"), std::string::npos) << settings;
  std::error_code ec;
  EXPECT_EQ(fs::file_size(dir_.path / "TAVELON.USR", ec) % 512, 0u) << "whole records";
  for (const auto& entry : fs::directory_iterator(dir_.path)) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Window, WindowStopSignal,
                         ::testing::Values(WindowStopCase{"Term", SIGTERM}, WindowStopCase{"HangUp", SIGHUP},
                                           WindowStopCase{"Interrupt", SIGINT}),
                         test_support::CaseNames());

#else

TEST(WindowSurroundings, NeedsTheWindowBackEnd) {
  TAVELON_SKIP_WHERE_MISSING("built without SDL2 or X11: no window to test");
}

#endif

}  // namespace
