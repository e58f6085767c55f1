// Tests of the one-line setting files: which file a name reads, which line is the value.
#include <gtest/gtest.h>

#include <string>

#include "platform/machine/drives.h"
#include "toolkit/settings.h"
#include "toolkit_machine.h"

namespace {

class SettingsTest : public program_test::Machine {
 protected:
  void SetUp() override {
    Machine::SetUp();
    dos::Mount('D', (dir / "d").string());
    std::filesystem::create_directories(dir / "d");
  }
  // Starts the toolkit in start (so that StartDrive follows it) and reads name.
  static std::string Read(const std::string& start, const std::string& name) {
    EXPECT_EQ(dos::SetStartDirectory(start), dos::kOk) << start;
    StartToolkit();
    std::string value = "junk";
    ReadSetting(value, name, "DEFAULT");
    return value;
  }
};

TEST_F(SettingsTest, TheNameIsTakenOnTheStartDriveUnlessItHasADriveLetter) {
  WriteFile("ROOT.1FO", "c root\r\n");
  WriteFile("GAMES/INNER.1FO", "c games\r\n");
  WriteFile("d/ROOT.1FO", "d root\r\n");
  WriteFile("d/SUB/INNER.1FO", "d sub\r\n");
  // A plain name lies in the start drive's root, whatever the start directory.
  EXPECT_EQ(Read("D:\\SUB", "ROOT"), "d root");
  EXPECT_EQ(Read("C:\\GAMES", "ROOT"), "c root");
  // One beginning with "\" is taken on the start drive.
  EXPECT_EQ(Read("D:\\", "\\SUB\\INNER"), "d sub");
  EXPECT_EQ(Read("C:\\", "\\GAMES\\INNER"), "c games");
  // A drive letter is used as it is.
  EXPECT_EQ(Read("D:\\SUB", "C:\\GAMES\\INNER"), "c games");
  EXPECT_EQ(Read("C:\\", "d:\\ROOT"), "d root");
  EXPECT_EQ(Read("C:\\", "MISSING"), "DEFAULT");
}

TEST_F(SettingsTest, TheValueIsTheFirstLineNotBlankCutToNinetyCharacters) {
  const std::string hundred = std::string(85, 'x') + "  " + std::string(13, 'y');
  const struct {
    const char* bytes;
    std::string value;
  } kCases[] = {
      {"\r\n\r\n    \r\nGR\r\nFR\r\n", "GR"},
      {"gr", "gr"},
      {"EGA   \r\n", "EGA"},
      {"\r\n\r\n\r\n", "DEFAULT"},
      {"", "DEFAULT"},
  };
  for (const auto& c : kCases) {
    WriteFile("VALUE.1FO", c.bytes);
    EXPECT_EQ(Read("C:\\", "VALUE"), c.value) << c.bytes;
  }
  // 85 x, two blanks, 13 y: the first 90 characters are 85 x, two blanks and three y.
  WriteFile("VALUE.1FO", hundred + "\r\nnext\r\n");
  EXPECT_EQ(Read("C:\\", "VALUE"), std::string(85, 'x') + "  yyy");
  WriteFile("VALUE.1FO", std::string(88, 'x') + std::string(12, ' ') + "z\r\n");
  EXPECT_EQ(Read("C:\\", "VALUE"), std::string(88, 'x')) << "trailing blanks of the 90 removed";
}

}  // namespace
