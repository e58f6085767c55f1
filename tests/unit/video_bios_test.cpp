// Tests of the video BIOS's data words: the character height each mode set leaves at 0040:0085.
#include "platform/video_bios.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

struct HeightCase {
  const char* name;
  std::uint8_t mode;
  std::uint16_t height;
};

class CharacterHeight : public ::testing::TestWithParam<HeightCase> {};

// The font each mode's characters are drawn in: 8x16 in text mode, the EGA's
// 8x14 in 640 x 350, 8x8 in the 200-line graphics modes.
TEST_P(CharacterHeight, FollowsTheModeSet) {
  const HeightCase& c = GetParam();
  bios::SetMode(c.mode);
  EXPECT_EQ(bios::PeekDataWord(bios::kCharacterHeight), c.height);
  bios::SetMode(bios::kText80x25);
  EXPECT_EQ(bios::PeekDataWord(bios::kCharacterHeight), 16) << "back in text mode";
}

INSTANTIATE_TEST_SUITE_P(Modes, CharacterHeight,
                         ::testing::Values(HeightCase{"Text", bios::kText80x25, 16},
                                           HeightCase{"Cga", bios::kCga320x200, 8},
                                           HeightCase{"Ega", bios::kEga640x350, 14},
                                           HeightCase{"Vga256", bios::kVga320x200, 8},
                                           // Bit 7 keeps video memory; the height follows the mode all the same.
                                           HeightCase{"EgaKeepingMemory", bios::kEga640x350 | 0x80, 14}),
                         test_support::CaseNames());

}  // namespace
