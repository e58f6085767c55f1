// The main menu and its submenus: the nine-variant table, the menu texts and hot keys of each language, the two menu loops.
#include "shell/main_menu.h"

#include "game/game_play.h"
#include "game/menu.h"
#include "graphics/language.h"
#include "platform/screen_events.h"
#include "platform/system.h"

// Runs two levels of menus from constant tables. RunMainMenu passes choices 1 to 3 to RunSubmenu,
// which plays the chosen row of this table and then shows its submenu again. Both go through
// ShowMenu, which fetches the texts in the current language, copies them to the shared MenuLine,
// reports them to the host and runs the menu. The option number is also the row index here, so the
// order of the rows must match the order of the menu texts. No variant needs more than 28 cards,
// as in 14 pairs or 4 septuplets.
const std::array<std::array<GameVariant, 4>, 4> GameVariants = {{
    {},
    // pairs
    {{{}, {8, 2, 200, 'R', '_'}, {8, 2, 200, 'N', 'I'}, {14, 2, 200, 'R', '_'}}},
    // quadruplets
    {{{}, {4, 4, 200, 'R', '_'}, {4, 4, 200, 'R', 'I'}, {7, 4, 200, 'R', '_'}}},
    // septuplets
    {{{}, {2, 7, 200, 'N', '_'}, {3, 7, 200, 'R', '_'}, {4, 7, 200, 'N', '_'}}},
}};

