// A back end's picture of the display kept up to date cheaply: only the rows that changed, through colour tables built once per palette.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/machine/display.h"

namespace platform {

// Rows [top, bottom) of a frame; empty when top >= bottom.
struct RowSpan {
  int top = 0;
  int bottom = 0;
  bool Empty() const { return top >= bottom; }
};

// What a kept frame was drawn from, and the colour tables: UpdateFrame's own.
struct FrameSource {
  int mode = -1;                     // none drawn yet
  std::vector<std::uint8_t> memory;  // the video memory the frame shows, as last converted
  // The registers the colour tables were built from.
  std::array<std::uint8_t, 17> attribute{};
  std::array<std::array<std::uint8_t, 3>, 256> dac{};
  std::uint8_t cga_palette = 0;
  std::uint8_t cga_background = 0;
  // Colour tables: 16 attribute colours (modes 10h and text), the 4 colours
  // of each CGA byte (mode 4), the 256 DAC colours (mode 13h).
  std::array<std::uint32_t, 16> colours{};
  std::vector<std::array<std::uint32_t, 4>> cga_bytes;
  std::array<std::uint32_t, 256> dac_colours{};
  // Text mode: the cursor and blink phase the frame shows.
  bool blink_on = true;
  int cursor_col = -1, cursor_row = -1;
  std::uint8_t cursor_start = 0, cursor_end = 0;
};

// One back end's picture of the display: the frame it shows (the same
// picture RenderFrame draws) and what that was drawn from.
struct FrameKeeper {
  Frame frame;
  FrameSource source;
  // What the last UpdateFrame changed: whether the colours changed (the
  // same mode, a new palette), and the rows whose colour numbers changed.
  bool recoloured = false;
  RowSpan drawn;
};

// Brings keeper.frame to what RenderFrame(frame, blink_on) would draw now,
// converting only the rows whose video memory, cursor or blink phase changed
// (8 pixels per plane byte in mode 10h). Returns the rows that changed: all of
// them after a mode or palette change, none when the picture is the same.
// keeper.frame's indices and palette are kept too.
RowSpan UpdateFrame(FrameKeeper& keeper, bool blink_on = true);

// Whether the display differs from keeper.frame only in its colours (a
// graphics mode, the same mode and video memory), found without converting
// anything: then palette is the one UpdateFrame would give the frame. The
// keeper is left as it is, for UpdateFrame to bring up to date later.
bool OnlyColoursChanged(const FrameKeeper& keeper, std::array<std::uint32_t, 256>& palette);

}  // namespace platform
