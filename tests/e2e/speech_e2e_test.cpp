// The game in words through the protocol's said: each screen's sentences in the three languages, a game given up and its cards left.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

// The sentences of one said answer, without "say " and the final "ok".
std::vector<std::string> Sentences(const std::vector<std::string>& answer) {
  // Stays empty when the answer holds no "say " line, so comparing the result with a one-element
  // vector also checks that exactly one sentence was said.
  std::vector<std::string> out;
  for (const std::string& line : answer) {
    // rfind with position 0 can match only at the start of the line, so it tests the prefix
    // without searching the rest. For "say main menu", substr(4) leaves "main menu".
    if (line.rfind("say ", 0) == 0) out.push_back(line.substr(4));
  }
  return out;
}

// Runs the game on a private copy of its data: googletest builds a new fixture for each test, so
// each gets a TempDir of its own and nothing is shared between tests.
class Spoken : public ::testing::Test {
 protected:
  // TAVELON.USR is not among the copied names, so these games start without a user library from
  // here.
  void SetUp() override {
    for (const char* name : {"TAVELON.LIB", "TAVELON.NDX", "TAVELON.PFT", "TAVELON.PCZ", "TAVELON.PCE"}) {
      std::error_code ec;
      // With an error_code, copy_file reports a failure through ec instead of throwing, and the
      // loop goes on to the next name.
      std::filesystem::copy_file(e2e::BundledData() / name, dir.path / name, ec);
    }
  }
  // Puts the fixture's directory first and the test's own parameters after it, so {"/EN"} becomes
  // --dir, the path, /EN.
  std::vector<std::string> Args(const std::vector<std::string>& more) const {
    std::vector<std::string> args = {"--dir", dir.path.string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  e2e::TempDir dir;
};

// Each screen up to a game, and what is said there.
struct ScreensCase {
  const char* name;
  // Added after --dir; empty for French, which is what the game speaks when no language is given.
  std::vector<std::string> parameters;
  std::string start_picture;
  std::string title;
  std::string main_menu;
  std::string first_option;  // the hand on it; also the title of its submenu
  std::string quit_option;
  std::string variant;  // the submenu's first option, said when its game starts
  // The second sentence of a new game, after the variant: the number of cards, then the rows, as
  // 16 = 4 x 4.
  std::string layout;
};

// Spoken already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SpokenScreens : public Spoken, public ::testing::WithParamInterface<ScreensCase> {};

TEST_P(SpokenScreens, EachScreenSaysItselfInTheProgramsWords) {
  const ScreensCase& c = GetParam();
  // One session walks through all the screens, and each command has one entry in the answers,
  // counted from 0. The said commands are therefore at 1, 5, 8, 11, 14, 17 and 21; adding or
  // removing a command shifts every index after it.
  const auto r = e2e::RunTavelon(Args(c.parameters),
                                 "idle\nsaid\n"                            // the start picture
                                 "key enter\nwait 2500\nidle\nsaid\n"      // the title screen
                                 "key space\nidle\nsaid\n"                 // the main menu
                                 "mouse 320 116\nwait 300\nsaid\n"         // the hand on the first box
                                 "mouse 320 240\nwait 300\nsaid\n"         // and on the fourth
                                 "key 1\nidle\nsaid\n"                     // the submenu
                                 "key 1\nwait 3000\nidle\nsaid\nquit\n");  // its first game
  const auto answers = e2e::Answers(r);
  // The last index read is 21, so 22 entries must exist before any is used.
  ASSERT_GE(answers.size(), 22u);
  EXPECT_EQ(Sentences(answers[1]), std::vector<std::string>{c.start_picture});
  EXPECT_EQ(Sentences(answers[5]), std::vector<std::string>{c.title});
  EXPECT_EQ(Sentences(answers[8]), std::vector<std::string>{c.main_menu});
  EXPECT_EQ(Sentences(answers[11]), std::vector<std::string>{c.first_option});
  EXPECT_EQ(Sentences(answers[14]), std::vector<std::string>{c.quit_option});
  // The submenu is announced by the same words as the option that opened it.
  EXPECT_EQ(Sentences(answers[17]), std::vector<std::string>{c.first_option});
  const auto game = Sentences(answers[21]);
  // At least two, not exactly two: only the opening sentences are compared, and whatever follows
  // them is left open.
  ASSERT_GE(game.size(), 2u);
  EXPECT_EQ(game[0], c.variant);
  EXPECT_EQ(game[1], c.layout);
}

// The expected texts are compared byte for byte, so accents and spacing count, such as the inner
// spaces of the Greek "( 8 )".
INSTANTIATE_TEST_SUITE_P(Languages, SpokenScreens,
                         ::testing::Values(ScreensCase{"French",
                                                       {},
                                                       "TAVELON, jeu de mémoire",
                                                       "écran titre : appuyez sur une touche",
                                                       "menu général",
                                                       "1) Chercher des paires (2 cartes)",
                                                       "Q) Quitter ce programme (Bye Bye...)",
                                                       "1.1) Chercher des paires identiques (8)",
                                                       "16 cartes, 4 rangées de 4"},
                                           ScreensCase{"Greek",
                                                       {"/GR"},
                                                       "TAVELON, παιχνίδι μνήμης",
                                                       "οθόνη τίτλου: πατήστε ένα πλήκτρο",
                                                       "γενικό μενού",
                                                       "1) Βρες τα όμοια ζευγάρια ( 2 κάρτες )",
                                                       "X) Εξοδος του προγράμματος",
                                                       "1.1) Βρες τα όμοια ζευγάρια ( 8 )",
                                                       "16 κάρτες, 4 σειρές των 4"},
                                           ScreensCase{"English",
                                                       {"/EN"},
                                                       "TAVELON, memory game",
                                                       "title screen: press a key",
                                                       "main menu",
                                                       "1) Find the pairs (2 cards)",
                                                       "Q) Quit this program (Bye Bye...)",
                                                       "1.1) Find identical pairs (8)",
                                                       "16 cards, 4 rows of 4"}),
                         test_support::CaseNames());

// Given up at once: every card is then shown and said, each place once, each picture on two of them.
TEST_F(Spoken, AGameGivenUpSaysEveryCardLeftThenWaits) {
  // Two Enters follow the giving up: the first said after them still hears the prompt, the second
  // hears the menu option again.
  const auto r = e2e::RunTavelon(Args({"/EN"}), e2e::ToMainMenu() +
                                                    "key 1\nidle\nkey 1\nwait 3000\nidle\nsaid\n"
                                                    "key esc\nwait 10000\nidle\nsaid\n"
                                                    "key enter\nidle\nsaid\nkey enter\nidle\nsaid\nquit\n");
  const auto answers = e2e::Answers(r);
  ASSERT_GE(answers.size(), 8u);
  // Counted from the end, so the number of commands in ToMainMenu() does not matter. The quit
  // entry is size - 1, the last said size - 2, the one before it size - 5, and the one after
  // Escape size - 8.
  const auto left = Sentences(answers[answers.size() - 8]);
  // Two opening sentences, 16 cards and the closing prompt make 19, which puts the cards at
  // indexes 2 to 17.
  ASSERT_EQ(left.size(), 19u) << testing::PrintToString(left);
  EXPECT_EQ(left.front(), "game given up");
  EXPECT_EQ(left[1], "the cards left");
  EXPECT_EQ(left.back(), "Enter to go on");
  std::set<std::string> places;
  std::map<std::string, int> names;
  for (std::size_t i = 2; i < 18; ++i) {
    // Splits at the first ": ", the place before it and the picture's name after it; colon + 2
    // skips both characters.
    const auto colon = left[i].find(": ");
    ASSERT_NE(colon, std::string::npos) << left[i];
    places.insert(left[i].substr(0, colon));
    ++names[left[i].substr(colon + 2)];
  }
  // A set drops repeats, so 16 places from 16 sentences means that none was said twice.
  EXPECT_EQ(places.size(), 16u);
  EXPECT_TRUE(places.count("row 1, column 1") == 1 && places.count("row 4, column 4") == 1);
  EXPECT_EQ(names.size(), 8u);
  // Together with the 8 names above, 8 x 2 = 16 accounts for every card.
  for (const auto& [name, count] : names) EXPECT_EQ(count, 2) << name;
  EXPECT_EQ(Sentences(answers[answers.size() - 5]), std::vector<std::string>{"Enter to go on"});
  EXPECT_EQ(Sentences(answers[answers.size() - 2]), std::vector<std::string>{"1) Find the pairs (2 cards)"});
}

// The hand between the cards, by the assist's arrows: each card it reaches, where it lies and that it is face down.
TEST_F(Spoken, TheAssistsHandSaysEachCardItReaches) {
  // Each move is followed by idle and said, so each answer belongs to one key alone.
  const auto r = e2e::RunTavelon(Args({"--assist", "/EN"}), e2e::ToMainMenu() +
                                                                "key 1\nidle\nkey 1\nwait 3000\nidle\nsaid\n"
                                                                "key right\nidle\nsaid\nkey home\nidle\nsaid\n"
                                                                "key end\nidle\nsaid\nquit\n");
  const auto answers = e2e::Answers(r);
  ASSERT_GE(answers.size(), 9u);
  const auto n = answers.size();
  // From the end again: said after Right is n - 8, after Home n - 5 and after End n - 2. Home and
  // End reach the opposite corners of the 4 x 4 layout.
  EXPECT_EQ(Sentences(answers[n - 8]), std::vector<std::string>{"row 2, column 3, face down"});
  EXPECT_EQ(Sentences(answers[n - 5]), std::vector<std::string>{"row 1, column 1, face down"});
  EXPECT_EQ(Sentences(answers[n - 2]), std::vector<std::string>{"row 4, column 4, face down"});
}

}  // namespace
