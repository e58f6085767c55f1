// Reports of the screens a player meets, to the host, outside the emulated machine: they cost no emulated time and change nothing the program sees.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace platform::screen_events {

// Each report names the language the program's texts are in ("FR", "GR", "EN").

// The full-screen picture is shown: at the start, or at the exit.
void PictureShown(bool at_exit, std::string_view language);
// The title screen waits for a key or a button.
void TitleWaits(std::string_view language);
// A menu's boxes are drawn: menu 0 the main menu, 1..3 a submenu; lines its
// option texts as the menu writes them (code page 437, 737 in Greek).
void MenuShown(int menu, std::span<const std::string> lines, std::string_view language);
// The hand is on option box option of the menu shown last (0: on none).
void HandOnOption(int option);
// In a game, the hand is on the card of slot (0: on none).
void HandOnCard(int slot);
// After a game given up, the card of slot, of icon record, is shown face up.
void CardRevealed(int slot, int record);
// The game is over and waits for Enter, Escape or Space.
void GameOverWaits();

}  // namespace platform::screen_events