namespace {

// One language's menus: lines 1 to 4 of the main menu and of submenus 1 to 3,
// and the hot keys of each. Every text is kept as it is, trailing blanks
// included: the menu centres it by its length.
struct MenuTable {
  std::array<std::array<const char*, 4>, 4> lines;
  // One character for each line, in the same order. The last one leaves the menu: Q or R, and X
  // throughout the Greek menus.
  std::array<const char*, 4> hot_keys;
};

// Code page 437 (\x82 is e acute).
// clang-format off
constexpr MenuTable kFrenchMenus = {{{
    // the main menu
    {{
        "1)  Chercher des paires           (2 cartes)",
        "2)  Chercher des quadruplets      (4 cartes)",
        "3)  Chercher des septuplets       (7 cartes)",
        "Q)  Quitter ce programme         (Bye Bye...)",
    }},
    // submenu 1 (pairs)
    {{
        "1.1)  Chercher des paires identiques   (8)",
        "1.2)  Chercher des paires sym\x82triques  (8)",
        "1.3)  Chercher des paires identiques  (14)",
        "R  )  Retourner au menu g\x82n\x82ral          ",
    }},
    // submenu 2 (quadruplets)
    {{
        "2.1)  Chercher des quadruplets identiques   (4)",
        "2.2)  Chercher des quadruplets sym\x82triques  (4)",
        "2.3)  Chercher des quadruplets identiques   (7)",
        "R  )  Retourner au menu g\x82n\x82ral               ",
    }},
    // submenu 3 (septuplets)
    {{
        "3.1)  Chercher des septuplets identiques  (2)",
        "3.2)  Chercher des septuplets identiques  (3)",
        "3.3)  Chercher des septuplets identiques  (4)",
        "R  )  Retourner au menu g\x82n\x82ral              ",
    }},
}}, {"123Q", "123R", "123R", "123R"}};
// Code page 737.
constexpr MenuTable kGreekMenus = {{{
    // the main menu
    {{
        "1)  \x81\xA8\x9C\xAA \xAB\x98 \xE6\xA3\xA6\xA0\x98 \x9D\x9C\xAC\x9A\xE1\xA8\xA0\x98      ( 2 \xA1\xE1\xA8\xAB\x9C\xAA )",
        "2)  \x81\xA8\x9C\xAA \xAB\xA0\xAA \xAB\x9C\xAB\xA8\xE1\x9B\x9C\xAA           ( 4 \xA1\xE1\xA8\xAB\x9C\xAA )",
        "3)  \x81\xA8\x9C\xAA \xAB\xA0\xAA \x9C\xAD\xAB\xE1\x9B\x9C\xAA            ( 7 \xA1\xE1\xA8\xAB\x9C\xAA )",
        "X)  \x84\xA5\xA6\x9B\xA6\xAA \xAB\xA6\xAC \xA7\xA8\xA6\x9A\xA8\xE1\xA3\xA3\x98\xAB\xA6\xAA                 ",
    }},
    // submenu 1 (pairs)
    {{
        "1.1)  \x81\xA8\x9C\xAA \xAB\x98 \xE6\xA3\xA6\xA0\x98 \x9D\x9C\xAC\x9A\xE1\xA8\xA0\x98       (  8 )",
        "1.2)  \x81\xA8\x9C\xAA \xAB\x98 \xA9\xAC\xA3\xA3\x9C\xAB\xA8\xA0\xA1" "a \x9D\x9C\xAC\x9A\xE1\xA8\xA0\x98  (  8 )",
        "1.3)  \x81\xA8\x9C\xAA \xAB\x98 \xE6\xA3\xA6\xA0\x98 \x9D\x9C\xAC\x9A\xE1\xA8\xA0\x98       ( 14 )",
        "X  )  \x84\xA7\xA0\xA9\xAB\xA8\xA6\xAD\xE3 \xA9\xAB\xA6 \x9A\x9C\xA4\xA0\xA1\xE6 \xA3\x9C\xA4\xA6\xE7         ",
    }},
    // submenu 2 (quadruplets)
    {{
        "2.1)  \x81\xA8\x9C\xAA \xAB\xA0\xAA \xE6\xA3\xA6\xA0\x9C\xAA \xAB\x9C\xAB\xA8\xE1\x9B\x9C\xAA          ( 4 )",
        "2.2)  \x81\xA8\x9C\xAA \xAB\xA0\xAA \xA9\xAC\xA3\xA3\x9C\xAB\xA8\xA0\xA1\xE2\xAA \xAB\x9C\xAB\xA8\xE1\x9B\x9C\xAA     ( 4 )",
        "2.3)  \x81\xA8\x9C\xAA \xAB\xA0\xAA \xE6\xA3\xA6\xA0\x9C\xAA \xAB\x9C\xAB\xA8\xE1\x9B\x9C\xAA          ( 7 )",
        "X  )  \x84\xA7\xA0\xA9\xAB\xA8\xA6\xAD\xE3 \xA9\xAB\xA6 \x9A\x9C\xA4\xA0\xA1\xE6 \xA3\x9C\xA4\xA6\xE7              ",
    }},
    // submenu 3 (septuplets)
    {{
        "3.1)  \x81\xA8\x9C\xAA \xAB\xA0\xAA \xE6\xA3\xA6\xA0\x9C\xAA \x9C\xAD\xAB\xE1\x9B\x9C\xAA            (2) ",
        "3.2)  \x81\xA8\x9C\xAA \xAB\xA0\xAA \xE6\xA3\xA6\xA0\x9C\xAA \x9C\xAD\xAB\xE1\x9B\x9C\xAA            (3) ",
        "3.3)  \x81\xA8\x9C\xAA \xAB\xA0\xAA \xE6\xA3\xA6\xA0\x9C\xAA \x9C\xAD\xAB\xE1\x9B\x9C\xAA            (4) ",
        "X  )  \x84\xA7\xA0\xA9\xAB\xA8\xA6\xAD\xE3 \xA9\xAB\xA6 \x9A\x9C\xA4\xA0\xA1\xE6 \xA3\x9C\xA4\xA6\xE7             ",
    }},
}}, {"123X", "123X", "123X", "123X"}};
// Code page 437, plain ASCII.
constexpr MenuTable kEnglishMenus = {{{
    // the main menu
    {{
        "1)  Find the pairs                 (2 cards)",
        "2)  Find the quadruplets           (4 cards)",
        "3)  Find the septuplets            (7 cards)",
        "Q)  Quit this program            (Bye Bye...)",
    }},
    // submenu 1 (pairs)
    {{
        "1.1)  Find identical pairs             (8)",
        "1.2)  Find symmetric pairs             (8)",
        "1.3)  Find identical pairs            (14)",
        "R  )  Return to the main menu            ",
    }},
    // submenu 2 (quadruplets)
    {{
        "2.1)  Find identical quadruplets            (4)",
        "2.2)  Find symmetric quadruplets            (4)",
        "2.3)  Find identical quadruplets            (7)",
        "R  )  Return to the main menu                 ",
    }},
    // submenu 3 (septuplets)
    {{
        "3.1)  Find identical septuplets           (2)",
        "3.2)  Find identical septuplets           (3)",
        "3.3)  Find identical septuplets           (4)",
        "R  )  Return to the main menu                ",
    }},
}}, {"123Q", "123R", "123R", "123R"}};
// clang-format on

constexpr PerLanguage<MenuTable> kMenus = {kFrenchMenus, kGreekMenus, kEnglishMenus};

// Fills MenuLine with a menu's texts of the current language and runs it.
std::int16_t ShowMenu(int menu) {
  // This local copy has to live until MenuShown returns, because the report only views the
  // strings.
  const std::array<std::string, 4> texts = MenuTexts(menu);
  for (std::size_t i = 0; i < texts.size(); ++i) MenuLine[i + 1] = texts[i];
  // The report goes out before the menu runs, since HandOnOption reports refer to the menu shown
  // last.
  platform::screen_events::MenuShown(menu, texts, TextLanguageCode());
  return RunMenu(MenuHotKeys(menu), 4);
}

}  // namespace

