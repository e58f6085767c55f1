// What a screen reader says of the game: sentences in the program's language, made from the game's and the screens' reports.
#pragma once

#include <string>
#include <vector>

#include "platform/machine/clock.h"
#include "platform/machine/host_interface.h"

namespace host::speech {

// Takes one report (at emulated time now); each sentence it makes is kept
// for TakeSaid and handed to the listener.
void Take(const platform::GameEvent& event, platform::Micros now);
void Take(const platform::ScreenEvent& event);

// The sentences made since the last call, oldest first (the last 1000 at most).
std::vector<std::string> TakeSaid();

// Called with each sentence as it is made (the page's live region); null for none.
void Listen(void (*listener)(const std::string& sentence));

// Code page text of the program (437, or 737 for "GR") as one line of UTF-8:
// runs of blanks as one, none at either end.
std::string Readable(const std::string& bytes, std::string_view language);

}  // namespace host::speech
