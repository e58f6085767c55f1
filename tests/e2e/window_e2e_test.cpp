// The window back end for real: a virtual X server, keys through it, the window's pixels against the headless render, the close button, the sound device's samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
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

#include <algorithm>
#include <chrono>
#include <thread>

#include "support/pitch_track.h"
#include "support/spawn.h"
#include "support/virtual_display.h"
#include "support/window_suite.h"
#endif

namespace {

namespace fs = std::filesystem;

#ifdef TAVELON_WINDOW_TESTS

using e2e::Picture;
using e2e::ReadPng;

// Pixels of the window's picture, scaled back to the mode's size, that differ
// from the headless frame: the picture fills the largest centred 4:3
// rectangle, and each mode pixel is read at the middle of its block.
int Mismatches(const Picture& window, const Picture& frame) {
  if (frame.width == 0 || window.width == 0) {
    return -1;
  }
  int w = window.width, h = window.width * 3 / 4;
  if (h > window.height) {
    h = window.height;
    w = h * 4 / 3;
  }
  const int x0 = (window.width - w) / 2, y0 = (window.height - h) / 2;
  int bad = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const int wx = x0 + static_cast<int>((x + 0.5) * w / frame.width);
      const int wy = y0 + static_cast<int>((y + 0.5) * h / frame.height);
      const std::uint32_t a = window.At(wx, wy), b = frame.At(x, y);
      for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 16) {
          ++bad;
          break;
        }
      }
    }
  }
  return bad;
}

constexpr auto kPatience = test_support::kWindowPatience;

using test_support::Spawn;

using test_support::WaitExit;

// One virtual X server for the suite.
class WindowE2E : public test_support::WindowSuite<WindowE2E> {
 public:
  static constexpr const char* kScreen = "1600x1200x24";
  static constexpr const char* kTag = "window";

 protected:
  // Starts a binary in its window on the virtual server.
  void Launch(const std::string& binary, std::vector<std::string> args, std::vector<std::string> env = {}) {
    args.insert(args.begin(), binary);
    pid_ = Spawn(args, Environment(std::move(env)), dir_.path / "out.txt", dir_.path / "err.txt");
    ASSERT_GT(pid_, 0);
    window_ = FindWindow();
    ASSERT_NE(window_, 0u) << "no window appeared";
  }

  Picture Screenshot() {
    XWindowAttributes a{};
    Picture p;
    if (XGetWindowAttributes(x_.display, window_, &a) == 0) {
      return p;
    }
    XImage* image = XGetImage(x_.display, window_, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
      return p;
    }
    p.width = a.width;
    p.height = a.height;
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        p.rgb.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
      }
    }
    XDestroyImage(image);
    return p;
  }

  // Waits until the window shows the frame; the fewest mismatches seen otherwise.
  // The text cursor's cell may blink: 8 x 16 pixels (a graphics mode allows
  // none, since a frame between a mode set and its palette may show first).
  int AwaitPicture(const Picture& frame, int allowed = 128) {
    int best = frame.width * frame.height;
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < end) {
      const int bad = Mismatches(Screenshot(), frame);
      if (bad >= 0 && bad < best) best = bad;
      if (best <= allowed) return best;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return best;
  }

  // A key typed on the X server's keyboard into the window.
  void Key(const std::string& name) {
    const std::string command =
        "DISPLAY=" + x_.name + " xdotool windowfocus --sync " + std::to_string(window_) + " key " + name;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // The window manager's close request (the title bar's close button).
  void CloseButton() {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window_;
    e.xclient.message_type = XInternAtom(x_.display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x_.display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x_.display, window_, False, NoEventMask, &e);
    XFlush(x_.display);
  }

  std::string Err() const { return e2e::ReadAll(dir_.path / "err.txt"); }
  std::string Out() const { return e2e::ReadAll(dir_.path / "out.txt"); }
};

