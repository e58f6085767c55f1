// The sentences a screen reader says, screen by screen, in the three languages: the menus in the program's own words, the rest in the host's.
#include "host/common/speech.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "graphics/language.h"
#include "platform/machine/drives.h"
#include "platform/machine/host_interface.h"
#include "shell/main_menu.h"
#include "support/named_cases.h"

namespace {

using platform::GameEvent;
using platform::GameEventKind;
using platform::ScreenEvent;
using platform::ScreenEventKind;
using test_support::PrintTo;

// The cases below fill these fields by position and nearly all are plain strings, so two swapped
// texts still compile. Change the order here and in the three cases together.
struct SentencesCase {
  const char* name;
  const char* code;  // LanguageCode, as the program's menus are chosen
  std::string start_picture, exit_picture, title, main_menu;
  std::string quadruplets_menu;  // submenu 2's title: the main menu's line 2
  std::string option_2_2;        // the hand on its second box
  std::string started, layout;   // 2.2 begins
  std::string hand_face_down;    // the hand on slot 7
  std::string no_match, a_quadruplet, won, given_up, cards_left, revealed, go_on;
};

class Sentences : public ::testing::TestWithParam<SentencesCase> {
 protected:
  // LanguageCode is a global of the program, so its old value is kept for TearDown. The last call
  // drops sentences left from before: the tests compare whole lists, and a leftover line would
  // fail the first comparison.
  void SetUp() override {
    saved_language = LanguageCode;
    LanguageCode = GetParam().code;
    dos::Mount('C', TAVELON_SOURCE_DIR "/data");
    host::speech::TakeSaid();
  }
  void TearDown() override {
    LanguageCode = saved_language;
    dos::UnmountAll();
  }
  // What one screen report says.
  static std::vector<std::string> Said(ScreenEvent e) {
    host::speech::Take(e);
    return host::speech::TakeSaid();
  }
  // Game events come with a time in microseconds. The winning sentence gives the time played,
  // worked out from the now of kStarted and that of kWon.
  static std::vector<std::string> Said(GameEvent e, platform::Micros now) {
    host::speech::Take(e, now);
    return host::speech::TakeSaid();
  }
  std::string saved_language;
};

using Lines = std::vector<std::string>;

// The reports form one session and their order matters: a hand report carries just an option or
// slot number, so its sentence depends on the menu or game reported before it.
TEST_P(Sentences, OfEachScreenInItsLanguage) {
  const SentencesCase& c = GetParam();
  const std::string language = TextLanguageCode();
  EXPECT_EQ(Said({.kind = ScreenEventKind::kPicture, .language = language}), Lines{c.start_picture});
  EXPECT_EQ(Said({.kind = ScreenEventKind::kTitle, .language = language}), Lines{c.title});
  // The menus as the program fills them: their sentences are its own lines, read.
  std::array<std::array<std::string, 4>, 4> menus;
  for (int m = 0; m <= 3; ++m) menus[static_cast<std::size_t>(m)] = MenuTexts(m);
  EXPECT_EQ(Said({.kind = ScreenEventKind::kMenu, .language = language, .menu = 0, .lines = menus[0]}),
            Lines{c.main_menu});
  for (int option = 1; option <= 4; ++option) {
    EXPECT_EQ(Said({.kind = ScreenEventKind::kMenuHand, .option = option}),
              Lines{host::speech::Readable(menus[0][static_cast<std::size_t>(option - 1)], language)});
  }
  // The loop left the hand on box 4, so this report changes nothing.
  EXPECT_EQ(Said({.kind = ScreenEventKind::kMenuHand, .option = 4}), Lines{}) << "the same box again says nothing";
  EXPECT_EQ(Said({.kind = ScreenEventKind::kMenu, .language = language, .menu = 2, .lines = menus[2]}),
            Lines{c.quadruplets_menu});
  EXPECT_EQ(Said({.kind = ScreenEventKind::kMenuHand, .option = 2}), Lines{c.option_2_2});
  EXPECT_EQ(Said({.kind = ScreenEventKind::kMenuHand, .option = 0}), Lines{});

  EXPECT_EQ(Said({.kind = GameEventKind::kStarted, .variant = 22, .cards = 16, .group_size = 4, .language = language},
                 1000000),
            (Lines{c.started, c.layout}));
  // Slots run row by row from 1: in rows of 4, slot 7 is row (7 - 1) / 4 + 1 = 2 and column (7 -
  // 1) % 4 + 1 = 3.
  EXPECT_EQ(Said({.kind = ScreenEventKind::kBoardHand, .slot = 7}), Lines{c.hand_face_down});
  EXPECT_EQ(Said({.kind = GameEventKind::kTurnEnded, .matched = false}, 2000000), Lines{c.no_match});
  EXPECT_EQ(Said({.kind = GameEventKind::kTurnEnded, .matched = true}, 3000000), Lines{c.a_quadruplet});
  EXPECT_EQ(Said({.kind = GameEventKind::kTurnEnded, .matched = true}, 4000000), Lines{c.a_quadruplet});
  // The miss and the two matches above make the 3 turns. 66 s less the start at 1 s is 65 s, said
  // as 1:05.
  EXPECT_EQ(Said({.kind = GameEventKind::kWon, .groups_found = 4}, 66000000), Lines{c.won});

  EXPECT_EQ(Said({.kind = GameEventKind::kStarted, .variant = 22, .cards = 16, .group_size = 4, .language = language},
                 70000000)
                .size(),
            2u);
  EXPECT_EQ(Said({.kind = GameEventKind::kAbandoned}, 71000000), Lines{c.given_up});
  // One report gives two sentences: the heading for the cards left, then the place and the name of
  // record 5, a cat in the three languages.
  EXPECT_EQ(Said({.kind = ScreenEventKind::kRevealed, .slot = 7, .record = 5}), (Lines{c.cards_left, c.revealed}));
  EXPECT_EQ(Said({.kind = ScreenEventKind::kGameOver}), Lines{c.go_on});
  // The text is French in the three cases: a message is said as given, without translation.
  EXPECT_EQ(Said({.kind = ScreenEventKind::kMessage, .text = "Fichier TAVELON.NDX absent !"}),
            Lines{"Fichier TAVELON.NDX absent !"});
  EXPECT_EQ(Said({.kind = ScreenEventKind::kPicture, .at_exit = true, .language = language}), Lines{c.exit_picture});
}

INSTANTIATE_TEST_SUITE_P(
    Languages, Sentences,
    ::testing::Values(
        SentencesCase{"French", "FR", "TAVELON, jeu de mémoire", "au revoir", "écran titre : appuyez sur une touche",
                      "menu général", "2) Chercher des quadruplets (4 cartes)",
                      "2.2) Chercher des quadruplets symétriques (4)", "2.2) Chercher des quadruplets symétriques (4)",
                      "16 cartes, 4 rangées de 4", "rangée 2, colonne 3, face cachée", "raté", "un quadruplet",
                      "gagné : 3 tours, 1:05", "partie abandonnée", "les cartes restantes",
                      "rangée 2, colonne 3 : chat", "Entrée pour continuer"},
        SentencesCase{"Greek", "GR", "TAVELON, παιχνίδι μνήμης", "αντίο", "οθόνη τίτλου: πατήστε ένα πλήκτρο",
                      "γενικό μενού", "2) Βρες τις τετράδες ( 4 κάρτες )", "2.2) Βρες τις συμμετρικές τετράδες ( 4 )",
                      "2.2) Βρες τις συμμετρικές τετράδες ( 4 )", "16 κάρτες, 4 σειρές των 4",
                      "σειρά 2, στήλη 3, κλειστή", "δεν ταιριάζουν", "μια τετράδα", "νίκη: 3 γύροι, 1:05",
                      "το παιχνίδι εγκαταλείφθηκε", "οι κάρτες που έμειναν", "σειρά 2, στήλη 3: γάτα",
                      "Enter για συνέχεια"},
        SentencesCase{"English", "EN", "TAVELON, memory game", "goodbye", "title screen: press a key", "main menu",
                      "2) Find the quadruplets (4 cards)", "2.2) Find symmetric quadruplets (4)",
                      "2.2) Find symmetric quadruplets (4)", "16 cards, 4 rows of 4", "row 2, column 3, face down",
                      "no match", "a quadruplet", "won: 3 turns, 1:05", "game given up", "the cards left",
                      "row 2, column 3: cat", "Enter to go on"}),
    test_support::CaseNames());

// The menus' sentences are the program's texts, one blank for each run of blanks, none at the ends.
TEST(SpokenMenus, TheProgramsLinesReadInTheirCodePage) {
  // Byte \x82 becomes é, the two blanks on each side of the bracket shrink to one, and the padding
  // at the end goes.
  EXPECT_EQ(host::speech::Readable("R  )  Retourner au menu g\x82n\x82ral          ", "FR"),
            "R ) Retourner au menu général");
  // The language code picks the code page: with GR the high bytes are read as Greek letters.
  EXPECT_EQ(host::speech::Readable("X  )  \x84\xA7\xA0\xA9\xAB\xA8\xA6\xAD\xE3 ", "GR"), "X ) Επιστροφή");
  EXPECT_EQ(host::speech::Readable("   ", "EN"), "");
}

}  // namespace
