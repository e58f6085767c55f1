// Tests of the code page 437 / 737 to Unicode tables and the UTF-8 helpers.
#include "platform/machine/codepage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using platform::Cp437ToUnicode;
using platform::Cp437ToUtf8;
using platform::Cp737ToUnicode;
using platform::ToUtf8;

struct CodeCase {
  int code;
  char32_t cp437;
  char32_t cp737;
};

// clang-format off
const CodeCase kCodeCases[] = {
    {0x00, U' ', U' '},          // the blank cell
    {0x01, U'☺', U'☺'},          // control codes show their glyphs
    {0x0A, U'◙', U'◙'},
    {0x1F, U'▼', U'▼'},
    {0x20, U' ', U' '},
    {0x41, U'A', U'A'},
    {0x7E, U'~', U'~'},
    {0x7F, U'⌂', U'⌂'},
    {0x80, U'Ç', U'Α'},
    {0x82, U'é', U'Γ'},
    {0x8A, U'è', U'Λ'},
    {0x97, U'ù', U'Ω'},
    {0x98, U'ÿ', U'α'},
    {0xA9, U'⌐', U'σ'},
    {0xAA, U'¬', U'ς'},
    {0xB0, U'░', U'░'},
    {0xC9, U'╔', U'╔'},
    {0xDB, U'█', U'█'},
    {0xDF, U'▀', U'▀'},
    {0xE0, U'α', U'ω'},
    {0xE1, U'ß', U'ά'},
    {0xE9, U'Θ', U'ώ'},
    {0xF0, U'≡', U'Ώ'},
    {0xF4, U'⌠', U'Ϊ'},
    {0xF9, U'∙', U'∙'},
    {0xFE, U'■', U'■'},
    {0xFF, U'\u00A0', U'\u00A0'},
};
// clang-format on

TEST(CodepageTest, SpotChecks) {
  for (const auto& c : kCodeCases) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(c.code)), c.cp437) << "437 code " << c.code;
    EXPECT_EQ(Cp737ToUnicode(static_cast<std::uint8_t>(c.code)), c.cp737) << "737 code " << c.code;
  }
}

// A shifted or duplicated table entry shows up as two codes with one character.
TEST(CodepageTest, EveryCodeButZeroHasItsOwnCharacter) {
  for (const bool greek : {false, true}) {
    std::set<char32_t> seen;
    for (int code = 1; code < 256; ++code) {
      const char32_t u =
          greek ? Cp737ToUnicode(static_cast<std::uint8_t>(code)) : Cp437ToUnicode(static_cast<std::uint8_t>(code));
      EXPECT_TRUE(seen.insert(u).second) << (greek ? "737" : "437") << " code " << code;
      EXPECT_GE(u, U' ') << (greek ? "737" : "437") << " code " << code;
    }
  }
}

TEST(CodepageTest, AsciiIsItself) {
  for (int code = 0x20; code < 0x7F; ++code) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(code)), static_cast<char32_t>(code));
    EXPECT_EQ(Cp737ToUnicode(static_cast<std::uint8_t>(code)), static_cast<char32_t>(code));
  }
}

struct Utf8Case {
  char32_t c;
  std::string utf8;
};

const Utf8Case kUtf8Cases[] = {
    {U'\0', std::string(1, '\0')},
    {U'A', "A"},
    {0x7F, "\x7F"},
    {0x80, "\xC2\x80"},
    {U'é', "\xC3\xA9"},
    {0x7FF, "\xDF\xBF"},
    {0x800, "\xE0\xA0\x80"},
    {U'☺', "\xE2\x98\xBA"},
    {0xFFFF, "\xEF\xBF\xBF"},
    {0x10000, "\xF0\x90\x80\x80"},
    {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    {0xD800, "\xEF\xBF\xBD"},  // surrogates are not characters
    {0xDFFF, "\xEF\xBF\xBD"},
    {0x110000, "\xEF\xBF\xBD"},  // past the last code point
    {0xFFFFFFFF, "\xEF\xBF\xBD"},
};

TEST(CodepageTest, ToUtf8) {
  for (const auto& c : kUtf8Cases) EXPECT_EQ(ToUtf8(c.c), c.utf8) << "U+" << std::hex << static_cast<unsigned>(c.c);
}

TEST(CodepageTest, Cp437TextToUtf8) {
  EXPECT_EQ(Cp437ToUtf8(""), "");
  EXPECT_EQ(Cp437ToUtf8("Caf\x82"), "Café");
  // A NUL inside the text is a blank cell, not the end of the text.
  EXPECT_EQ(Cp437ToUtf8(std::string("\x01\0\xDB\xFF", 4)), "☺ █\u00A0");
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB"), "╔═╗");
}

}  // namespace
