// Tests of a browser's key events as BIOS words: places for named keys and the keypad, the layout for letters and characters.
#include "host/web/dom_keys.h"

#include <gtest/gtest.h>

#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

using host::DomKeyAction;
using host::DomKeyEvent;

enum Mods { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4, kAltGraph = 8, kNumLock = 16 };

struct DomCase {
  const char* name;
  const char* code;
  const char* key;
  int mods;
  DomKeyAction action;
  std::uint16_t word;
};

const DomCase kCases[] = {
    {"Enter", "Enter", "Enter", kNone, DomKeyAction::kKey, 0x1C0D},
    {"KeypadEnter", "NumpadEnter", "Enter", kNone, DomKeyAction::kKey, 0x1C0D},
    {"Escape", "Escape", "Escape", kNone, DomKeyAction::kKey, 0x011B},
    {"Space", "Space", " ", kNone, DomKeyAction::kKey, 0x3920},
    {"F1", "F1", "F1", kNone, DomKeyAction::kKey, 0x3B00},
    {"CtrlHome", "Home", "Home", kCtrl, DomKeyAction::kKey, 0x7700},
    {"UsLetter", "KeyS", "s", kNone, DomKeyAction::kKey, 0x1F73},
    {"UsCapital", "KeyS", "S", kShift, DomKeyAction::kKey, 0x1F53},
    {"UsAltQ", "KeyQ", "q", kAlt, DomKeyAction::kKey, 0x1000},
    // AZERTY: the key in the place of Q is A, and Alt gives Alt-A.
    {"AzertyLetter", "KeyQ", "a", kNone, DomKeyAction::kKey, 0x1E61},
    {"AzertyAltLetter", "KeyQ", "a", kAlt, DomKeyAction::kKey, 0x1E00},
    {"AzertyAltQ", "KeyA", "q", kAlt, DomKeyAction::kKey, 0x1000},
    // Characters as the layout types them, with the scan code of their key.
    {"AzertyDigitRow", "Digit1", "&", kNone, DomKeyAction::kKey, 0x0226},
    {"AzertyAccent", "Digit2", "\xC3\xA9", kNone, DomKeyAction::kKey, 0x0382},
    {"AltGraphAt", "Digit0", "@", kAlt | kCtrl | kAltGraph, DomKeyAction::kKey, 0x0B40},
    {"UsPunctuation", "Slash", "/", kNone, DomKeyAction::kKey, 0x352F},
    {"Iso102ndKey", "IntlBackslash", "<", kNone, DomKeyAction::kKey, 0x563C},
    // The keypad: digits with Num Lock, the cursor keys without.
    {"KeypadDigit", "Numpad7", "7", kNumLock, DomKeyAction::kKey, 0x4737},
    {"KeypadHome", "Numpad7", "Home", kNone, DomKeyAction::kKey, 0x4700},
    {"KeypadPlus", "NumpadAdd", "+", kNone, DomKeyAction::kKey, 0x4E2B},
    {"CtrlPause", "Pause", "Cancel", kCtrl, DomKeyAction::kBreak, 0},
    // Nothing for the program: a dead key, a modifier alone, a key it has no code for.
    {"DeadKey", "BracketLeft", "Dead", kNone, DomKeyAction::kNothing, 0},
    {"ShiftAlone", "ShiftLeft", "Shift", kShift, DomKeyAction::kNothing, 0},
    {"PauseAlone", "Pause", "Pause", kNone, DomKeyAction::kNothing, 0},
    {"BrowserBack", "BrowserBack", "BrowserBack", kNone, DomKeyAction::kNothing, 0},
    {"Unidentified", "", "Unidentified", kNone, DomKeyAction::kNothing, 0},
    {"CharacterOutsideCodePage", "KeyE", "\xE2\x82\xAC", kAltGraph, DomKeyAction::kNothing, 0},
};

class DomKeys : public ::testing::TestWithParam<DomCase> {};

TEST_P(DomKeys, DeliverTheBiosWord) {
  const DomCase& c = GetParam();
  DomKeyEvent e;
  e.code = c.code;
  e.key = c.key;
  e.shift = (c.mods & kShift) != 0;
  e.ctrl = (c.mods & kCtrl) != 0;
  e.alt = (c.mods & kAlt) != 0;
  e.alt_graph = (c.mods & kAltGraph) != 0;
  e.num_lock = (c.mods & kNumLock) != 0;
  const host::DomKeyResult r = host::TranslateDomKey(e);
  EXPECT_EQ(r.action, c.action);
  if (c.action == DomKeyAction::kKey) {
    EXPECT_EQ(r.word, c.word) << std::hex << r.word;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DomKeys, ::testing::ValuesIn(kCases), test_support::CaseNames());

TEST(DomKeys, InsertTogglesTheFlag) {
  DomKeyEvent e;
  e.code = "Insert";
  e.key = "Insert";
  const host::DomKeyResult r = host::TranslateDomKey(e);
  EXPECT_EQ(r.word, 0x5200);
  EXPECT_TRUE(r.toggles_insert);
}

}  // namespace
