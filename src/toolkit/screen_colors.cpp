// Text-mode colour commands: the start-up colours and the "Initial" / "Save" commands.
#include "toolkit/screen_colors.h"

#include <string>

#include "platform/console.h"
#include "toolkit/text_helpers.h"

ColourPair InitialColors{};

void ScreenColors(std::string_view command, std::uint8_t foreground, std::uint8_t background) {
  const std::string word = UpperCase(command);
  if (word == "INITIAL") {
    crt::TextColor(InitialColors.foreground);
    // The console keeps three bits of a background: a blinking start-up
    // attribute comes back without its blink.
    crt::TextBackground(InitialColors.background);
  } else if (word == "SAVE") {
    crt::TextColor(foreground);
    crt::TextBackground(background);
  }
}
