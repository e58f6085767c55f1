// Tests of the adapter choice: GRPILOTE.1FO and the directory pointer file, the unknown-driver halt, the VGA text screen reset.
#include <gtest/gtest.h>

#include <string>

#include "graphics/adapter.h"
#include "platform/video_bios.h"
#include "toolkit_machine.h"

namespace {

class AdapterChoiceTest : public program_test::Machine {};

TEST_F(AdapterChoiceTest, TheAdapterFileOrTheDetectedAdapter) {
  const struct {
    int detected;
    const char* file;  // GRPILOTE.1FO in C:\GAMES, or nullptr
    int chosen;
  } kCases[] = {
      {9, nullptr, 9}, {3, nullptr, 3}, {1, nullptr, 1}, {1, "VGA", 9}, {9, "  \r\nCGA  \r\n", 1}, {7, "EGA", 3},
  };
  for (const auto& c : kCases) {
    std::filesystem::remove(dir / "GAMES" / "GRPILOTE.1FO");
    if (c.file != nullptr) WriteFile("GAMES/GRPILOTE.1FO", c.file);
    EXPECT_EQ(ChooseDriver("C:\\GAMES", c.detected), c.chosen) << c.detected << " " << (c.file ? c.file : "-");
  }
  // The pointer file C:\GAMES.1FO names another directory.
  WriteFile("GAMES/GRPILOTE.1FO", "CGA");
  WriteFile("GAMES.1FO", "\r\nC:\\OTHER\r\n");
  WriteFile("OTHER/GRPILOTE.1FO", "EGA");
  EXPECT_EQ(ChooseDriver("C:\\GAMES", 9), 3);
}

TEST_F(AdapterChoiceTest, AnUnknownNameIsShownAndEndsTheProgramWithCodeOne) {
  // The message row while the message waits for its key.
  std::string shown;
  const auto leave = [&] {
    OnIdle([&] {
      shown = RowText(13);
      Press(program_test::key::kEnter);
    });
  };
  for (const int detected : {7, 0, 2}) {
    leave();
    EXPECT_EQ(StatusOf([detected] { ChooseDriver("C:\\GAMES", detected); }), 1) << detected;
    EXPECT_NE(shown.find("Pilote ??? inconnu"), std::string::npos) << shown;
  }
  WriteFile("GAMES/GRPILOTE.1FO", "Vga");
  leave();
  EXPECT_EQ(StatusOf([] { ChooseDriver("C:\\GAMES", 9); }), 1);
  EXPECT_NE(shown.find("Pilote Vga inconnu"), std::string::npos) << shown;
}

TEST_F(AdapterChoiceTest, VgaTextScreenResetSelectsBlockZeroAndTextMode) {
  bios::SetMode(0x13);
  bios::SelectCharacterBlocks(0x05);
  ResetVgaTextScreen();
  EXPECT_EQ(bios::CurrentMode(), 3);
  EXPECT_EQ(platform::Video().char_block, 0);
}

}  // namespace
