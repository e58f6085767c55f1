// Text-mode boxes and the full-screen message screen; the text screen's reset, the video mode, the toolkit window.
#include "toolkit/message_screen.h"

#include <string>

#include "platform/console.h"
#include "platform/message_report.h"
#include "platform/video_bios.h"
#include "toolkit/keys.h"
#include "toolkit/screen_colors.h"
#include "toolkit/text_helpers.h"
#include "toolkit/toolkit_startup.h"

// Draws framed boxes in text mode and runs a message screen that holds the program until it is
// answered. ShowMessage sets up a fresh text screen, draws its box and loops on GetKeyToGoOn. Both
// ways out pass through RestoreTextScreen, so the caller's picture is gone and must be drawn
// again. SetWindow changes ToolkitWindow and the console window together, which the key routines
// rely on when they put the cursor back.
TextWindow ToolkitWindow{};

void ResetMessageScreen() { ToolkitWindow = TextWindow{}; }

namespace {

// Code page 437 box pieces, each with a blank on its outer side.
constexpr std::string_view kTopLeft = " \xC9";
constexpr std::string_view kTopRight = "\xBB ";
constexpr std::string_view kLeftSide = " \xBA";
constexpr std::string_view kRightSide = "\xBA ";
constexpr std::string_view kBottomLeft = " \xC8";
constexpr std::string_view kBottomRight = "\xBC ";
constexpr std::string_view kHorizontal = "\xCD";
constexpr std::string_view kShadow = "  ";

// A count of zero or less writes nothing.
void Repeat(std::string_view piece, int times) {
  for (int i = 0; i < times; ++i) {
    crt::Write(piece);
  }
}

}  // namespace

void DrawBox(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom, std::uint8_t foreground,
             std::uint8_t background, std::uint8_t shadow) {
  const int width = right - left + 1;
  crt::TextColor(foreground);
  crt::TextBackground(background);
  // Two columns left of the inner area, as each left piece starts with a blank: for left 10 the
  // blank is in column 8 and the frame in 9.
  crt::GotoXY(left - 2, top - 1);
  crt::Write(kTopLeft);
  Repeat(kHorizontal, width);
  crt::Write(kTopRight);
  for (int row = top; row <= bottom; ++row) {
    crt::GotoXY(left - 2, row);
    crt::Write(kLeftSide);
    Repeat(" ", width);
    crt::Write(kRightSide);
    // The shadow colour holds for two cells only; the next row needs the box's background again.
    crt::TextBackground(shadow);
    crt::Write(kShadow);
    crt::TextBackground(background);
  }
  crt::GotoXY(left - 2, bottom + 1);
  crt::Write(kBottomLeft);
  Repeat(kHorizontal, width);
  crt::Write(kBottomRight);
  crt::TextBackground(shadow);
  crt::Write(kShadow);
  crt::GotoXY(left, bottom + 2);
  // For columns 10 to 69 this writes 64 blanks, columns 10 to 73, ending level with the shadow on
  // the right.
  Repeat(" ", right + 4 - left + 1);
  // Text written into the box next relies on this background; ShowMessage sets only the text
  // colour.
  crt::TextBackground(background);
}

void ShowMessage(std::int16_t number, std::string_view text) {
  const std::string line = ShortText(text);
  SetVideoMode(3);
  crt::TextMode80x25();
  // Background 15 keeps three bits: light grey.
  crt::TextBackground(15);
  crt::ClrScr();
  SetTextCursor(false);
  DrawBox(10, 11, 69, 15, 14, 4, 0);
  crt::TextColor(14);
  // A text of 20 characters starts at column 30, or at 25 when a number follows and needs room.
  const int half = static_cast<int>(line.size() / 2);
  if (number == 0) {
    crt::GotoXY(40 - half, 13);
    crt::Write(line);
  } else {
    crt::GotoXY(35 - half, 13);
    crt::Write(line);
    crt::Write(" : ");
    crt::WriteInt(number);
  }
  // The host repeats it on its terminal if the run fails.
  platform::message_report::Shown(number == 0 ? line : line + " : " + IntToText(number));
  while (true) {
    crt::GotoXY(1, 24);
    const std::uint8_t key = GetKeyToGoOn();
    if (IsQuitKey(key)) {
      RestoreTextScreen();
      ExitWithCode(3);
    }
    if (key == KeyEnter || key == KeyEscape) {
      break;
    }
  }
  RestoreTextScreen();
  // Keys typed ahead during the message must not reach the caller.
  FlushKeyboard();
}

void RestoreTextScreen() {
  SetVideoMode(3);
  crt::TextMode80x25();
  // The full window and the colours come before ClrScr, which clears the current window in the
  // current background.
  SetWindow(1, 1, 80, 25);
  ScreenColors("Initial", 0, 0);
  crt::ClrScr();
}

void SetVideoMode(std::uint8_t mode) { bios::SetMode(mode); }

void SetWindow(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  ToolkitWindow = TextWindow{left, top, right, bottom};
  crt::Window(left, top, right, bottom);
}
