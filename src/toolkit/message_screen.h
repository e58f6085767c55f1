// Text-mode boxes and the full-screen message screen; the text screen's reset, the video mode, the toolkit window.
#pragma once

#include <cstdint>
#include <string_view>

// 1-based screen columns and rows.
struct TextWindow {
  std::int16_t left = 1;
  std::int16_t top = 1;
  std::int16_t right = 80;
  std::int16_t bottom = 25;
};

// The console window the keyboard routines set back after they read.
extern TextWindow ToolkitWindow;
// ToolkitWindow as at the program's start.
void ResetMessageScreen();

// The red message box on a light grey screen: text centred on row 13 (with
// " : " and number after it unless number is 0); waits for Enter or Escape;
// a quit key ends the program with exit code 3.
void ShowMessage(std::int16_t number, std::string_view text);
// A double-line frame one cell outside the inner area left..right,
// top..bottom, a blank margin beside it and a shadow two columns right and
// one row down.
void DrawBox(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom, std::uint8_t foreground,
             std::uint8_t background, std::uint8_t shadow);
// A clean 80x25 colour text screen in the start-up colours.
void RestoreTextScreen();
// The BIOS mode set.
void SetVideoMode(std::uint8_t mode);
// Stores the window in ToolkitWindow and sets the console window to it.
void SetWindow(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
