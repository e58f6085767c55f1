// The window's first size on a 1920 x 1080 desktop, and the size and full screen the player left, at the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"

#ifdef TAVELON_WINDOW_TESTS
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/spawn.h"
#endif

namespace {

namespace fs = std::filesystem;

#ifdef TAVELON_WINDOW_TESTS

// Generous bounds: the machine may be busy; no test measures speed.
constexpr auto kPatience = std::chrono::seconds(30);

bool OnPath(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Geometry {
  int w = 0, h = 0;
};

// A virtual X server the size of a common desktop, without a window manager
// (so the usable area is the whole screen).
class WindowSizeE2E : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) {
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      return;
    }
    const fs::path log = fs::temp_directory_path() / ("tavelon_xvfb_size_" + std::to_string(getpid()) + ".log");
    server_ = test_support::Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"},
                                  {}, log, log, fds[1]);
    close(fds[1]);
    std::string number;
    char c = 0;
    while (server_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
      number += c;
    }
    close(fds[0]);
    if (!number.empty()) {
      display_name_ = ":" + number;
      display_ = XOpenDisplay(display_name_.c_str());
      XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
  }

  static void TearDownTestSuite() {
    if (display_ != nullptr) {
      XCloseDisplay(display_);
      display_ = nullptr;
    }
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
      server_ = -1;
    }
  }

  void SetUp() override {
    if (display_ == nullptr) {
      GTEST_SKIP() << "no Xvfb or xdotool here (tools/install_dependencies.sh installs them)";
    }
  }

  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  fs::path SettingsFile() const { return dir_.path / "config" / "tavelon" / "window.conf"; }

  // The program in its window, with the test's own configuration directory.
  void Launch(std::vector<std::string> options = {}) {
    std::vector<std::string> args{PROBE_BINARY, "--dir", dir_.path.string()};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("FLASH");
    const char* asan = std::getenv("ASAN_OPTIONS");
    pid_ = test_support::Spawn(args,
                               {"DISPLAY=" + display_name_, "SDL_AUDIODRIVER=dummy",
                                "XDG_CONFIG_HOME=" + (dir_.path / "config").string(),
                                std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") +
                                    "detect_leaks=0"},
                               dir_.path / "out.txt", dir_.path / "err.txt");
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

  // Whether the middle of the window shows something other than black.
  bool Drawn() {
    const Geometry g = Size();
    if (g.w <= 0 || g.h <= 0) {
      return false;
    }
    XImage* image = XGetImage(display_, window_, g.w / 2, g.h / 2, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
      return false;
    }
    const bool drawn = (XGetPixel(image, 0, 0) & 0xFFFFFF) != 0;
    XDestroyImage(image);
    return drawn;
  }

  Window FindWindow() {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < end) {
      Window root = 0, parent = 0;
      Window* children = nullptr;
      unsigned count = 0;
      Window found = 0;
      if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) != 0) {
        // The newest window is the last, on top.
        for (unsigned i = count; i-- > 0 && found == 0;) {
          char* name = nullptr;
          XWindowAttributes a{};
          XGetWindowAttributes(display_, children[i], &a);
          if (a.map_state == IsViewable && XFetchName(display_, children[i], &name) != 0 && name != nullptr) {
            found = std::string(name) == "TAVELON" ? children[i] : 0;
            XFree(name);
          }
        }
        if (children != nullptr) XFree(children);
      }
      if (found != 0) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }

  // The window's size; its window again if the program made it anew (a renderer may
  // replace the first window with one of its own kind).
  Geometry Size() {
    XWindowAttributes a{};
    if (XGetWindowAttributes(display_, window_, &a) == 0) {
      window_ = FindWindow();
      XGetWindowAttributes(display_, window_, &a);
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
    const std::string command = "DISPLAY=" + display_name_ + " xdotool windowfocus --sync " +
                                std::to_string(window_) + " key " + name + " 2>/dev/null";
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

  static inline pid_t server_ = -1;
  static inline Display* display_ = nullptr;
  static inline std::string display_name_;
  e2e::TempDir dir_;
  pid_t pid_ = -1;
  Window window_ = 0;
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
  XResizeWindow(display_, window_, 1000, 750);
  XFlush(display_);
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

  // The next start is in full screen (without a window manager nothing fills the
  // screen, but the program knows): Alt+Enter now leaves it.
  Launch();
  Key("alt+Return");
  Quit();
  EXPECT_NE(ReadAll(SettingsFile()).find("fullscreen no"), std::string::npos) << ReadAll(SettingsFile());
}

// The desktop's panels (the work area a window manager announces) are left free, with room for a title bar.
TEST_F(WindowSizeE2E, TheFirstWindowFitsTheWorkAreaLeftByPanels) {
  struct Case {
    long top, height;
    int w, h;
  };
  for (const Case& c : {Case{40, 1040, 1280, 960}, Case{0, 1000, 640, 480}}) {
    const Atom workarea = XInternAtom(display_, "_NET_WORKAREA", False);
    const long area[4] = {0, c.top, 1920, c.height};
    XChangeProperty(display_, DefaultRootWindow(display_), workarea, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(area), 4);
    XSync(display_, False);
    Launch();
    const Geometry g = Size();
    EXPECT_EQ(g.w, c.w) << "work area " << c.height << " high";
    EXPECT_EQ(g.h, c.h) << "work area " << c.height << " high";
    Quit();
    XDeleteProperty(display_, DefaultRootWindow(display_), workarea);
    XSync(display_, False);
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

#else

TEST(WindowSizeE2E, NeedsTheWindowBackEnd) { GTEST_SKIP() << "built without SDL2 or X11: no window to test"; }

#endif

}  // namespace
