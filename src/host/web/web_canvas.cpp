// The machine's picture on the page's canvas: the mode's frame as RGBA bytes, handed to the page only when it changed.
#include "host/web/web_canvas.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "host/web/web_page.h"
#include "platform/display.h"

namespace host::web {
namespace {

struct Canvas {
  platform::Frame frame;    // as last shown
  platform::Frame scratch;
  std::vector<std::uint8_t> rgba;
};

Canvas& TheCanvas() {
  static Canvas canvas;
  return canvas;
}

// The frame's 0xRRGGBB pixels as the canvas's R, G, B, A bytes.
void ToRgba(const platform::Frame& frame, std::vector<std::uint8_t>& rgba) {
  rgba.resize(frame.rgb.size() * 4);
  std::uint8_t* out = rgba.data();
  for (const std::uint32_t p : frame.rgb) {
    out[0] = static_cast<std::uint8_t>(p >> 16);
    out[1] = static_cast<std::uint8_t>(p >> 8);
    out[2] = static_cast<std::uint8_t>(p);
    out[3] = 0xFF;
    out += 4;
  }
}

}  // namespace

bool ShowMachine(bool blink_on) {
  Canvas& c = TheCanvas();
  platform::RenderFrame(c.scratch, blink_on);
  if (c.scratch.width == c.frame.width && c.scratch.height == c.frame.height && c.scratch.rgb == c.frame.rgb) {
    return false;
  }
  std::swap(c.frame, c.scratch);
  ToRgba(c.frame, c.rgba);
  DrawOnCanvas(c.rgba.data(), c.frame.width, c.frame.height);
  return true;
}

}  // namespace host::web
