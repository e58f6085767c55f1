// Text-mode colour commands: the start-up colours and the "Initial" / "Save" commands.
#pragma once

#include <cstdint>
#include <string_view>

struct ColourPair {
  std::int16_t foreground = 7;
  std::int16_t background = 0;
};

// The console's colours at start-up; background 8 and above when the blink bit was set.
extern ColourPair InitialColors;

// "INITIAL" (any case) puts the start-up colours back, ignoring the colour
// arguments; "SAVE" sets foreground and background. Other commands do nothing.
void ScreenColors(std::string_view command, std::uint8_t foreground, std::uint8_t background);
