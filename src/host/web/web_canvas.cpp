// The machine's picture on the page's canvas: the display's frame kept row by row through the shared colour tables and shown calmly, only the rows that changed handed to the page.
#include "host/web/web_canvas.h"

#include <cstdint>
#include <vector>

#include "host/web/web_page.h"

namespace host::web {
namespace {

struct Canvas {
  host::Presentation shown;        // the machine's picture and the one the canvas has
  std::vector<std::uint8_t> rgba;  // the same, as the canvas's bytes
};

Canvas& TheCanvas() {
  static Canvas canvas;
  return canvas;
}

// Rows of the frame's 0xRRGGBB pixels as the canvas's R, G, B, A bytes.
void ToRgba(const platform::Frame& frame, platform::RowSpan rows, std::vector<std::uint8_t>& rgba) {
  rgba.resize(frame.rgb.size() * 4);
  const auto first = static_cast<std::size_t>(rows.top) * static_cast<std::size_t>(frame.width);
  const auto last = static_cast<std::size_t>(rows.bottom) * static_cast<std::size_t>(frame.width);
  std::uint8_t* out = rgba.data() + first * 4;
  for (std::size_t i = first; i < last; ++i) {
    const std::uint32_t p = frame.rgb[i];
    out[0] = static_cast<std::uint8_t>(p >> 16);
    out[1] = static_cast<std::uint8_t>(p >> 8);
    out[2] = static_cast<std::uint8_t>(p);
    out[3] = 0xFF;
    out += 4;
  }
}

}  // namespace

void SetFlashing(Flashing flashing) { TheCanvas().shown.flashing = flashing; }

WallMicros CanvasFlashDueAt() { return FlashDueAt(TheCanvas().shown); }

bool CanvasFlashWaiting() { return TheCanvas().shown.behind; }

bool ShowMachine(bool blink_on, WallMicros wall, bool still) {
  Canvas& c = TheCanvas();
  const ShownChange shown = still ? TakeStill(c.shown, blink_on, wall) : TakePicture(c.shown, blink_on, wall);
  if (shown.Empty()) {
    return false;
  }
  const platform::RowSpan changed = shown.rows;
  const platform::Frame& frame = c.shown.shown;
  ToRgba(frame, changed, c.rgba);
  DrawOnCanvas(c.rgba.data(), frame.width, frame.height, changed.top, changed.bottom);
  return true;
}

}  // namespace host::web
