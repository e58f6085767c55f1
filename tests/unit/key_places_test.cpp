// Tests of the key places: each usage as the key the BIOS tables know, for the window's scancodes and the page's code names alike.
#include "host/common/key_places.h"

#include <gtest/gtest.h>

#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

struct PlaceCase {
  const char* name;
  host::KeyUsage usage;
  bool num_lock;
  std::string_view key_name;  // what Describe gives, or empty
  char us_char;
  std::uint8_t typing_scan;
};

const PlaceCase kPlaces[] = {
    {"Letter", 0x04, false, "", 'a', 0},
    {"DigitZeroAfterNine", 0x27, false, "", '0', 0},
    {"Enter", 0x28, false, "enter", 0, 0},
    {"KeypadEnter", 0x58, false, "enter", 0, 0},
    // The ISO key beside Enter types what a US backslash key types.
    {"IsoHash", 0x32, false, "", '\\', 0},
    {"Pause", 0x48, false, "pause", 0, 0},
    {"KeypadHomeWithoutNumLock", 0x5F, false, "home", 0, 0},
    {"KeypadSevenWithNumLock", 0x5F, true, "", 0, 0x47},
    {"KeypadFiveEitherWay", 0x5D, false, "", 0, 0x4C},
    {"KeypadPlus", 0x57, false, "", 0, 0x4E},
    {"IsoKeyBesideShift", 0x64, false, "", 0, 0x56},
    {"CapsLockIsNoKey", 0x39, false, "", 0, 0},
    {"LeftControlIsNoKey", 0xE0, false, "", 0, 0},
};

class KeyPlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(KeyPlaces, DescribeTheKey) {
  const PlaceCase& c = GetParam();
  host::KeyPress press;
  press.usage = c.usage;
  press.num_lock = c.num_lock;
  press.layout_letter = 'q';  // what an AZERTY layout puts on the US A key
  const host::KeyDown d = host::Describe(press);
  EXPECT_EQ(d.name, c.key_name);
  EXPECT_EQ(d.us_char, c.us_char);
  EXPECT_EQ(d.typing_scan, c.typing_scan);
  // Only a key that types a main-block character has a layout letter.
  EXPECT_EQ(d.layout_letter, c.key_name.empty() && c.typing_scan == 0 ? 'q' : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyPlaces, ::testing::ValuesIn(kPlaces), test_support::CaseNames());

TEST(KeyPlaces, ModifiersPassThrough) {
  host::KeyPress press;
  press.usage = 0x4A;  // Home
  press.shift = true;
  press.alt = true;
  const host::KeyDown d = host::Describe(press);
  EXPECT_TRUE(d.shift);
  EXPECT_TRUE(d.alt);
  EXPECT_FALSE(d.ctrl);
}

TEST(KeyPlaces, BrowserCodeNamesAreTheUsages) {
  EXPECT_EQ(host::UsageOfDomCode("KeyA"), 0x04);
  EXPECT_EQ(host::UsageOfDomCode("Digit0"), 0x27);
  EXPECT_EQ(host::UsageOfDomCode("Backslash"), 0x31);
  EXPECT_EQ(host::UsageOfDomCode("NumpadDecimal"), 0x63);
  EXPECT_EQ(host::UsageOfDomCode("IntlBackslash"), 0x64);
  EXPECT_EQ(host::UsageOfDomCode("BrowserBack"), 0);
  EXPECT_EQ(host::UsageOfDomCode(""), 0);
}

}  // namespace
