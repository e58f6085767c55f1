// The page's JavaScript side as the browser back end sees it: waiting, the canvas, the pointer, sound and the run's end.
#pragma once

#include <cstdint>
#include <string>

#include "host/common/journal.h"

namespace host::web {

// Hands control to the browser for up to ms (0: just long enough for it to
// paint and deliver events); input from the player ends the wait early.
void WaitForInputOrTime(double ms);

// Draws rows [top, bottom) of rgba (width x height, 4 bytes a pixel) on the
// page's canvas, which the page scales to the monitor's shape.
void DrawOnCanvas(const std::uint8_t* rgba, int width, int height, int top, int bottom);

// What the picture shows in words, for the canvas's description.
void DescribeOnPage(const std::string& words);

// A sentence the game says, for the page's live region.
void SayOnPage(const std::string& sentence);

// The page's pointer over the picture: shown when the driver shows its own.
void ShowPagePointer(bool shown);

// The automation channel: whether the page asked for it, a final or partial
// answer line to the page, and the next command line (waits for one; false
// when the page ends the commands).
bool AutomationWanted();
void SendAnswerLine(const char* line);
bool NextCommandLine(std::string& line);

// The speaker has something new to play: the page starts its sound pump.
void WakeSound();

// Saves the game directory to the browser's storage, waiting until it is stored.
void SaveGameDirectory();

// A game is being played (between its start and its end) or not.
void NoteGameInProgress(bool playing);

// The language the page says the game is in ("fr", "el" or "en").
std::string PageLanguage();

// The run has ended with status.
void NoteRunEnded(int status);

// Whether the page keeps the run's journal (not for its automation, unless asked), and the store it keeps it in.
bool JournalKept();
journal::Store JournalStore();
// The journal did not replay as it was written: the page forgets it and starts again.
void JournalSetAside();

}  // namespace host::web
