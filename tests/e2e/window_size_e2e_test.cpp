// The window's first size on a 1920 x 1080 desktop, and the size and full screen the player left, at the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "support/area_skip.h"

#ifdef TAVELON_WINDOW_TESTS
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/margin_reading.h"
#include "support/spawn.h"
#include "support/virtual_display.h"
#include "support/window_suite.h"
#endif

namespace {

namespace fs = std::filesystem;

#ifdef TAVELON_WINDOW_TESTS

constexpr auto kPatience = test_support::kWindowPatience;

using e2e::ReadAll;

struct Geometry {
  int w = 0, h = 0;
};

// A virtual X server the size of a common desktop, without a window manager
// (so the usable area is the whole screen).
class WindowSizeE2E : public test_support::WindowSuite<WindowSizeE2E> {
 public:
  static constexpr const char* kScreen = "1920x1080x24";
  static constexpr const char* kTag = "size";

 protected:
  fs::path SettingsFile() const { return dir_.path / "config" / "tavelon" / "window.conf"; }

  // The program in its window, with the test's own configuration directory.
  void Launch(std::vector<std::string> options = {}) {
    std::vector<std::string> args{PROBE_BINARY, "--dir", dir_.path.string()};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("FLASH");
    pid_ = test_support::Spawn(args, Environment(), dir_.path / "out.txt", dir_.path / "err.txt");
    ASSERT_GT(pid_, 0);
    window_ = FindWindow();
    ASSERT_NE(window_, 0u) << "no window appeared";
    // A renderer may replace the first window with one of its own kind, and
    // keys sent to the first are lost: the window is ready when it shows the
    // program's screen (the test program paints it blue at once).
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!Drawn()) {
      ASSERT_LT(std::chrono::steady_clock::now(), end) << "the window never showed the program's screen";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // Whether the window shows something other than black at (x, y) (default: its middle).
  bool Drawn(std::optional<int> x = std::nullopt, std::optional<int> y = std::nullopt) {
    const Geometry g = Size();
    if (g.w <= 0 || g.h <= 0) {
      return false;
    }
    XImage* image = XGetImage(x_.display, window_, x.value_or(g.w / 2), y.value_or(g.h / 2), 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
      return false;
    }
    const bool drawn = (XGetPixel(image, 0, 0) & 0xFFFFFF) != 0;
    XDestroyImage(image);
    return drawn;
  }

  // Whether the picture reaches the window's four corners (a 4:3 window is all picture).
  bool FillsTheWindow() {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < end) {
      const Geometry g = Size();
      if (Drawn(1, 1) && Drawn(g.w - 2, 1) && Drawn(1, g.h - 2) && Drawn(g.w - 2, g.h - 2)) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The window's size; its window again if the program made it anew (a renderer may
  // replace the first window with one of its own kind).
  Geometry Size() {
    XWindowAttributes a{};
    if (XGetWindowAttributes(x_.display, window_, &a) == 0) {
      window_ = FindWindow();
      XGetWindowAttributes(x_.display, window_, &a);
    }
    return Geometry{a.width, a.height};
  }

  // Waits for the window to take a size (a window manager's work, done here by the X server at once).
  Geometry AwaitSize(int w, int h) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    Geometry g = Size();
    while ((g.w != w || g.h != h) && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      g = Size();
    }
    return g;
  }

  // A key typed on the X server's keyboard into the window; false when the window went first.
  bool TryKey(const std::string& name) {
    Size();
    const std::string command = "DISPLAY=" + x_.name + " xdotool windowfocus --sync " + std::to_string(window_) +
                                " key " + name + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
  }
  void Key(const std::string& name) { EXPECT_TRUE(TryKey(name)) << name; }

  // Escape ends the program (typed again until it does: a key may meet the window
  // before it is ready); its settings are written when the process has ended.
  void Quit() {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      TryKey("Escape");
      for (int i = 0; i < 25; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
          pid_ = -1;
          EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(dir_.path / "err.txt");
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    ADD_FAILURE() << "the program did not end";
  }
};

// First start: twice 640 x 480; resized, the next start opens at the player's size; --scale wins without forgetting it.
TEST_F(WindowSizeE2E, FirstWindowFitsTheDesktopThenTheSizeIsRemembered) {
  Launch();
  const Geometry first = Size();
  EXPECT_EQ(first.w, 1280);
  EXPECT_EQ(first.h, 960);
  Quit();
  EXPECT_FALSE(fs::exists(SettingsFile())) << "nothing changed, nothing to remember";

  Launch();
  XResizeWindow(x_.display, window_, 1000, 750);
  XFlush(x_.display);
  const Geometry resized = AwaitSize(1000, 750);
  EXPECT_EQ(resized.w, 1000);
  EXPECT_EQ(resized.h, 750);
  Quit();
  EXPECT_NE(ReadAll(SettingsFile()).find("size 1000x750"), std::string::npos) << ReadAll(SettingsFile());

  Launch();
  const Geometry again = Size();
  EXPECT_EQ(again.w, 1000);
  EXPECT_EQ(again.h, 750);
  Quit();

  Launch({"--scale", "1"});
  const Geometry scaled = Size();
  EXPECT_EQ(scaled.w, 640);
  EXPECT_EQ(scaled.h, 480);
  Quit();
  Launch();
  EXPECT_EQ(Size().w, 1000) << "--scale left alone does not replace the remembered size";
  Quit();
}

// Full screen chosen with Alt+Enter is remembered, and so is leaving it.
TEST_F(WindowSizeE2E, FullScreenIsRemembered) {
  Launch();
  Key("alt+Return");
  Quit();
  EXPECT_NE(ReadAll(SettingsFile()).find("fullscreen yes"), std::string::npos) << ReadAll(SettingsFile());
  EXPECT_EQ(ReadAll(SettingsFile()).find("size"), std::string::npos) << "the window's size was not changed";

  // The next start is in full screen: Alt+Enter now leaves it.
  Launch();
  Key("alt+Return");
  Quit();
  EXPECT_NE(ReadAll(SettingsFile()).find("fullscreen no"), std::string::npos) << ReadAll(SettingsFile());
}

// With no window manager to obey a request for full screen, Alt+Enter makes the window cover the screen itself;
// Alt+Enter again gives back the window as it was, the picture always drawn for the window's real size, and the
// size remembered is the window's (here: none, as it did not change). A start in full screen covers it too.
TEST_F(WindowSizeE2E, FullScreenWithoutAWindowManagerFollowsTheWindowsRealSize) {
  Launch();
  Key("alt+Return");
  Geometry g = AwaitSize(1920, 1080);
  EXPECT_EQ(g.w, 1920);
  EXPECT_EQ(g.h, 1080);
  Key("alt+Return");
  g = AwaitSize(1280, 960);
  EXPECT_EQ(g.w, 1280);
  EXPECT_EQ(g.h, 960);
  EXPECT_TRUE(FillsTheWindow()) << "the picture is drawn for another size than the window's";
  Quit();
  EXPECT_EQ(ReadAll(SettingsFile()).find("size"), std::string::npos) << ReadAll(SettingsFile());

  Launch({"--fullscreen"});
  g = AwaitSize(1920, 1080);
  EXPECT_EQ(g.w, 1920);
  EXPECT_EQ(g.h, 1080);
  Key("alt+Return");
  g = AwaitSize(1280, 960);
  EXPECT_EQ(g.w, 1280);
  EXPECT_TRUE(FillsTheWindow());
  Quit();
  EXPECT_EQ(ReadAll(SettingsFile()).find("size"), std::string::npos) << ReadAll(SettingsFile());
}

// The desktop's panels (the work area a window manager announces) are left free, with room for a title bar.
TEST_F(WindowSizeE2E, TheFirstWindowFitsTheWorkAreaLeftByPanels) {
  struct Case {
    long top, height;
    int w, h;
  };
  for (const Case& c : {Case{40, 1040, 1280, 960}, Case{0, 1000, 640, 480}}) {
    const Atom workarea = XInternAtom(x_.display, "_NET_WORKAREA", False);
    const long area[4] = {0, c.top, 1920, c.height};
    XChangeProperty(x_.display, DefaultRootWindow(x_.display), workarea, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(area), 4);
    XSync(x_.display, False);
    Launch();
    const Geometry g = Size();
    EXPECT_EQ(g.w, c.w) << "work area " << c.height << " high";
    EXPECT_EQ(g.h, c.h) << "work area " << c.height << " high";
    Quit();
    XDeleteProperty(x_.display, DefaultRootWindow(x_.display), workarea);
    XSync(x_.display, False);
  }
}

// A damaged settings file is passed over: the window fits the desktop, and the program runs as ever.
TEST_F(WindowSizeE2E, ADamagedSettingsFileIsIgnored) {
  fs::create_directories(SettingsFile().parent_path());
  std::ofstream(SettingsFile()) << "size 1000x\xff\xfe\nfullscreen yes\n";
  Launch();
  const Geometry g = Size();
  EXPECT_EQ(g.w, 1280);
  EXPECT_EQ(g.h, 960);
  Quit();
}

// The words of a text, in order, whatever stands between them (blanks, line ends, " - ").
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) {
    if (word != "-") words.push_back(word);
  }
  return words;
}

// In full screen, on a screen wider than the picture, the progress line the
// title shows is lettered in the margin left of the picture, read back here
// from the X server's pixels; nothing of it lies over the picture, and the
// right margin stays black. Out of full screen there is no margin line.
TEST_F(WindowSizeE2E, FullScreenShowsTheProgressLineInTheMargin) {
  for (const auto& entry : fs::directory_iterator(e2e::BundledData())) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), dir_.path / entry.path().filename());
  }
  // The first game of pairs, its cards turned down: its first turn waits, the hand in the corner.
  const std::string game = e2e::ToMainMenu() + "key 1\nidle 60000\nkey 1\nwait 1600\nidle 60000\nmouse 0 0\nidle\n";
  std::ofstream(dir_.path / "game.txt") << game;
  struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t At(int x, int y) const {
      return x >= 0 && y >= 0 && x < w && y < h
                 ? rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]
                 : 0u;
    }
  };
  const auto screenshot = [&] {
    Shot shot;
    const Geometry g = Size();
    XImage* image = g.w > 0 ? XGetImage(x_.display, window_, 0, 0, static_cast<unsigned>(g.w),
                                        static_cast<unsigned>(g.h), AllPlanes, ZPixmap)
                            : nullptr;
    if (image == nullptr) return shot;
    shot.w = g.w;
    shot.h = g.h;
    for (int y = 0; y < g.h; ++y) {
      for (int x = 0; x < g.w; ++x) shot.rgb.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return shot;
  };
  const auto title = [&] {
    char* name = nullptr;
    std::string text;
    if (XFetchName(x_.display, window_, &name) != 0 && name != nullptr) {
      text = name;
      XFree(name);
    }
    return text;
  };
  const fs::path still = dir_.path / "still.png";
  e2e::RunTavelon({"--dir", dir_.path.string()}, game + "shot " + still.string() + "\n");
  const e2e::Picture picture = e2e::ReadPng(still);
  ASSERT_EQ(picture.width, 640);
  for (const char* renderer : {"software", "gpu"}) {
    SCOPED_TRACE(renderer);
    const std::vector<std::string> args = {
        TAVELON_BINARY, "--dir",  dir_.path.string(), "--fullscreen",
        "--renderer",   renderer, "--script",         (dir_.path / "game.txt").string()};
    pid_ = test_support::Spawn(args, Environment(), dir_.path / "out.txt", dir_.path / "err.txt");
    ASSERT_GT(pid_, 0);
    window_ = FindWindow();
    ASSERT_NE(window_, 0u) << "no window appeared";
    ASSERT_EQ(AwaitSize(1920, 1080).w, 1920);
    // The 4:3 picture in the middle: 1440 x 1080 from x 240.
    constexpr int kPictureX = 240, kPictureRight = 1680;
    // The picture is the game's as a headless run of the script shows it (all
    // cards face down, whatever the deal): nothing of the margin over it.
    const auto unlike = [&](const Shot& s) {
      int count = 0;
      for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
          const std::uint32_t a =
              s.At(kPictureX + (2 * x + 1) * 1440 / (2 * picture.width), (2 * y + 1) * 1080 / (2 * picture.height));
          const std::uint32_t b = picture.At(x, y);
          for (int bits : {0, 8, 16}) {
            if (std::abs(static_cast<int>((a >> bits) & 0xFF) - static_cast<int>((b >> bits) & 0xFF)) > 16) {
              ++count;
              break;
            }
          }
        }
      }
      return count;
    };
    // The X pointer at the picture's top left corner: the hand there, as in the headless run.
    XWarpPointer(x_.display, None, window_, 0, 0, 0, 0, kPictureX, 0);
    XFlush(x_.display);
    std::string line;
    std::vector<std::string> read;
    Shot shot;
    for (const auto end = std::chrono::steady_clock::now() + 2 * kPatience; std::chrono::steady_clock::now() < end;) {
      const std::string t = title();
      line = t.rfind("TAVELON - ", 0) == 0 ? t.substr(10) : "";
      shot = screenshot();
      read = test_support::ReadMargin([&](int x, int y) { return shot.At(x, y); }, kPictureX, 0, shot.h);
      std::string joined;
      for (const auto& l : read) joined += l + "\n";
      if (!line.empty() && Words(joined) == Words(line) && unlike(shot) == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(line.find("turn 1"), std::string::npos) << "no game in the title: " << title();
    std::string joined;
    for (const auto& l : read) joined += l + "\n";
    EXPECT_EQ(Words(joined), Words(line)) << "the margin reads:\n" << joined;
    EXPECT_GT(read.size(), 1u) << "the line's parts on lines of their own";
    int right = 0;
    for (int y = 0; y < shot.h; ++y) {
      for (int x = kPictureRight; x < shot.w; ++x) right += shot.At(x, y) != 0 ? 1 : 0;
    }
    EXPECT_EQ(unlike(shot), 0);
    EXPECT_EQ(right, 0);
    // Out of full screen: a 4:3 window, all picture.
    Key("alt+Return");
    ASSERT_EQ(AwaitSize(1280, 960).w, 1280);
    EXPECT_TRUE(FillsTheWindow());
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

#else

TEST(WindowSizeE2E, NeedsTheWindowBackEnd) {
  TAVELON_SKIP_WHERE_MISSING("built without SDL2 or X11: no window to test");
}

#endif

}  // namespace