// A menu number outside 0 to 3 gives four empty strings. The language is looked up at each call,
// so the texts are not tied to the language of an earlier menu.
std::array<std::string, 4> MenuTexts(int menu) {
  std::array<std::string, 4> texts;
  if (menu < 0 || menu > 3) return texts;
  const auto& lines = InLanguage(kMenus).lines[static_cast<std::size_t>(menu)];
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = lines[i];
  return texts;
}

// Uses the same menu numbers as MenuTexts, so keys and lines come from the same table; a number
// out of range gives an empty string.
std::string MenuHotKeys(int menu) {
  if (menu < 0 || menu > 3) return {};
  return InLanguage(kMenus).hot_keys[static_cast<std::size_t>(menu)];
}

// Loops until a choice outside 1 to 3 comes back, so after a game the player is in the same
// submenu again and can pick another variant. A k outside 1 to 3 returns at once without showing
// anything.
void RunSubmenu(int k) {
  if (k < 1 || k > 3) return;
  while (true) {
    const std::int16_t choice = ShowMenu(k);
    // Option 4 is the way back. The test also keeps the index off row 0, which is an empty
    // variant.
    if (choice < 1 || choice > 3) return;
    const GameVariant& v = GameVariants[static_cast<std::size_t>(k)][static_cast<std::size_t>(choice)];
    // Submenu and row become the two digits of one number: k 2 and choice 3 give 23. It is set
    // before PlayGame, so it already names the variant while the game runs.
    VariantPath = static_cast<std::int16_t>(10 * k + choice);
    PlayGame(v.group_count, v.group_size, v.show_time, v.deal_mode, v.symmetry_mode);
  }
}

// Returning from a submenu leads back to the main menu, and the loop has no exit but the halt, as
// a function that never returns requires.
void RunMainMenu() {
  while (true) {
    const std::int16_t choice = ShowMenu(0);
    // Halt runs the exit chain and does not come back, so RunSubmenu receives nothing but 1 to 3.
    if (choice < 1 || choice > 3) sys::Halt(0);
    RunSubmenu(choice);
  }
}
