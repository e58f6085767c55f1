// Tests of desktop keys as BIOS words: named keys with modifiers, letters by the layout, text, Ctrl-Break.
#include "host/common/key_translation.h"

#include <gtest/gtest.h>

#include <string>

#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

using host::KeyAction;
using host::KeyDown;
using host::TranslateKeyDown;

enum Mods { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

KeyDown Named(std::string_view name, int mods = kNone) {
  KeyDown k;
  k.name = name;
  k.shift = (mods & kShift) != 0;
  k.ctrl = (mods & kCtrl) != 0;
  k.alt = (mods & kAlt) != 0;
  return k;
}

KeyDown Char(char us, char layout, int mods = kNone) {
  KeyDown k = Named("", mods);
  k.us_char = us;
  k.layout_letter = layout;
  return k;
}

KeyDown Keypad(std::uint8_t scan) {
  KeyDown k;
  k.typing_scan = scan;
  return k;
}

struct KeyCase {
  const char* name;
  KeyDown key;
  KeyAction action;
  std::uint16_t word;      // for kKey
  std::uint8_t text_scan;  // for kText
};

const KeyCase kKeyCases[] = {
    {"Enter", Named("enter"), KeyAction::kKey, 0x1C0D, 0},
    {"Escape", Named("esc"), KeyAction::kKey, 0x011B, 0},
    {"Up", Named("up"), KeyAction::kKey, 0x4800, 0},
    {"CtrlHome", Named("home", kCtrl), KeyAction::kKey, 0x7700, 0},
    {"CtrlEnd", Named("end", kCtrl), KeyAction::kKey, 0x7500, 0},
    {"F1", Named("f1"), KeyAction::kKey, 0x3B00, 0},
    {"ShiftF1", Named("f1", kShift), KeyAction::kKey, 0x5400, 0},
    {"F12", Named("f12"), KeyAction::kKey, 0x8600, 0},
    {"Insert", Named("ins"), KeyAction::kKey, 0x5200, 0},
    {"ShiftTab", Named("tab", kShift), KeyAction::kKey, 0x0F00, 0},
    {"CtrlBackspace", Named("backspace", kCtrl), KeyAction::kKey, 0x0E7F, 0},
    {"Space", Named("space"), KeyAction::kKey, 0x3920, 0},
    {"CtrlPause", Named("pause", kCtrl), KeyAction::kBreak, 0, 0},
    {"CtrlScrollLock", Named("scrolllock", kCtrl), KeyAction::kBreak, 0, 0},
    {"PauseAlone", Named("pause"), KeyAction::kNothing, 0, 0},
    // Letters: Alt gives the scan code of the letter the layout names, Ctrl its control code.
    {"AltQ", Char('q', 'q', kAlt), KeyAction::kKey, 0x1000, 0},
    {"AzertyAltQ", Char('a', 'q', kAlt), KeyAction::kKey, 0x1000, 0},
    {"AzertyCtrlQ", Char('a', 'q', kCtrl), KeyAction::kKey, 0x1011, 0},
    {"CtrlX", Char('x', 'x', kCtrl), KeyAction::kKey, 0x2D18, 0},
    {"AltX", Char('x', 'x', kAlt), KeyAction::kKey, 0x2D00, 0},
    {"AltDigit", Char('1', 0, kAlt), KeyAction::kKey, 0x7800, 0},
    {"CtrlBracket", Char('[', 0, kCtrl), KeyAction::kKey, 0x1A1B, 0},
    {"CtrlDigitHasNoCode", Char('5', 0, kCtrl), KeyAction::kNothing, 0, 0},
    // Plain character keys wait for the typed text, keeping their scan code.
    {"PlainLetter", Char('q', 'a'), KeyAction::kText, 0, 0x10},
    {"PlainDigit", Char('2', 0), KeyAction::kText, 0, 0x03},
    {"KeypadDigit", Keypad(0x4F), KeyAction::kText, 0, 0x4F},
};

class KeyDowns : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDowns, DeliverTheBiosWord) {
  const KeyCase& c = GetParam();
  const auto out = TranslateKeyDown(c.key);
  EXPECT_EQ(out.action, c.action);
  if (c.action == KeyAction::kKey) {
    EXPECT_EQ(out.key.word, c.word);
  }
  if (c.action == KeyAction::kText) {
    EXPECT_EQ(out.text_scan, c.text_scan);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyDowns, ::testing::ValuesIn(kKeyCases), test_support::CaseNames());

TEST(KeyTranslation, InsertTogglesTheFlag) {
  EXPECT_TRUE(TranslateKeyDown(Named("ins")).key.toggles_insert);
  EXPECT_FALSE(TranslateKeyDown(Named("del")).key.toggles_insert);
}

TEST(KeyTranslation, TextTakesLettersFromTheLayoutAndOthersFromTheKey) {
  struct Case {
    std::uint8_t ch, key_scan;
    std::uint16_t word;
  };
  const Case cases[] = {
      {'a', 0x10, 0x1E61},                        // AZERTY: the key where US has Q types a: the scan code of A
      {'Q', 0x1E, 0x1051},  {'&', 0x02, 0x0226},  // AZERTY top row: the key's own scan code
      {'!', 0, 0x0221},                           // no key known: the US key
      {0x82, 0x03, 0x0382},                       // é on the AZERTY 2 key
      {0x82, 0, 0x0082},                          // é from elsewhere: as Alt+keypad gives it
      {'5', 0x4C, 0x4C35},                        // keypad 5
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::TranslateText(c.ch, c.key_scan), c.word) << int(c.ch);
  }
  EXPECT_FALSE(host::TranslateText(7, 0));
}

TEST(KeyTranslation, Utf8ToCodePage437) {
  EXPECT_EQ(host::TextToCp437("a"), std::vector<std::uint8_t>{'a'});
  EXPECT_EQ(host::TextToCp437("é€ü"), (std::vector<std::uint8_t>{0x82, 0x81}));  // no euro in 437
  EXPECT_EQ(host::TextToCp437("\xC3"), std::vector<std::uint8_t>{});             // cut short
  EXPECT_EQ(host::TextToCp437("\xFF"
                              "b"),
            std::vector<std::uint8_t>{'b'});
}

// The form that says whether every character had a code (for the protocol's type).
TEST(KeyTranslation, Utf8ToCodePage437TellsWhatWasLeftOut) {
  struct Case {
    const char* utf8;
    bool all;
    std::vector<std::uint8_t> codes;
  };
  const Case cases[] = {
      {"", true, {}},
      {"é½ü", true, {0x82, 0xAB, 0x81}},
      {"a€b", false, {'a', 'b'}},
      {"\xC3", false, {}},
      {"\xFF"
       "b",
       false,
       {'b'}},
      {"a\tb", true, {'a', 9, 'b'}},  // a code, though no key types it
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> codes{1, 2, 3};
    EXPECT_EQ(host::TextToCp437(c.utf8, codes), c.all) << c.utf8;
    EXPECT_EQ(codes, c.codes) << c.utf8;
  }
}

}  // namespace
