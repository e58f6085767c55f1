// The player's game directory: made on first run, filled with the bundled files that are missing, never overwritten.
#include "host/common/game_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

class GameDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Write(root_ / "bundle" / "data" / "TAVELON.LIB", "library");
    Write(root_ / "bundle" / "data" / "TAVELON.NDX", "titles");
    Write(root_ / "bundle" / "data" / "README.md", "notes");
    const char* old = std::getenv("XDG_DATA_HOME");
    saved_ = old != nullptr ? old : "";
    had_ = old != nullptr;
    setenv("XDG_DATA_HOME", (root_ / "xdg").c_str(), 1);
  }
  void TearDown() override {
    if (had_) {
      setenv("XDG_DATA_HOME", saved_.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }
  test_support::TempDir temp_{"gamedir"};
  const fs::path root_ = temp_.path;
  std::string saved_;
  bool had_ = false;
};

TEST_F(GameDirectoryTest, BundledDataIsFoundBesideTheExecutable) {
  EXPECT_EQ(host::BundledDataDirectory(root_ / "bundle" / "tavelon"), root_ / "bundle" / "data");
  EXPECT_NE(host::BundledDataDirectory(root_ / "elsewhere" / "tavelon"), root_ / "bundle" / "data");
}

// An installed game finds its data from its own place, whichever of the usual layouts it was installed in.
TEST_F(GameDirectoryTest, BundledDataIsFoundUnderTheInstallPrefix) {
  int layout = 0;
  for (const char* bin : {"bin", "games"}) {
    for (const char* data : {"share/tavelon", "share/games/tavelon"}) {
      const fs::path prefix = root_ / ("prefix" + std::to_string(++layout));
      Write(prefix / data / "TAVELON.LIB", "library");
      EXPECT_EQ(host::BundledDataDirectory(prefix / bin / "tavelon"), prefix / data) << bin << " " << data;
    }
  }
}

TEST_F(GameDirectoryTest, FirstRunFillsLaterRunsKeepThePlayersFiles) {
  std::string error;
  const fs::path dir = host::PrepareGameDirectory(root_ / "bundle" / "data", error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(dir, root_ / "xdg" / "tavelon");
  EXPECT_EQ(Read(dir / "TAVELON.LIB"), "library");
  EXPECT_EQ(Read(dir / "TAVELON.NDX"), "titles");
  EXPECT_FALSE(fs::exists(dir / "README.md"));  // only the game's own files

  Write(dir / "TAVELON.LIB", "the player's own");
  fs::remove(dir / "TAVELON.NDX");
  host::PrepareGameDirectory(root_ / "bundle" / "data", error);
  EXPECT_EQ(Read(dir / "TAVELON.LIB"), "the player's own");
  EXPECT_EQ(Read(dir / "TAVELON.NDX"), "titles");
}

// A file-size limit (or a full disk) on the first run leaves no partial file
// under a real name; a later run copies what is missing and leaves every file
// already there alone, a shorter or an empty one included.
TEST_F(GameDirectoryTest, ACopyIsWholeOrAbsentAndALaterRunAddsOnlyWhatIsMissing) {
  const std::string big(5000, 'L');
  Write(root_ / "bundle" / "data" / "TAVELON.PCZ", big);
  Write(root_ / "bundle" / "data" / "TAVELON.PFT", "logo");
  Write(root_ / "bundle" / "data" / "TAVELON.USR", "bundled user library");
  const fs::path dir = root_ / "xdg" / "tavelon";
  Write(dir / "MY.ICO", "the player's icon");
  Write(dir / "TAVELON.USR", "own");
  std::string error;
  {
    const test_support::FileSizeLimit limit(1000);
    ASSERT_TRUE(limit.ok());
    host::PrepareGameDirectory(root_ / "bundle" / "data", error);
  }
  EXPECT_EQ(Read(dir / "TAVELON.LIB"), "library");  // the small ones fit
  EXPECT_FALSE(fs::exists(dir / "TAVELON.PCZ"));
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos) << entry.path();
  }
  // The player cut the titles short, kept only part of the library and emptied the logo.
  Write(dir / "TAVELON.NDX", "tit");
  Write(dir / "TAVELON.LIB", "lib");
  Write(dir / "TAVELON.PFT", "");
  // A copy a killed run left half made.
  Write(dir / ".TAVELON.PCZ.2000000000.new", "LLL");
  host::PrepareGameDirectory(root_ / "bundle" / "data", error);
  EXPECT_EQ(Read(dir / "TAVELON.PCZ"), big);
  EXPECT_FALSE(fs::exists(dir / ".TAVELON.PCZ.2000000000.new"));
  EXPECT_EQ(Read(dir / "TAVELON.NDX"), "tit");
  EXPECT_EQ(Read(dir / "TAVELON.LIB"), "lib");
  EXPECT_EQ(Read(dir / "TAVELON.PFT"), "");
  EXPECT_EQ(Read(dir / "TAVELON.USR"), "own");  // never the player's library
  EXPECT_EQ(Read(dir / "MY.ICO"), "the player's icon");
}

// A link to the game (~/bin/tavelon), absolute or relative, leads to the game's own place.
TEST_F(GameDirectoryTest, BundledDataIsFoundThroughALinkToTheExecutable) {
  Write(root_ / "bundle" / "tavelon", "the game");
  fs::create_directories(root_ / "home" / "bin");
  fs::create_symlink(root_ / "bundle" / "tavelon", root_ / "home" / "bin" / "absolute");
  fs::create_symlink(fs::path("..") / ".." / "bundle" / "tavelon", root_ / "home" / "bin" / "relative");
  for (const char* link : {"absolute", "relative"}) {
    EXPECT_EQ(host::BundledDataDirectory(root_ / "home" / "bin" / link), root_ / "bundle" / "data") << link;
  }
}

// XDG base directories: a relative value is invalid and ignored, for the data and the configuration alike.
TEST_F(GameDirectoryTest, ARelativeXdgHomeIsIgnored) {
  const char* old_home = std::getenv("HOME");
  const std::string saved_home = old_home != nullptr ? old_home : "";
  setenv("HOME", (root_ / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", "relative", 1);
  setenv("XDG_CONFIG_HOME", "relative/config", 1);
  EXPECT_EQ(host::PlayerDataDirectory(), root_ / "home" / ".local" / "share" / "tavelon");
  EXPECT_EQ(host::PlayerConfigDirectory(), root_ / "home" / ".config" / "tavelon");
  setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  EXPECT_EQ(host::PlayerConfigDirectory(), root_ / "config" / "tavelon");
  unsetenv("HOME");
  EXPECT_TRUE(host::PlayerDataDirectory().empty());
  std::string error;
  EXPECT_TRUE(host::PrepareGameDirectory(root_ / "bundle" / "data", error).empty());
  EXPECT_NE(error.find("HOME"), std::string::npos);
  if (old_home != nullptr) {
    setenv("HOME", saved_home.c_str(), 1);
  }
  unsetenv("XDG_CONFIG_HOME");
}

TEST_F(GameDirectoryTest, AGameDirectoryThatCannotBeMadeIsAStatedRefusal) {
  Write(root_ / "xdg", "a file where the directory should be");
  std::string error;
  EXPECT_TRUE(host::PrepareGameDirectory(root_ / "bundle" / "data", error).empty());
  EXPECT_NE(error.find("cannot create"), std::string::npos);
}

}  // namespace
