// The main menu and its three submenus: the nine game variants and the menu texts in French, Greek and English.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// One game variant: the arguments of PlayGame in call order.
struct GameVariant {
  std::int16_t group_count;
  std::int16_t group_size;
  std::int16_t show_time;
  char deal_mode;
  char symmetry_mode;
};

// GameVariants[k][r]: submenu k (1 pairs, 2 quadruplets, 3 septuplets), row r (1..3); index 0 unused.
extern const std::array<std::array<GameVariant, 4>, 4> GameVariants;

// The four lines of a menu (0 the main menu, 1..3 the submenus) in the current
// language, exactly as stored (trailing blanks included), and its hot keys.
std::array<std::string, 4> MenuTexts(int menu);
std::string MenuHotKeys(int menu);

// The main menu until the player leaves it: ends the program.
[[noreturn]] void RunMainMenu();
// Submenu k until its last option: the chosen variants are played.
void RunSubmenu(int k);
