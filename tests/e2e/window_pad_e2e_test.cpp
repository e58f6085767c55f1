// Gamepads in the window for real: SDL's virtual game controller plugged in after the start, its buttons and stick as the program reads the mouse and the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "support/area_skip.h"

#ifdef TAVELON_WINDOW_TESTS
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "support/pad_client.h"
#include "support/spawn.h"
#include "support/window_suite.h"
#endif

namespace {

#ifdef TAVELON_WINDOW_TESTS

class WindowPad : public test_support::WindowSuite<WindowPad> {
 public:
  static constexpr const char* kScreen = "1280x1024x24";
  static constexpr const char* kTag = "window-pad";

 protected:
  void Launch(std::vector<std::string> args) {
    args.insert(args.begin(), PROBE_BINARY);
    pid_ = test_support::Spawn(args, Environment(pad_.Environment()), dir_.path / "out.txt", dir_.path / "err.txt");
    ASSERT_GT(pid_, 0);
    window_ = FindWindow();
    ASSERT_NE(window_, 0u) << "no window appeared";
  }
  // A key on the X server's keyboard; the probe prints the mouse as the program reads it, on the next text row:
  // answered once that row shows it, so that the pad's next change comes after the program's read.
  void Key(const std::string& name) {
    const std::string command =
        "DISPLAY=" + x_.name + " xdotool windowfocus --sync " + std::to_string(window_) + " key " + name;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ++rows_;
    const auto end = std::chrono::steady_clock::now() + test_support::kWindowPatience;
    while (!RowShown(rows_) && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(RowShown(rows_)) << "the probe did not print its line " << rows_;
  }
  // Whether text row shows characters in its cells 2 to 4 (the cursor blinks in the first).
  bool RowShown(int row) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(x_.display, window_, &a) == 0) return false;
    // The 640 x 400 text picture, square pixels, as large as the window allows and centred.
    const double scale = std::min(a.width / 640.0, a.height / 400.0);
    const int x0 = static_cast<int>((a.width - 640 * scale) / 2), y0 = static_cast<int>((a.height - 400 * scale) / 2);
    const int left = x0 + static_cast<int>(8 * scale), top = y0 + static_cast<int>(16 * row * scale);
    const int width = static_cast<int>(24 * scale), height = static_cast<int>(16 * scale);
    XImage* image = XGetImage(x_.display, window_, left, top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    bool lit = false;
    for (int y = 0; y < height && !lit; ++y) {
      for (int x = 0; x < width && !lit; ++x) lit = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
    }
    XDestroyImage(image);
    return lit;
  }
  // The probe's lines, as the window leaves its final text screen on stderr.
  std::vector<std::string> Lines() const {
    std::istringstream in(e2e::ReadAll(dir_.path / "err.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  test_support::PadClient pad_{dir_.path / "pad"};
  int rows_ = 0;  // the probe's lines printed after its first
};

struct Mouse {
  int x = 0, y = 0, buttons = 0;
};

Mouse MouseOf(const std::string& line) {
  Mouse m;
  std::istringstream(line) >> m.x >> m.y >> m.buttons;
  return m;
}

// The mouse probe prints the driver's position and buttons at each key (its range 100..600 across, 50..150 down,
// from 320, 100): A and B are the buttons, the stick and the D-pad move the pointer, Start is Enter, Back Escape;
// the pad plugged in after the start works at once, unplugged it lets go of its buttons and the run goes on, and
// plugged in again it plays again; the session recorded replays headless alike.
TEST_F(WindowPad, ButtonsAndMovesReachTheProgramAndPlugsComeAndGo) {
  const std::string record = (dir_.path / "session.txt").string();
  Launch({"--dir", dir_.path.string(), "--scale", "1", "--square-pixels", "--record", record, "MOUSE"});
  if (HasFatalFailure()) return;
  ASSERT_EQ(pad_.Say("attach"), "ok");
  ASSERT_EQ(pad_.Button(SDL_CONTROLLER_BUTTON_A, true), "ok");
  Key("x");  // 1: A held
  ASSERT_EQ(pad_.Button(SDL_CONTROLLER_BUTTON_A, false), "ok");
  ASSERT_EQ(pad_.Button(SDL_CONTROLLER_BUTTON_B, true), "ok");
  Key("x");  // 2: B held
  ASSERT_EQ(pad_.Button(SDL_CONTROLLER_BUTTON_B, false), "ok");
  // A push of the stick lasts as long as a player's would: the pointer moves while it is held.
  const auto push = std::chrono::milliseconds(300);
  ASSERT_EQ(pad_.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767), "ok");
  std::this_thread::sleep_for(push);
  Key("x");  // 3: the stick pushed right
  ASSERT_EQ(pad_.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0), "ok");
  ASSERT_EQ(pad_.Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767), "ok");
  std::this_thread::sleep_for(push);
  Key("x");  // 4: pushed down
  ASSERT_EQ(pad_.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0), "ok");
  Key("x");  // 5: at rest
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(pad_.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), "ok");
    ASSERT_EQ(pad_.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), "ok");
  }
  Key("x");  // 6: three taps left, a unit each
  ASSERT_EQ(pad_.Button(SDL_CONTROLLER_BUTTON_A, true), "ok");
  ASSERT_EQ(pad_.Say("detach"), "ok");
  Key("x");  // 7: unplugged with A held
  ASSERT_EQ(pad_.Say("attach"), "ok");
  ASSERT_EQ(pad_.Button(SDL_CONTROLLER_BUTTON_B, true), "ok");
  Key("x");  // 8: plugged in again, B held
  ASSERT_EQ(pad_.Button(SDL_CONTROLLER_BUTTON_B, false), "ok");
  ASSERT_EQ(pad_.Button(SDL_CONTROLLER_BUTTON_START, true), "ok");
  ASSERT_EQ(pad_.Button(SDL_CONTROLLER_BUTTON_START, false), "ok");  // 9: Start, a line of its own
  ASSERT_EQ(pad_.Button(SDL_CONTROLLER_BUTTON_BACK, true), "ok");    // Escape ends the probe
  ASSERT_EQ(test_support::WaitExit(pid_, test_support::kWindowPatience), 0);
  pid_ = -1;

  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 10u) << e2e::ReadAll(dir_.path / "err.txt");
  EXPECT_EQ(lines[0], "reset 1 2");
  std::vector<Mouse> m;
  for (std::size_t i = 1; i < lines.size(); ++i) m.push_back(MouseOf(lines[i]));
  EXPECT_EQ(m[0].buttons, 1) << lines[1];
  EXPECT_EQ(m[1].buttons, 2) << lines[2];
  EXPECT_GT(m[2].x, m[1].x) << "the stick right moves the pointer right";
  EXPECT_EQ(m[2].y, m[1].y);
  EXPECT_GT(m[3].y, m[2].y) << "the stick down moves it down";
  EXPECT_EQ(m[4].buttons, 0);
  EXPECT_EQ(m[5].x, m[4].x - 3) << "a tap of the D-pad is one unit";
  EXPECT_EQ(m[5].y, m[4].y);
  EXPECT_EQ(m[6].buttons, 0) << "the pad unplugged lets go of A";
  EXPECT_EQ(m[7].buttons, 2) << "plugged in again it plays";
  EXPECT_EQ(m[8].buttons, 0) << lines[9];

  // Recorded as the protocol's pad commands, the session replays headless to the same lines.
  const std::string recorded = e2e::ReadAll(record);
  EXPECT_NE(recorded.find("pad stick 100 0"), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("pad a up"), std::string::npos) << "the unplugged pad let go of A\n" << recorded;
  const auto replay = e2e::RunProbe({"--dir", dir_.path.string(), "MOUSE"}, recorded);
  EXPECT_EQ(replay.status, 0) << recorded;
  EXPECT_EQ(replay.err, e2e::ReadAll(dir_.path / "err.txt")) << recorded;
}

#else
TEST(WindowPad, NeedsTheWindowBackEnd) { TAVELON_SKIP_WHERE_MISSING("built without SDL2 or X11: no window to test"); }
#endif

}  // namespace