// Each video mode in the window, advanced by keys through the X server, is the headless render scaled to 4:3:
// drawn on the processor (at a whole scale, and resized to a size where blocks meet at blends) and by the GPU renderer.
TEST_F(WindowE2E, ModesShownAsTheHeadlessRenderAtTheMonitorShape) {
  const auto shot = [&](const char* name) { return (dir_.path / name).string(); };
  const auto headless = e2e::RunProbe({"--dir", dir_.path.string(), "MODES"},
                                      "idle\nshot " + shot("m4.png") + "\nkey esc\nidle\nshot " + shot("m13.png") +
                                          "\nkey esc\nidle\nshot " + shot("m10.png") + "\n");
  struct Way {
    std::vector<std::string> options;
    int width, height;  // the window's size; a resize when not that of --scale 2
  };
  const std::vector<Way> ways = {{{"--scale", "2"}, 1280, 960},
                                 {{"--scale", "2", "--renderer", "gpu"}, 1280, 960},
                                 {{"--scale", "2"}, 1500, 1125},
                                 {{"--scale", "2", "--renderer", "gpu"}, 1500, 1125}};
  for (const Way& way : ways) {
    std::string name;
    for (const auto& o : way.options) name += o + " ";
    SCOPED_TRACE(name);
    std::vector<std::string> args = {"--dir", dir_.path.string()};
    args.insert(args.end(), way.options.begin(), way.options.end());
    args.push_back("MODES");
    Launch(PROBE_BINARY, args);
    if (way.width != 1280) {
      // Only once the window shows its first picture: until then the program is still setting up the window it
      // has shown (its least size, its icon, the renderer), and a resize made then may come undone.
      EXPECT_EQ(AwaitPicture(ReadPng(shot("m4.png")), 0), 0) << "mode 4 before the resize";
      XMoveResizeWindow(x_.display, window_, 0, 0, static_cast<unsigned>(way.width), static_cast<unsigned>(way.height));
      XSync(x_.display, False);
    }
    XWindowAttributes a{};
    XGetWindowAttributes(x_.display, window_, &a);
    EXPECT_EQ(a.width, way.width);  // --scale 2 of the monitor's 640 x 480, or the size it was given
    EXPECT_EQ(a.height, way.height);
    EXPECT_EQ(AwaitPicture(ReadPng(shot("m4.png")), 0), 0) << "mode 4";
    Key("Escape");
    EXPECT_EQ(AwaitPicture(ReadPng(shot("m13.png")), 0), 0) << "mode 13h";
    Key("Escape");
    EXPECT_EQ(AwaitPicture(ReadPng(shot("m10.png")), 0), 0) << "mode 10h";
    Key("Escape");
    EXPECT_EQ(WaitExit(pid_, kPatience), 0) << Err();
  }
}

// A script replayed in the window leaves the same screen as headless; the player then types on; the close button ends the run.
TEST_F(WindowE2E, ScriptThenKeysThenTheCloseButton) {
  const std::string script = "idle\nkey a\nkey alt+q\nkey f1\nidle\n";
  std::ofstream(dir_.path / "demo.txt") << script;
  const auto replayed = (dir_.path / "replayed.png").string();
  const auto control = (dir_.path / "control.png").string();
  const auto typed = (dir_.path / "typed.png").string();
  e2e::RunProbe({"--dir", dir_.path.string(), "KEYS"}, script + "shot " + replayed + "\nkey ctrl+x\nidle\nshot " +
                                                           control + "\nkey ins\nidle\nshot " + typed + "\n");
  Launch(PROBE_BINARY, {"--dir", dir_.path.string(), "--script", (dir_.path / "demo.txt").string(), "KEYS"});
  // Text mode: only the blinking cursor's cell may differ.
  EXPECT_LE(AwaitPicture(ReadPng(replayed)), 128);
  // One key at a time, each once shown: a busy machine may read keys late, and
  // Insert changes the flags the program shows beside every key it reads.
  Key("ctrl+x");
  EXPECT_LE(AwaitPicture(ReadPng(control)), 128);
  Key("Insert");
  EXPECT_LE(AwaitPicture(ReadPng(typed)), 128);
  CloseButton();
  EXPECT_EQ(WaitExit(pid_, kPatience), 0);
  // The final text screen, copied to stderr as every back end does.
  EXPECT_NE(Err().find("1E61 0000"), std::string::npos) << Err();
  EXPECT_NE(Err().find("2D18 0000"), std::string::npos) << Err();
  EXPECT_NE(Err().find("5200 0080"), std::string::npos) << Err();
}

