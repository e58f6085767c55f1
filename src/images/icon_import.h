// The icon import: the colour bitmaps of the listed .ICO files appended to TAVELON.USR and shown as cards.
#pragma once

#include <cstdint>
#include <string_view>

// The .ICO files listed in the start directory (ListDirectory).
extern std::int16_t IconFileCount;

// The import screen: imports the listed files in name order, over and over,
// one card a step on the 28 board slots, until Enter, Escape, Space or a quit
// key; S pauses it. Needs the 28-card layout and IconFileCount.
void ImportIcons();
// Imports name + ".ICO" at (CardX, CardY): its 512 bytes from offset 126
// appended to TAVELON.USR and drawn as the card's image. A file that cannot
// be opened leaves only the card's shadow; one shorter than 638 bytes rings
// the bell and adds nothing.
void ImportIcon(std::string_view name);
