// Tests of the menu texts and the variant table: every language decodes to the intended letters, blanks kept, and every submenu line names its variant's group count.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/language.h"
#include "platform/machine/codepage.h"

namespace {

std::string Decoded(const std::string& bytes, bool greek) {
  std::string utf8;
  for (const char c : bytes) {
    const auto code = static_cast<std::uint8_t>(c);
    utf8 += platform::ToUtf8(greek ? platform::Cp737ToUnicode(code) : platform::Cp437ToUnicode(code));
  }
  return utf8;
}

class MenuTextTest : public ::testing::Test {
 protected:
  void TearDown() override { LanguageCode = "FR"; }
};

TEST_F(MenuTextTest, FrenchInCodePage437) {
  LanguageCode = "FR";
  EXPECT_EQ(Decoded(MenuTexts(1)[1], false), "1.2)  Chercher des paires symétriques  (8)");
  EXPECT_EQ(MenuTexts(1)[1][29], '\x82');
  EXPECT_EQ(Decoded(MenuTexts(2)[3], false), "R  )  Retourner au menu général               ");
  EXPECT_EQ(MenuTexts(0)[3], "Q)  Quitter ce programme         (Bye Bye...)");
  EXPECT_EQ(MenuHotKeys(0), "123Q");
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(MenuHotKeys(k), "123R");
}

TEST_F(MenuTextTest, GreekInCodePage737) {
  LanguageCode = "GR";
  EXPECT_EQ(Decoded(MenuTexts(0)[0], true), "1)  Βρες τα όμοια ζευγάρια      ( 2 κάρτες )");
  EXPECT_EQ(Decoded(MenuTexts(0)[3], true), "X)  Εξοδος του προγράμματος                 ");
  // The Latin a inside the Greek word stays a Latin a.
  EXPECT_EQ(Decoded(MenuTexts(1)[1], true), "1.2)  Βρες τα συμμετρικa ζευγάρια  (  8 )");
  EXPECT_EQ(Decoded(MenuTexts(2)[1], true), "2.2)  Βρες τις συμμετρικές τετράδες     ( 4 )");
  EXPECT_EQ(Decoded(MenuTexts(3)[2], true), "3.3)  Βρες τις όμοιες εφτάδες            (4) ");
  EXPECT_EQ(Decoded(MenuTexts(3)[3], true), "X  )  Επιστροφή στο γενικό μενού             ");
  for (int k = 0; k <= 3; ++k) EXPECT_EQ(MenuHotKeys(k), "123X");
}

// Every line as long as the French one (the boxes look the same), in plain
// ASCII, with the French hot keys. The lines themselves are drawn pixel for
// pixel by the menu lettering test.
TEST_F(MenuTextTest, EnglishLinesAsLongAsTheFrenchOnes) {
  for (int menu = 0; menu <= 3; ++menu) {
    LanguageCode = "FR";
    const auto french = MenuTexts(menu);
    LanguageCode = "EN";
    const auto lines = MenuTexts(menu);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].size(), french[i].size()) << menu << " " << i;
      EXPECT_NE(lines[i], french[i]) << menu << " " << i;
      for (const char c : lines[i]) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << lines[i];
    }
  }
  EXPECT_EQ(MenuTexts(1)[1], "1.2)  Find symmetric pairs             (8)");
  EXPECT_EQ(MenuHotKeys(0), "123Q");
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(MenuHotKeys(k), "123R");
}

// Only "GR" and "EN" exactly choose their language; any other code gives French.
TEST_F(MenuTextTest, OnlyGRAndENExactlyChooseTheirLanguage) {
  for (const char* code : {"gr", "GR ", "en", "En", "EN ", "ENG", ""}) {
    LanguageCode = code;
    EXPECT_EQ(MenuTexts(0)[0], "1)  Chercher des paires           (2 cartes)") << code;
    EXPECT_EQ(MenuHotKeys(0), "123Q");
    EXPECT_EQ(MenuHotKeys(1), "123R");
  }
}

TEST_F(MenuTextTest, EverySubmenuLineNamesItsVariantsGroupCount) {
  for (const char* code : {"FR", "GR", "EN"}) {
    LanguageCode = code;
    for (int k = 1; k <= 3; ++k) {
      for (int r = 1; r <= 3; ++r) {
        const std::string line = MenuTexts(k)[static_cast<std::size_t>(r - 1)];
        const std::string digits = line.substr(line.rfind('(') + 1);
        const GameVariant& v = GameVariants[static_cast<std::size_t>(k)][static_cast<std::size_t>(r)];
        EXPECT_EQ(std::stoi(digits.substr(digits.find_first_not_of(' '))), v.group_count)
            << code << " " << k << "." << r;
        EXPECT_EQ(line.substr(0, 4), std::to_string(k) + "." + std::to_string(r) + ")");
        const int cards = v.group_count * v.group_size;
        EXPECT_TRUE(cards == 14 || cards == 16 || cards == 21 || cards == 28);
        EXPECT_EQ(v.group_size, k == 1 ? 2 : k == 2 ? 4 : 7);
      }
    }
  }
}

}  // namespace