// The window carries the desktop icon (64 x 64, its opaque pixels as in the PNG), for the task bar and the switcher.
TEST_F(WindowE2E, TheWindowHasTheDesktopIcon) {
  Launch(PROBE_BINARY, {"--dir", dir_.path.string(), "KEYS"});
  // The icon is given just after the window appears: look until it is there.
  std::vector<std::uint32_t> icon;
  const auto until = std::chrono::steady_clock::now() + kPatience;
  while (icon.empty() && std::chrono::steady_clock::now() < until) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x_.display, window_, XInternAtom(x_.display, "_NET_WM_ICON", False), 0, 1 << 16, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
      // Format 32 comes as longs, sign-extended: the low 32 bits are the value.
      for (unsigned long i = 0; i < count; ++i) {
        icon.push_back(static_cast<std::uint32_t>(reinterpret_cast<const unsigned long*>(data)[i]));
      }
      XFree(data);
    }
    if (icon.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ASSERT_EQ(icon.size(), 2u + 64u * 64u);
  EXPECT_EQ(icon[0], 64u);
  EXPECT_EQ(icon[1], 64u);
  const Picture desktop = ReadPng(TAVELON_SOURCE_DIR "/packaging/icons/64x64/tavelon.png");
  ASSERT_EQ(desktop.width, 64);
  int opaque = 0, unlike = 0;
  for (std::size_t i = 0; i < desktop.rgb.size(); ++i) {
    if ((icon[2 + i] >> 24) == 0xFF) {
      ++opaque;
      unlike += (icon[2 + i] & 0xFFFFFFu) != desktop.rgb[i] ? 1 : 0;
    }
  }
  EXPECT_GT(opaque, 64 * 64 / 2);
  EXPECT_EQ(unlike, 0);
  CloseButton();
  EXPECT_EQ(WaitExit(pid_, kPatience), 0);
}

// A script replayed in the window answers nothing on the standard output; its errors go to the standard error.
TEST_F(WindowE2E, AScriptInTheWindowPrintsOnlyItsErrors) {
  std::ofstream(dir_.path / "demo.txt") << "idle\ntime\nscreen\nnonsense\nkey a\nidle\n";
  Launch(PROBE_BINARY, {"--dir", dir_.path.string(), "--script", (dir_.path / "demo.txt").string(), "KEYS"});
  Key("ctrl+x");
  CloseButton();
  EXPECT_EQ(WaitExit(pid_, kPatience), 0);
  EXPECT_EQ(Out(), "");
  EXPECT_NE(Err().find("error unknown command nonsense\n"), std::string::npos) << Err();
  EXPECT_EQ(Err().find("ok"), std::string::npos) << Err();
}

// Without a sound device the audio libraries' own complaints stay out of sight: one line of ours, once.
TEST_F(WindowE2E, NoSoundDeviceIsOneLineOfOurOwn) {
  // An empty ALSA configuration has no default device, whatever the machine has.
  std::ofstream(dir_.path / "alsa.conf") << "";
  Launch(PROBE_BINARY, {"--dir", dir_.path.string(), "KEYS"},
         {"SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=" + (dir_.path / "alsa.conf").string()});
  CloseButton();
  EXPECT_EQ(WaitExit(pid_, kPatience), 0) << Err();
  const std::string err = Err();
  const std::string line = "tavelon: no sound device, playing without sound\n";
  const auto at = err.find(line);
  ASSERT_NE(at, std::string::npos) << err;
  EXPECT_EQ(err.find(line, at + 1), std::string::npos) << err;
  EXPECT_EQ(err.find("ALSA"), std::string::npos) << err;
}

