// The window's first size, the settings file that remembers it, and what a run leaves in it.
#include "host/sdl/window_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/named_cases.h"
#include "support/temp_dir.h"

namespace {

using test_support::PrintTo;

namespace fs = std::filesystem;
using host::RememberedWindow;
using host::Size;
using host::WindowChoice;

TEST(WindowSettings, WrittenSettingsReadBack) {
  // The four values cover each field set and unset: neither, the size alone, the full-screen
  // choice alone, and both. An unset field must come back unset, not as a default.
  for (const RememberedWindow& w : {RememberedWindow{}, RememberedWindow{Size{1000, 750}, std::nullopt},
                                    RememberedWindow{std::nullopt, true}, RememberedWindow{Size{320, 240}, false}}) {
    const auto back = host::ParseWindowSettings(host::FormatWindowSettings(w));
    // This has to be an ASSERT, since the next line dereferences the result.
    ASSERT_TRUE(back.has_value()) << host::FormatWindowSettings(w);
    EXPECT_EQ(*back, w) << host::FormatWindowSettings(w);
  }
}

struct FileCase {
  const char* name;
  std::string text;
  // True when the parser must return nothing at all; the read field is then not compared.
  bool damaged;
  RememberedWindow read;
};

// An empty text and unknown lines are valid, while one bad value refuses the text. 4294967936 is
// 2^32 + 640, so a parser that wrapped at 32 bits would take it for a good width of 640. The NUL
// row passes its length, 14, because a plain literal would end at the NUL. The 5000 '#' characters
// would be a mere comment line if they were shorter, so that row tests the length limit alone.
const FileCase kFileCases[] = {
    {"Empty", "", false, {}},
    {"Both", "size 1280x960\nfullscreen yes\n", false, {Size{1280, 960}, true}},
    {"WindowsLineEndsAndBlanks", "# note\r\n\r\n  size\t1024x768  \r\nfullscreen no", false, {Size{1024, 768}, false}},
    {"UnknownLinesLeftForLaterVersions", "position 10 20\nsize 800x600\n", false, {Size{800, 600}, std::nullopt}},
    {"LastOfTwoWins", "fullscreen yes\nfullscreen no\n", false, {std::nullopt, false}},
    {"SizeWithoutValue", "size\n", true, {}},
    {"SizeNotANumber", "size wide\n", true, {}},
    {"SizeNegative", "size -640x480\n", true, {}},
    {"SizeBeyondAnyScreen", "size 99999x480\n", true, {}},
    {"SizeOverflowing", "size 4294967936x480\n", true, {}},
    {"SizeBelowTheWindowsLeast", "size 100x100\n", true, {}},
    {"SizeWithATrailer", "size 640x480x2\n", true, {}},
    {"FullscreenNotYesOrNo", "fullscreen 1\n", true, {}},
    {"NulByte", std::string("size 640x480\n\0", 14), true, {}},
    {"FarTooLong", std::string(5000, '#'), true, {}},
};

class SettingsFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(SettingsFile, ReadOrRefusedWhole) {
  const FileCase& c = GetParam();
  const auto read = host::ParseWindowSettings(c.text);
  ASSERT_EQ(!read.has_value(), c.damaged);
  if (read) {
    EXPECT_EQ(*read, c.read);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, SettingsFile, ::testing::ValuesIn(kFileCases), test_support::CaseNames());

struct FirstCase {
  const char* name;
  // 0 means that no scale was asked for; the size then comes from the remembered window or from
  // the desktop.
  int scale;
  bool fullscreen;
  RememberedWindow remembered;
  // The part of the desktop a window may use; 0 by 0 stands for a desktop whose size is not known,
  // and gives the single size.
  int usable_w, usable_h;
  WindowChoice expected;
};

// Without a scale or a remembered size, the window is the largest whole multiple of 640 x 480 that
// fits with its title bar. 3840 x 2160 takes four times, 2560 x 1920, as five times 480 is 2400.
// At 1280 x 990 twice would leave only 30 lines for the title bar, so it falls to once. A
// remembered size is cut on each side by itself, so its shape may change, but a size from an asked
// scale is not cut: scale 3 gives 1440 lines on a 1080-line desktop.
const FirstCase kFirstCases[] = {
    // 1920 x 1080: 2 x 480 and a title bar fit, 3 x 480 does not.
    {"FullHdFitsTwice", 0, false, {}, 1920, 1080, {Size{1280, 960}, false}},
    {"FullHdUnderAPanel", 0, false, {}, 1920, 1040, {Size{1280, 960}, false}},
    {"NoRoomForTheTitleBar", 0, false, {}, 1280, 990, {Size{640, 480}, false}},
    {"FourK", 0, false, {}, 3840, 2160, {Size{2560, 1920}, false}},
    {"NeverBelowOnce", 0, false, {}, 800, 600, {Size{640, 480}, false}},
    {"UnknownDesktop", 0, false, {}, 0, 0, {Size{640, 480}, false}},
    {"Remembered", 0, false, {Size{1000, 750}, true}, 1920, 1080, {Size{1000, 750}, true}},
    {"RememberedOnASmallerDesktop",
     0,
     false,
     {Size{2560, 1920}, std::nullopt},
     1366,
     768,
     {Size{1366, 768 - host::kTitleBarRoom}, false}},
    {"ScaleWinsAndMeansAWindow", 1, false, {Size{1000, 750}, true}, 1920, 1080, {Size{640, 480}, false}},
    {"ScaleAndFullscreen", 3, true, {}, 1920, 1080, {Size{1920, 1440}, true}},
    {"FullscreenWinsOverARememberedWindow", 0, true, {Size{1000, 750}, false}, 1920, 1080, {Size{1000, 750}, true}},
};

class FirstWindow : public ::testing::TestWithParam<FirstCase> {};

TEST_P(FirstWindow, FromTheOptionsTheRememberedWindowAndTheDesktop) {
  const FirstCase& c = GetParam();
  // The third argument chooses square pixels; false here, so every row counts in steps of 640 x
  // 480.
  const WindowChoice w = host::FirstWindow(c.scale, c.fullscreen, false, c.remembered, c.usable_w, c.usable_h);
  EXPECT_EQ(w.size.w, c.expected.size.w);
  EXPECT_EQ(w.size.h, c.expected.size.h);
  EXPECT_EQ(w.fullscreen, c.expected.fullscreen);
}

INSTANTIATE_TEST_SUITE_P(Starts, FirstWindow, ::testing::ValuesIn(kFirstCases), test_support::CaseNames());

TEST(WindowSettings, SquarePixelsFitAt640By400) {
  // With square pixels the step is 640 x 400: twice is 1280 x 800, and three times would need 1200
  // lines of the 1080.
  EXPECT_EQ(host::FirstWindow(0, false, true, {}, 1920, 1080).size, (Size{1280, 800}));
}

// Only what the player changed in a run is kept; an option the player left alone changes nothing.
TEST(WindowSettings, ARunKeepsWhatThePlayerChanged) {
  const RememberedWindow before{Size{1000, 750}, false};
  const WindowChoice opened{Size{1000, 750}, false};
  // ToRemember takes what was remembered, the window as it opened and the window as it ended. Only
  // a difference between the last two changes the first.
  EXPECT_EQ(host::ToRemember(before, opened, opened), before);
  EXPECT_EQ(host::ToRemember({}, opened, opened), RememberedWindow{});  // a first run that fitted: fit again
  EXPECT_EQ(host::ToRemember(before, opened, WindowChoice{Size{1200, 900}, false}),
            (RememberedWindow{Size{1200, 900}, false}));
  EXPECT_EQ(host::ToRemember(before, opened, WindowChoice{Size{1000, 750}, true}),
            (RememberedWindow{Size{1000, 750}, true}));
  // --scale 1 --fullscreen, left as it was: the remembered window stays.
  EXPECT_EQ(host::ToRemember(before, WindowChoice{Size{640, 480}, true}, WindowChoice{Size{640, 480}, true}), before);
}

// Keeps the environment variables that decide where the settings file lies, and puts them back
// after each test. They belong to the whole process, so a changed HOME would otherwise reach later
// tests.
class SettingsOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
      // The value is copied into a string at once, because a later setenv or unsetenv may make the
      // pointer from getenv invalid. An unset variable is kept as nullopt, apart from one set to
      // an empty text.
      const char* old = std::getenv(name);
      saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  // Must stay declared before root_, which is initialised from its path.
  test_support::TempDir temp_{"window"};
  const fs::path root_ = temp_.path;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(SettingsOnDisk, TheFileIsInThePlayersConfigurationDirectory) {
  setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  setenv("HOME", (root_ / "home").c_str(), 1);
  EXPECT_EQ(host::WindowSettingsFile(), root_ / "config" / "tavelon" / "window.conf");
  setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not absolute: ignored
  EXPECT_EQ(host::WindowSettingsFile(), root_ / "home" / ".config" / "tavelon" / "window.conf");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(host::WindowSettingsFile(), root_ / "home" / ".config" / "tavelon" / "window.conf");
  // With neither variable usable there is no place for the file, and the answer is an empty path.
  unsetenv("HOME");
  EXPECT_TRUE(host::WindowSettingsFile().empty());
}

TEST_F(SettingsOnDisk, SavedWholeAndLoadedBack) {
  const fs::path file = root_ / "config" / "tavelon" / "window.conf";
  EXPECT_EQ(host::LoadWindowSettings(file), RememberedWindow{});  // nothing yet
  // Neither config nor tavelon exists yet, so the save has to make both; the permission checks
  // below expect each to be open to its owner only.
  ASSERT_TRUE(host::SaveWindowSettings(file, RememberedWindow{Size{1000, 750}, true}));
  EXPECT_EQ(host::LoadWindowSettings(file), (RememberedWindow{Size{1000, 750}, true}));
  // The second save leaves the full-screen choice unset, and the value from the first must not
  // survive: a save replaces the file and does not merge into it.
  ASSERT_TRUE(host::SaveWindowSettings(file, RememberedWindow{Size{800, 600}, std::nullopt}));
  EXPECT_EQ(host::LoadWindowSettings(file), (RememberedWindow{Size{800, 600}, std::nullopt}));
  EXPECT_EQ(fs::status(file.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(root_ / "config").permissions() & fs::perms::all, fs::perms::owner_all);
  // Nothing left beside it.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(file.parent_path())) ++entries;
  EXPECT_EQ(entries, 1);
}

// A link to a file is replaced by the file itself: what it led to is never written.
TEST_F(SettingsOnDisk, ALinkToAFileBecomesTheFileAndItsTargetStays) {
  const fs::path kept = root_ / "dotfiles" / "window.conf";
  const fs::path link = root_ / "config" / "tavelon" / "window.conf";
  fs::create_directories(kept.parent_path());
  fs::create_directories(link.parent_path());
  // The unnamed stream closes at the end of this statement, so the text is in the file before the
  // save runs.
  std::ofstream(kept) << "size 800x600\n";
  fs::create_symlink(kept, link);
  ASSERT_TRUE(host::SaveWindowSettings(link, RememberedWindow{Size{1000, 750}, true}));
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(host::LoadWindowSettings(link), (RememberedWindow{Size{1000, 750}, true}));
  EXPECT_EQ(host::LoadWindowSettings(kept), (RememberedWindow{Size{800, 600}, std::nullopt}));
}

// What is not a regular file (a FIFO, a device a player linked the file to,
// a directory, a link to nothing), there or at the end of a link, stays as it
// is, said once on stderr; nothing is left beside it.
TEST_F(SettingsOnDisk, AnythingButARegularFileIsLeftAlone) {
  const fs::path dir = root_ / "config" / "tavelon";
  fs::create_directories(dir);
  const fs::path fifo = root_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Making a device node takes root's rights and can be refused even then, for example in a
  // container; the device case is then left out and the others still run.
  const bool device = geteuid() == 0 && mknod((root_ / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  fs::create_directories(root_ / "a directory");
  struct Case {
    const char* name;
    fs::path target;  // what the settings path is, or leads to
    bool link;
  };
  std::vector<Case> cases = {{"fifo", fifo, false},
                             {"link_to_fifo", fifo, true},
                             {"directory", root_ / "a directory", false},
                             {"link_to_nothing", root_ / "nothing", true}};
  if (device) {
    cases.push_back({"link_to_device", root_ / "null", true});  // a stand-in for /dev/null
  }
  for (const Case& c : cases) {
    const fs::path file = dir / c.name;
    // A link row leads to its target; the other rows make an object of the same kind at the
    // settings path itself.
    if (c.link) {
      fs::create_symlink(c.target, file);
    } else if (c.target == fifo) {
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    } else {
      fs::create_directories(file);
    }
    // symlink_status does not follow links, so this is the type of the object itself. For the link
    // to nothing it is not_found, and the same check after the save shows that the missing target
    // was not created.
    const fs::file_type before = fs::symlink_status(c.link ? c.target : file).type();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(host::SaveWindowSettings(file, RememberedWindow{Size{1000, 750}, true})) << c.name;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name << ": " << said;
    EXPECT_NE(said.find("not a regular file"), std::string::npos) << c.name << ": " << said;
    EXPECT_EQ(fs::is_symlink(fs::symlink_status(file)), c.link) << c.name;
    EXPECT_EQ(fs::symlink_status(c.link ? c.target : file).type(), before) << c.name;
  }
  // The temporary files of a save have ".new" in their names, so none may be found after the
  // refused saves.
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos) << entry.path();
  }
}

// A temporary file that a killed run left beside the settings goes at the next save.
TEST_F(SettingsOnDisk, AKilledRunsTemporaryFileGoesAtTheNextSave) {
  const fs::path file = root_ / "config" / "tavelon" / "window.conf";
  fs::create_directories(file.parent_path());
  // A process number no process has (the kernel's limit is far below it).
  std::ofstream(file.parent_path() / ".window.conf.2000000000.new") << "size 6";
  ASSERT_TRUE(host::SaveWindowSettings(file, RememberedWindow{Size{1000, 750}, std::nullopt}));
  EXPECT_FALSE(fs::exists(file.parent_path() / ".window.conf.2000000000.new"));
}

TEST_F(SettingsOnDisk, ADamagedOrStrangeFileIsIgnored) {
  const fs::path dir = root_ / "tavelon";
  fs::create_directories(dir);
  // The size line is good by itself, but the bad line after it refuses the whole file, so no size
  // is loaded.
  std::ofstream(dir / "damaged.conf") << "size 1000x750\nfullscreen perhaps\n";
  EXPECT_EQ(host::LoadWindowSettings(dir / "damaged.conf"), RememberedWindow{});
  // All that follows the good size line is one long comment, so only the file's length can be the
  // reason to ignore it.
  std::ofstream(dir / "huge.conf") << "size 1000x750\n" << std::string(100000, '#');
  EXPECT_EQ(host::LoadWindowSettings(dir / "huge.conf"), RememberedWindow{});
  fs::create_directories(dir / "directory.conf");
  EXPECT_EQ(host::LoadWindowSettings(dir / "directory.conf"), RememberedWindow{});
  // A directory that cannot be made: a refusal, not a crash.
  std::ofstream(root_ / "file") << "in the way";
  // A regular file stands where a directory is needed, which stops even root; a directory without
  // write permission would not.
  EXPECT_FALSE(host::SaveWindowSettings(root_ / "file" / "tavelon" / "window.conf", RememberedWindow{}));
}

}  // namespace