// Keys typed into the window and its close button, recorded, replay headless to the same final screen.
TEST_F(WindowE2E, ARecordedSessionReplaysHeadlessToTheSameScreen) {
  const fs::path record = dir_.path / "session.txt";
  Launch(PROBE_BINARY, {"--dir", dir_.path.string(), "--record", record.string(), "KEYS"});
  // However late the program reads them (the Insert flag it shows depends on that), the replay must agree.
  for (const char* key : {"a", "ctrl+x", "Insert", "F1", "shift+Tab"}) {
    Key(key);
  }
  CloseButton();
  ASSERT_EQ(WaitExit(pid_, kPatience), 0);
  std::ifstream in(record);
  const std::string recorded((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(recorded.find("key ins"), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("close"), std::string::npos) << recorded;
  const auto replay = e2e::RunProbe({"--dir", dir_.path.string(), "KEYS"}, recorded);
  EXPECT_EQ(replay.status, 0) << recorded;
  EXPECT_EQ(replay.err, Err()) << recorded;
  // Ctrl+X reached the program (with the Insert flag as it was when the program read it).
  EXPECT_NE(Err().find("2D18 00"), std::string::npos) << Err();
}

// The close button in the middle of a tone and a long delay ends the program through its exit chain.
TEST_F(WindowE2E, CloseButtonEndsAWaitingProgram) {
  Launch(PROBE_BINARY, {"--dir", dir_.path.string(), "BREAK"});
  CloseButton();
  EXPECT_EQ(WaitExit(pid_, kPatience), 0);
}

// An X error about a message to a window that has gone does not end the
// program, while the window shows nor as SDL closes its connections: SDL wakes
// its event wait by such a message to its own window, which the server may
// take only after the window was destroyed when the program ends at once on a
// key. The probe sends one from inside the process at both times.
TEST_F(WindowE2E, AMessageToAGoneWindowDoesNotEndTheRun) {
  Launch(PROBE_BINARY, {"--dir", dir_.path.string(), "KEYS"}, {"TAVELON_TEST_GONE_WINDOW=1"});
  const std::string shown = "sent to a gone window while the window shows\n";
  std::optional<int> ended;
  for (const auto until = std::chrono::steady_clock::now() + kPatience;
       Err().find(shown) == std::string::npos && !ended && std::chrono::steady_clock::now() < until;) {
    ended = WaitExit(pid_, std::chrono::seconds(0));
  }
  ASSERT_FALSE(ended) << "the probe ended with status " << *ended << ": " << Err();
  ASSERT_NE(Err().find(shown), std::string::npos) << Err();
  CloseButton();
  EXPECT_EQ(WaitExit(pid_, kPatience), 0) << Err();
  EXPECT_NE(Err().find("sent to a gone window after the window closed\n"), std::string::npos) << Err();
  EXPECT_EQ(Err().find("X Error"), std::string::npos) << Err();
}

// The samples SDL's file-writing driver wrote (mono 32-bit floats), and the steady pitches heard in them.
std::vector<float> ReadSamples(const fs::path& raw) {
  std::ifstream in(raw, std::ios::binary);
  std::vector<float> s;
  for (float v = 0; in.read(reinterpret_cast<char*>(&v), sizeof v);) {
    s.push_back(v);
  }
  return s;
}

std::string Heard(const std::vector<test_support::PitchRun>& runs) {
  std::string seen;
  for (const test_support::PitchRun& r : runs) seen += std::to_string(static_cast<int>(r.hz + 0.5)) + " Hz; ";
  return seen;
}

// The sound device's own stream (SDL's file-writing driver): the tone and the beep reach it at their pitches.
// How long each sounds there follows the wall clock (a loaded machine stretches
// or cuts them), so only the pitches and their order are checked here; the
// lengths are the sound stream's unit test, on simulated clocks.
TEST_F(WindowE2E, SpeakerAndBellReachTheSoundDevice) {
  const fs::path raw = dir_.path / "sound.raw";
  Launch(PROBE_BINARY, {"--dir", dir_.path.string(), "TONES"},
         {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw.string()});
  ASSERT_EQ(WaitExit(pid_, kPatience), 0);
  const std::vector<float> s = ReadSamples(raw);
  const std::vector<test_support::PitchRun> runs = test_support::SteadyPitches(s, 48000);
  const std::string seen = Heard(runs);
  std::size_t tone = s.size(), beep = s.size();
  for (const test_support::PitchRun& r : runs) {
    if (std::fabs(r.hz - 440) <= 5 && tone == s.size()) tone = r.first;
    if (std::fabs(r.hz - 896) <= 5 && beep == s.size() && r.first > tone) beep = r.first;
  }
  EXPECT_LT(tone, s.size()) << "no 440 Hz tone; heard " << seen;
  EXPECT_LT(beep, s.size()) << "no 896 Hz beep after it; heard " << seen;
}

// Whether the process has SDL's sound device thread (SDLAudioP1, P2...): a device open.
bool HasSoundThread(pid_t pid) {
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.rfind("SDLAudioP", 0) == 0) return true;
  }
  return false;
}

// Waits, with patience, until the process has the sound thread or has not; whether it came to that.
bool AwaitSoundThread(pid_t pid, bool present) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (HasSoundThread(pid) != present) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A silent program lets the sound device rest (closed, its thread gone), and
// its next tone opens it again and sounds there. SDL's file-writing driver
// starts its file anew at each opening, so the file holds the tone played
// after the rest.
TEST_F(WindowE2E, TheSoundDeviceRestsInSilenceAndWakesForTheNextTone) {
  const fs::path raw = dir_.path / "sound.raw";
  Launch(PROBE_BINARY, {"--dir", dir_.path.string(), "BEEPS"},
         {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw.string()});
  ASSERT_TRUE(AwaitSoundThread(pid_, true)) << "no device at the start";
  ASSERT_TRUE(AwaitSoundThread(pid_, false)) << "the device never rested";
  Key("a");
  ASSERT_TRUE(AwaitSoundThread(pid_, true)) << "the tone did not open the device";
  ASSERT_TRUE(AwaitSoundThread(pid_, false)) << "the device did not rest after the tone";
  Key("Escape");
  ASSERT_EQ(WaitExit(pid_, kPatience), 0);
  const std::vector<float> s = ReadSamples(raw);
  const std::vector<test_support::PitchRun> runs = test_support::SteadyPitches(s, 48000);
  const bool tone = std::any_of(runs.begin(), runs.end(), [](const auto& r) { return std::fabs(r.hz - 440) <= 5; });
  EXPECT_TRUE(tone) << "no 440 Hz tone after the rest; heard " << Heard(runs);
}

// Full-screen changes of the window's picture as the X server shows them:
// each one between the end of the sample before it and the end of its own.
struct SeenChange {
  std::chrono::steady_clock::time_point after, by;
};

// The start picture's colour cycle shown for a while: calm shows about one
// full-screen change a second, never three in any one second (the bound is
// loose: a busy machine may show one late, close to the next), period at
// least ten in one. The samples bound when each change was shown, so that a
// slow sampler on a busy machine can only make the bounds wider: a calm
// second counts as broken only when three changes surely fell in it, a
// period second as good only when ten surely did.
TEST_F(WindowE2E, TheStartPictureFlashesOnlyInPeriodMode) {
  for (const auto& entry : fs::directory_iterator(e2e::BundledData())) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), dir_.path / entry.path().filename());
  }
  using Clock = std::chrono::steady_clock;
  const auto sample = [&](std::chrono::seconds patience,
                          const std::function<bool(const std::vector<SeenChange>&)>& enough) {
    std::vector<SeenChange> changes;
    std::vector<std::uint32_t> before;
    Clock::time_point last = Clock::now();
    for (const auto end = Clock::now() + patience; Clock::now() < end && !enough(changes);) {
      const Picture p = Screenshot();
      const Clock::time_point now = Clock::now();
      std::vector<std::uint32_t> grid;
      for (int y = 4; y < p.height; y += 8) {
        for (int x = 4; x < p.width; x += 8) grid.push_back(p.At(x, y));
      }
      if (!before.empty() && grid.size() == before.size()) {
        std::size_t changed = 0;
        for (std::size_t i = 0; i < grid.size(); ++i) changed += grid[i] != before[i] ? 1 : 0;
        if (changed * 4 > grid.size()) changes.push_back({last, now});
      }
      before = std::move(grid);
      last = now;
    }
    return changes;
  };
  // The most changes that surely fell within one second.
  const auto surely_in_a_second = [](const std::vector<SeenChange>& c) {
    std::size_t most = 0;
    for (std::size_t i = 0, j = 0; j < c.size(); ++j) {
      while (c[j].by - c[i].after > std::chrono::seconds(1)) ++i;
      most = std::max(most, j - i + 1);
    }
    return most;
  };
  Launch(TAVELON_BINARY, {"--dir", dir_.path.string(), "--scale", "1"});
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const std::vector<SeenChange> calm =
      sample(std::chrono::seconds(6), [](const std::vector<SeenChange>&) { return false; });
  EXPECT_GE(calm.size(), 3u) << "the calm picture's colours change too, now and then";
  std::size_t crowded = 0;
  while (crowded + 2 < calm.size() && calm[crowded + 2].by - calm[crowded].after > std::chrono::seconds(1)) ++crowded;
  EXPECT_EQ(crowded + 2 < calm.size() ? crowded : calm.size(), calm.size())
      << "three full-screen changes within a second, from change " << crowded << " of " << calm.size();
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  // The next window is looked for once this one has gone from the server.
  for (const auto end = Clock::now() + kPatience; Clock::now() < end;) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(x_.display, window_, &a) == 0 || a.map_state != IsViewable) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  Launch(TAVELON_BINARY, {"--dir", dir_.path.string(), "--scale", "1", "--flashing", "period"});
  const std::vector<SeenChange> period =
      sample(kPatience, [&](const std::vector<SeenChange>& c) { return surely_in_a_second(c) >= 10; });
  EXPECT_GE(surely_in_a_second(period), 10u) << period.size() << " full-screen changes seen in all";
}

#else

TEST(WindowE2E, NeedsTheWindowBackEnd) { TAVELON_SKIP_WHERE_MISSING("built without SDL2 or X11: no window to test"); }

#endif

}  // namespace

// A game killed in the window (SIGKILL) is resumed where it was: a plain start says on stderr that it can be,
// and keeps it; `tavelon --resume` opens the window on the board as it was left, with its turn in the title.
TEST_F(WindowE2E, AGameKilledInTheWindowIsResumedWhereItWas) {
  const fs::path game = dir_.path / "game";
  fs::create_directories(game);
  for (const auto& entry : fs::directory_iterator(e2e::BundledData())) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), game / entry.path().filename());
  }
  std::string script = e2e::ToMainMenu() + "key 1\nidle 60000\nkey 1\nidle 60000\n";
  for (const char* card : {"56 51", "144 51", "232 51"}) script += "click " + std::string(card) + "\nidle 60000\n";
  std::ofstream(dir_.path / "game.txt") << script;
  const std::vector<std::string> run = {"--dir", game.string(), "--clock", "10:11:12.13"};
  const fs::path board = dir_.path / "board.png";
  ASSERT_EQ(e2e::RunTavelon(run, script + "shot " + board.string() + "\n").status, 124);
  // The X pointer away from the window, so that it moves nothing there.
  XWarpPointer(x_.display, None, DefaultRootWindow(x_.display), 0, 0, 0, 0, 0, 0);
  XSync(x_.display, False);
  // A window that replays a script keeps a journal only when told where: here the window's own.
  const fs::path journal = dir_.path / "state" / "tavelon" / "journal.txt";
  std::vector<std::string> killed = run;
  killed.insert(killed.end(),
                {"--scale", "2", "--script", (dir_.path / "game.txt").string(), "--journal", journal.string()});
  Launch(TAVELON_BINARY, killed);
  ASSERT_EQ(AwaitPicture(ReadPng(board), 0), 0) << "the window did not reach the board";
  kill(pid_, SIGKILL);
  ASSERT_EQ(WaitExit(pid_, kPatience), 128 + SIGKILL);

  Launch(TAVELON_BINARY, {"--scale", "2"});
  const std::string notice = "tavelon: the game you left (1.1, turn 2) can be resumed: tavelon --resume";
  for (const auto end = std::chrono::steady_clock::now() + kPatience;
       Err().find(notice) == std::string::npos && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(Err().find(notice), std::string::npos) << Err();
  CloseButton();
  ASSERT_EQ(WaitExit(pid_, kPatience), 0);

  Launch(TAVELON_BINARY, {"--resume", "--scale", "2"});
  ASSERT_NE(window_, 0u) << Err();
  EXPECT_EQ(AwaitPicture(ReadPng(board), 0), 0) << "the resumed window shows another board";
  char* name = nullptr;
  std::string title;
  if (XFetchName(x_.display, window_, &name) != 0 && name != nullptr) {
    title = name;
    XFree(name);
  }
  EXPECT_NE(title.find("1.1 pairs, identical - turn 2"), std::string::npos) << title;
  CloseButton();
  EXPECT_EQ(WaitExit(pid_, kPatience), 0) << Err();
  EXPECT_TRUE(fs::exists(journal)) << "closed in a game, the journal stays";
}
