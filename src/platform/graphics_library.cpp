// The BGI-style graphics library on the emulated EGA screen (mode 10h, four bit planes).
#include "platform/graphics_library.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/machine/clock.h"
#include "platform/machine/power_on.h"
#include "platform/machine/start_settings.h"
#include "platform/machine/video_state.h"
#include "platform/private/stroked_font.h"
#include "platform/video_bios.h"

namespace bgi {
namespace {

using platform::kEgaBytesPerRow;
using platform::kEgaHeight;
using platform::kEgaWidth;

constexpr int kEgaHiMode = 1;  // EGAHI and VGAMED: 640x350, 16 colours
// Highest mode of each driver, as detection reports it (index = driver code).
constexpr std::array<int, 11> kHighestMode = {0, 4, 5, 1, 1, 3, 1, 0, 5, 2, 0};

// Line styles: solid, dotted, centre, dashed (4 = the caller's pattern).
constexpr std::array<unsigned, 4> kLinePatterns = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};

// Fill patterns 0..12, 8x8, bit 7 leftmost; a set bit takes the fill colour,
// a clear one the background (0). 12 (the caller's own pattern) fills solid:
// no operation here sets one.
using FillPattern = std::array<std::uint8_t, 8>;
constexpr std::array<FillPattern, 13> kFillPatterns = {{
    {0, 0, 0, 0, 0, 0, 0, 0},                          // empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0},              // lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // light slashes
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},  // slashes
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},  // back slashes
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // light back slashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // cross hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // close dots
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // user
}};

// Capital height in pixels of the stroked fonts at sizes 1..10 (index 0
// unused); size 4 is the fonts' own size. The default font (0) stands in for
// the bitmap font with the same strokes, 7 pixels of capital per size step.
constexpr std::array<int, 11> kCapPixels = {6, 3, 4, 5, 6, 8, 10, 12, 15, 18, 24};

// Saved blocks larger than this are refused: far beyond any screen copy.
constexpr std::size_t kMaxImageBytes = 1 << 20;
constexpr std::size_t kImageHeader = 4;

// What initgraph and setgraphmode set back to the library's defaults.
struct Settings {
  std::uint8_t colour = 15;
  int fill_pattern = kSolidFill;
  std::uint8_t fill_colour = 15;
  unsigned line_pattern = 0xFFFF;
  int thickness = 1;
  int font = kDefaultFont;
  int direction = 0;
  int char_size = 1;
  int justify_horizontal = kLeftText;
  int justify_vertical = kTopText;
};

struct LibraryState {
  int fitted_adapter = kVGA;
  bool open = false;  // initgraph succeeded, no closegraph since
  int saved_bios_mode = -1;
  int driver = 0;
  int mode = 0;
  int error = grOk;
  Settings settings;
};

constinit LibraryState g_state{};
constinit Settings& g_settings = g_state.settings;

// Coordinates are the library's 16-bit integers; clamping keeps wild values
// from turning into endless loops.
int Clamp16(int v) { return std::clamp(v, -32768, 32767); }

inline bool OnScreen(int x, int y) {
  return static_cast<unsigned>(x) < static_cast<unsigned>(kEgaWidth) &&
         static_cast<unsigned>(y) < static_cast<unsigned>(kEgaHeight);
}

inline void Plot(platform::VideoState& v, int x, int y, std::uint8_t colour) {
  if (OnScreen(x, y)) platform::SetEgaPixel(v, x, y, colour);
}

int LinePixels(int x1, int y1, int x2, int y2) {
  return std::max(std::abs(Clamp16(x2) - Clamp16(x1)), std::abs(Clamp16(y2) - Clamp16(y1))) + 1;
}

// Bresenham from end to end, both ends drawn. Thick lines add a pixel on each
// side across the main direction: left and right of a steep line, above and
// below of a flat one.
void DrawLine(int x1, int y1, int x2, int y2, std::uint8_t colour, unsigned pattern, int thickness) {
  platform::VideoState& v = platform::Video();
  x1 = Clamp16(x1);
  y1 = Clamp16(y1);
  x2 = Clamp16(x2);
  y2 = Clamp16(y2);
  const int dx = std::abs(x2 - x1);
  const int dy = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  const bool steep = dy > dx;
  const bool thick = thickness == 3;
  int err = dx - dy;
  int x = x1;
  int y = y1;
  for (unsigned i = 0;; ++i) {
    if ((pattern >> (15 - (i & 15))) & 1) {
      Plot(v, x, y, colour);
      if (thick) {
        if (steep) {
          Plot(v, x - 1, y, colour);
          Plot(v, x + 1, y, colour);
        } else {
          Plot(v, x, y - 1, colour);
          Plot(v, x, y + 1, colour);
        }
      }
    }
    if (x == x2 && y == y2) break;
    const int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
  v.dirty = true;
}

void ChargeLines(int sides, long pixels) {
  const platform::SpeedProfile& s = platform::Speed();
  platform::Charge(static_cast<double>(s.line_base) * sides +
                   s.line_per_pixel * static_cast<double>(pixels) * g_settings.thickness);
}

// Solid rows of one colour, written a byte of each plane at a time.
void FillSolid(platform::VideoState& v, int left, int top, int right, int bottom, std::uint8_t colour) {
  const int first_byte = left >> 3;
  const int last_byte = right >> 3;
  const auto first_mask = static_cast<std::uint8_t>(0xFF >> (left & 7));
  const auto last_mask = static_cast<std::uint8_t>(0xFF << (7 - (right & 7)));
  for (int y = top; y <= bottom; ++y) {
    const int row = y * kEgaBytesPerRow;
    for (int b = first_byte; b <= last_byte; ++b) {
      std::uint8_t mask = 0xFF;
      if (b == first_byte) mask &= first_mask;
      if (b == last_byte) mask &= last_mask;
      for (int p = 0; p < 4; ++p) {
        std::uint8_t& cell = v.planes[p][row + b];
        cell = (colour & (1 << p)) ? static_cast<std::uint8_t>(cell | mask) : static_cast<std::uint8_t>(cell & ~mask);
      }
    }
  }
}

void ClearScreen() {
  platform::VideoState& v = platform::Video();
  for (auto& plane : v.planes) std::fill(plane.begin(), plane.end(), std::uint8_t{0});
  v.dirty = true;
}

void LoadPaletteRegisters(const std::array<std::uint8_t, 16>& values, std::uint8_t overscan) {
  std::array<std::uint8_t, 17> table{};
  std::copy(values.begin(), values.end(), table.begin());
  table[16] = overscan;
  bios::SetAllPaletteRegisters(std::span<const std::uint8_t, 17>(table));
}

// Mode set, clear screen, library defaults, the driver's default palette.
void EnterGraphicsMode() {
  bios::SetMode(bios::kEga640x350);
  ClearScreen();
  g_state.settings = Settings{};
  LoadPaletteRegisters(platform::kEgaDefaultPalette, 0);
}

// initgraph and setgraphmode cost init_graph in all; the video BIOS charges
// its own part (mode set, palette registers) as it runs.
void ChargeModeSet() {
  const platform::SpeedProfile& s = platform::Speed();
  platform::Charge(std::max<platform::Micros>(0, s.init_graph - s.set_mode - s.bios_call));
}

platform::StrokeScale CurrentScale() {
  const platform::StrokedFont& font = platform::SmallStrokedFont();
  const int units = font.baseline - font.cap_top;
  const int pixels = g_settings.font == kDefaultFont ? 7 * g_settings.char_size : kCapPixels[g_settings.char_size];
  return {pixels, units};
}

void StoreLE16(std::uint8_t* p, unsigned value) {
  p[0] = static_cast<std::uint8_t>(value & 0xFF);
  p[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

unsigned LoadLE16(const std::uint8_t* p) { return p[0] | (static_cast<unsigned>(p[1]) << 8); }

std::size_t ImageBytes(std::size_t width, std::size_t height) { return kImageHeader + height * 4 * ((width + 7) / 8); }

// The 8 bits of a row of bytes that start at bit position pos (bit 7 of byte
// 0 is position 0); bits outside the row's bytes read as 0. Whole bytes at a
// time: a picture copy moves 8 pixels of a plane per step.
inline std::uint8_t BitsAt(const std::uint8_t* row, int bytes, int pos) {
  const int at = pos >> 3;  // floor, also for negative positions
  const int shift = pos & 7;
  const unsigned high = (at >= 0 && at < bytes) ? row[at] : 0u;
  const unsigned low = (at + 1 >= 0 && at + 1 < bytes) ? row[at + 1] : 0u;
  return static_cast<std::uint8_t>((((high << 8) | low) << shift) >> 8);
}

// Bits first..last (inclusive, 0..7 from the left) of a byte.
inline std::uint8_t BitSpan(int first, int last) {
  return static_cast<std::uint8_t>((0xFF >> first) & (0xFF << (7 - last)));
}

}  // namespace

int registerbgidriver(LinkedDriver driver) {
  platform::Charge(platform::Speed().graph_call);
  switch (driver) {
    case LinkedDriver::kCGA: return kCGA;
    case LinkedDriver::kEGAVGA: return kEGA;
  }
  g_state.error = grInvalidDriver;
  return grInvalidDriver;
}

int registerbgifont(LinkedFont font) {
  platform::Charge(platform::Speed().graph_call);
  switch (font) {
    case LinkedFont::kSansSerif: return kSansSerifFont;
    case LinkedFont::kSmall: return kSmallFont;
    case LinkedFont::kTriplex: return kTriplexFont;
    case LinkedFont::kScript: return kScriptFont;
  }
  g_state.error = grInvalidFontNum;
  return grInvalidFontNum;
}

void SetFittedAdapter(int driver_code) {
  g_state.fitted_adapter = (driver_code >= kCGA && driver_code <= kPC3270) ? driver_code : 0;
}

void detectgraph(int& driver, int& mode) {
  platform::Charge(platform::Speed().graph_call);
  if (g_state.fitted_adapter == 0) {
    driver = grNotDetected;
    mode = 0;
    g_state.error = grNotDetected;
    return;
  }
  driver = g_state.fitted_adapter;
  mode = kHighestMode[static_cast<std::size_t>(driver)];
}

// The emulated card is VGA-class whatever detection reports, so the EGA and
// VGA drivers open in their 640x350 mode; other modes cannot be shown on the
// one screen the library draws. The drivers are linked in: the path is unused.
void initgraph(int& driver, int& mode, const std::string& path) {
  ChargeModeSet();
  static_cast<void>(path);
  int d = driver;
  int m = mode;
  if (d == kDetect) {
    if (g_state.fitted_adapter == 0) {
      g_state.error = grNotDetected;
      driver = grNotDetected;
      return;
    }
    d = g_state.fitted_adapter;
    m = (d == kEGA || d == kVGA) ? kEgaHiMode : kHighestMode[static_cast<std::size_t>(d)];
  }
  int error = grOk;
  if (d < kCGA || d > kPC3270) {
    error = grInvalidDriver;
  } else if (!((d == kEGA || d == kVGA) && m == kEgaHiMode)) {
    error = grInvalidMode;
  }
  if (error != grOk) {
    g_state.error = error;
    driver = error;
    return;
  }
  if (!g_state.open) {
    g_state.saved_bios_mode = bios::CurrentMode();
    g_state.open = true;
  }
  g_state.driver = d;
  g_state.mode = m;
  EnterGraphicsMode();
  g_state.error = grOk;
  driver = d;
  mode = m;
}

void setgraphmode(int mode) {
  ChargeModeSet();
  if (!g_state.open) {
    g_state.error = grNoInitGraph;
    return;
  }
  if (mode != kEgaHiMode) {
    g_state.error = grInvalidMode;
    return;
  }
  g_state.mode = mode;
  EnterGraphicsMode();
}

void restorecrtmode() {
  platform::Charge(platform::Speed().graph_call);
  if (!g_state.open || g_state.saved_bios_mode < 0) return;
  bios::SetMode(static_cast<std::uint8_t>(g_state.saved_bios_mode));
}

void closegraph() {
  if (!g_state.open) return;
  restorecrtmode();
  g_state.open = false;
  g_state.saved_bios_mode = -1;
}

int graphresult() {
  const int error = g_state.error;
  g_state.error = grOk;
  return error;
}

std::string grapherrormsg(int code) {
  switch (code) {
    case grOk: return "No error";
    case grNoInitGraph: return "(BGI) graphics not installed";
    case grNotDetected: return "Graphics hardware not detected";
    case grFileNotFound: return "Device driver file not found";
    case grInvalidDriver: return "Invalid device driver file";
    case grNoLoadMem: return "Not enough memory to load driver";
    case grNoScanMem: return "Out of memory in scan fill";
    case grNoFloodMem: return "Out of memory in flood fill";
    case grFontNotFound: return "Font file not found";
    case grNoFontMem: return "Not enough memory to load font";
    case grInvalidMode: return "Invalid graphics mode for selected driver";
    case grError: return "Graphics error";
    case grIOerror: return "Graphics I/O error";
    case grInvalidFont: return "Invalid font file";
    case grInvalidFontNum: return "Invalid font number";
    case grInvalidVersion: return "Invalid File Version Number";
    default: return "Graphics error #" + std::to_string(code);
  }
}

int getmaxx() { return kEgaWidth - 1; }
int getmaxy() { return kEgaHeight - 1; }

void getdefaultpalette(PaletteType& palette) {
  palette.size = 16;
  for (std::size_t i = 0; i < palette.colors.size(); ++i) {
    palette.colors[i] = static_cast<std::int8_t>(platform::kEgaDefaultPalette[i]);
  }
}

void setallpalette(const PaletteType& palette) {
  platform::Charge(platform::Speed().graph_call);
  const platform::VideoState& v = platform::Video();
  std::array<std::uint8_t, 16> values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const bool given = i < palette.size && palette.colors[i] != -1;
    values[i] = given ? static_cast<std::uint8_t>(palette.colors[i] & 0x3F) : v.attribute[i];
  }
  LoadPaletteRegisters(values, v.attribute[16]);
}

void setcolor(int colour) {
  platform::Charge(platform::Speed().graph_call);
  g_settings.colour = static_cast<std::uint8_t>(colour & 0x0F);
}

int getcolor() { return g_settings.colour; }

void setfillstyle(int pattern, int colour) {
  platform::Charge(platform::Speed().graph_call);
  if (pattern < 0 || pattern >= static_cast<int>(kFillPatterns.size())) {
    g_state.error = grError;
    return;
  }
  g_settings.fill_pattern = pattern;
  g_settings.fill_colour = static_cast<std::uint8_t>(colour & 0x0F);
}

void setlinestyle(int style, unsigned pattern, int thickness) {
  platform::Charge(platform::Speed().graph_call);
  if (style < 0 || style > 4 || (thickness != 1 && thickness != 3)) {
    g_state.error = grError;
    return;
  }
  g_settings.line_pattern = style == 4 ? (pattern & 0xFFFF) : kLinePatterns[static_cast<std::size_t>(style)];
  g_settings.thickness = thickness;
}

void bar(int x1, int y1, int x2, int y2) {
  const int left = std::max(std::min(Clamp16(x1), Clamp16(x2)), 0);
  const int right = std::min(std::max(Clamp16(x1), Clamp16(x2)), kEgaWidth - 1);
  const int top = std::max(std::min(Clamp16(y1), Clamp16(y2)), 0);
  const int bottom = std::min(std::max(Clamp16(y1), Clamp16(y2)), kEgaHeight - 1);
  const long pixels = (left <= right && top <= bottom) ? long{right - left + 1} * (bottom - top + 1) : 0;
  const platform::SpeedProfile& s = platform::Speed();
  platform::Charge(static_cast<double>(s.line_base) + s.fill_per_pixel * static_cast<double>(pixels));
  if (pixels == 0) return;
  platform::VideoState& v = platform::Video();
  if (g_settings.fill_pattern == kSolidFill || g_settings.fill_pattern == 12) {
    FillSolid(v, left, top, right, bottom, g_settings.fill_colour);
  } else {
    // A set bit of the pattern takes the fill colour, a clear one colour 0: per plane, the pattern or nothing.
    const FillPattern& pattern = kFillPatterns[static_cast<std::size_t>(g_settings.fill_pattern)];
    const std::uint8_t colour = g_settings.fill_colour;
    for (int y = top; y <= bottom; ++y) {
      const std::uint8_t bits = pattern[static_cast<std::size_t>(y & 7)];
      const int row = y * kEgaBytesPerRow;
      for (int b = left >> 3; b <= right >> 3; ++b) {
        const std::uint8_t mask = BitSpan(std::max(left - b * 8, 0), std::min(right - b * 8, 7));
        for (std::size_t p = 0; p < 4; ++p) {
          std::uint8_t& cell = v.planes[p][static_cast<std::size_t>(row + b)];
          const std::uint8_t value = (colour & (1 << p)) ? bits : std::uint8_t{0};
          cell = static_cast<std::uint8_t>((cell & ~mask) | (value & mask));
        }
      }
    }
  }
  v.dirty = true;
}

void rectangle(int x1, int y1, int x2, int y2) {
  const long perimeter = 2L * LinePixels(x1, y1, x2, y1) + 2L * LinePixels(x1, y1, x1, y2);
  ChargeLines(4, perimeter);
  const unsigned pattern = g_settings.line_pattern;
  const int t = g_settings.thickness;
  DrawLine(x1, y1, x2, y1, g_settings.colour, pattern, t);
  DrawLine(x2, y1, x2, y2, g_settings.colour, pattern, t);
  DrawLine(x2, y2, x1, y2, g_settings.colour, pattern, t);
  DrawLine(x1, y2, x1, y1, g_settings.colour, pattern, t);
}

void line(int x1, int y1, int x2, int y2) {
  ChargeLines(1, LinePixels(x1, y1, x2, y2));
  DrawLine(x1, y1, x2, y2, g_settings.colour, g_settings.line_pattern, g_settings.thickness);
}

void putpixel(int x, int y, int colour) {
  platform::Charge(platform::Speed().put_pixel);
  if (!OnScreen(x, y)) return;
  platform::VideoState& v = platform::Video();
  platform::SetEgaPixel(v, x, y, static_cast<std::uint8_t>(colour & 0x0F));
  v.dirty = true;
}

namespace {

// Bit p of each of eight colour bytes (the first the lowest) gathered into
// one plane byte, the first in bit 7: each lands on its own bit of the top
// byte of the product.
inline std::uint8_t PlaneByte(std::uint64_t colours, int p) {
  return static_cast<std::uint8_t>((((colours >> p) & 0x0101010101010101ULL) * 0x8040201008040201ULL) >> 56);
}

// One screen row's pixels [x, x + count) of the colours given (0..15),
// written a plane byte at a time (callers clip).
void PutRow(platform::VideoState& v, int x, int y, const std::uint8_t* colours, int count) {
  const int end = x + count;
  for (int left = x; left < end;) {
    const int start = left & ~7;
    const int byte_end = std::min(end, start + 8);
    std::uint64_t eight = 0;
    if (std::endian::native == std::endian::little && left == start && byte_end == start + 8) {
      std::memcpy(&eight, colours + (left - x), 8);  // the first pixel in the lowest byte
    } else {
      for (int px = left; px < byte_end; ++px)
        eight |= static_cast<std::uint64_t>(colours[px - x]) << (8 * (px - start));
    }
    const auto mask = static_cast<std::uint8_t>((0xFF >> (left - start)) & (0xFF << (start + 8 - byte_end)));
    const auto offset = static_cast<std::size_t>(y * platform::kEgaBytesPerRow + (start >> 3));
    for (int p = 0; p < 4; ++p) {
      std::uint8_t& cell = v.planes[static_cast<std::size_t>(p)][offset];
      cell = static_cast<std::uint8_t>((cell & ~mask) | (PlaneByte(eight, p) & mask));
    }
    left = byte_end;
  }
}

}  // namespace

void putdoubledpixels(int x, int y, const std::uint8_t* colours, int count) {
  if (count <= 0) return;
  const platform::Micros cost = platform::Speed().put_pixel;
  const int writes = 4 * count;
  const bool on_screen = OnScreen(x, y) && OnScreen(x + 2 * count - 1, y + 1);
  // The host would look at the machine before write k when the time then,
  // now + k * cost, had reached its sync point: only a batch in which none
  // does, with no interrupt waiting, is drawn at once.
  if (!on_screen || !platform::RunsUninterrupted(static_cast<platform::Micros>(writes - 1) * cost)) {
    for (int i = 0; i < count; ++i) {
      const int colour = colours[i];
      putpixel(x + 2 * i, y, colour);
      putpixel(x + 2 * i + 1, y, colour);
      putpixel(x + 2 * i, y + 1, colour);
      putpixel(x + 2 * i + 1, y + 1, colour);
    }
    return;
  }
  platform::Advance(static_cast<platform::Micros>(writes) * cost);
  std::array<std::uint8_t, 2 * 640> row{};
  for (int i = 0; i < count; ++i) {
    row[static_cast<std::size_t>(2 * i)] = row[static_cast<std::size_t>(2 * i + 1)] =
        static_cast<std::uint8_t>(colours[i] & 0x0F);
  }
  platform::VideoState& v = platform::Video();
  PutRow(v, x, y, row.data(), 2 * count);
  PutRow(v, x, y + 1, row.data(), 2 * count);
  v.dirty = true;
}

int getpixel(int x, int y) {
  platform::Charge(platform::Speed().put_pixel);
  if (!OnScreen(x, y)) return 0;
  return platform::EgaPixel(platform::Video(), x, y);
}

unsigned imagesize(int x1, int y1, int x2, int y2) {
  const auto width = static_cast<std::size_t>(std::abs(Clamp16(x2) - Clamp16(x1)) + 1);
  const auto height = static_cast<std::size_t>(std::abs(Clamp16(y2) - Clamp16(y1)) + 1);
  return static_cast<unsigned>(ImageBytes(width, height));
}

// Format: width-1 and height-1 as little-endian 16-bit words, then each row
// as four plane strips of (width+7)/8 bytes, bit 7 the leftmost pixel. Pixels
// off the screen are saved as 0.
void getimage(int x1, int y1, int x2, int y2, ImageBuffer& buffer) {
  const int left = std::min(Clamp16(x1), Clamp16(x2));
  const int top = std::min(Clamp16(y1), Clamp16(y2));
  const int width = std::abs(Clamp16(x2) - Clamp16(x1)) + 1;
  const int height = std::abs(Clamp16(y2) - Clamp16(y1)) + 1;
  const platform::SpeedProfile& s = platform::Speed();
  platform::Charge(static_cast<double>(s.image_base) +
                   s.image_per_pixel * static_cast<double>(width) * static_cast<double>(height));
  const std::size_t bytes = ImageBytes(static_cast<std::size_t>(width), static_cast<std::size_t>(height));
  if (bytes > kMaxImageBytes) {
    g_state.error = grError;
    buffer.clear();
    return;
  }
  buffer.assign(bytes, 0);
  StoreLE16(buffer.data(), static_cast<unsigned>(width - 1));
  StoreLE16(buffer.data() + 2, static_cast<unsigned>(height - 1));
  const platform::VideoState& v = platform::Video();
  const std::size_t strip = (static_cast<std::size_t>(width) + 7) / 8;
  // The last byte of a strip keeps only the bits of the block's own columns.
  const std::uint8_t last_mask = BitSpan(0, (width - 1) & 7);
  for (int row = 0; row < height; ++row) {
    const int y = top + row;
    if (y < 0 || y >= kEgaHeight) continue;
    std::uint8_t* out = buffer.data() + kImageHeader + static_cast<std::size_t>(row) * 4 * strip;
    for (std::size_t p = 0; p < 4; ++p) {
      const std::uint8_t* plane_row = v.planes[p].data() + static_cast<std::size_t>(y * kEgaBytesPerRow);
      std::uint8_t* o = out + p * strip;
      for (std::size_t k = 0; k < strip; ++k) {
        o[k] = BitsAt(plane_row, kEgaBytesPerRow, left + static_cast<int>(k) * 8);
      }
      o[strip - 1] &= last_mask;
    }
  }
}

void putimage(int x, int y, const ImageBuffer& buffer, int op) {
  if (buffer.size() < kImageHeader) {
    platform::Charge(platform::Speed().image_base);
    g_state.error = grError;
    return;
  }
  const int width = static_cast<int>(LoadLE16(buffer.data())) + 1;
  const int height = static_cast<int>(LoadLE16(buffer.data() + 2)) + 1;
  const platform::SpeedProfile& s = platform::Speed();
  platform::Charge(static_cast<double>(s.image_base) +
                   s.image_per_pixel * static_cast<double>(width) * static_cast<double>(height));
  const std::size_t strip = (static_cast<std::size_t>(width) + 7) / 8;
  if (buffer.size() < ImageBytes(static_cast<std::size_t>(width), static_cast<std::size_t>(height)) || op < 0 ||
      op > 4) {
    g_state.error = grError;
    return;
  }
  x = Clamp16(x);
  y = Clamp16(y);
  platform::VideoState& v = platform::Video();
  const int first_row = std::max(0, -y);
  const int last_row = std::min(height, kEgaHeight - y);
  const int first_x = std::max(0, x);  // screen columns written
  const int last_x = std::min(width, kEgaWidth - x) + x - 1;
  if (last_x < first_x) return;
  const int strip_bytes = static_cast<int>(strip);
  for (int row = first_row; row < last_row; ++row) {
    const std::uint8_t* in = buffer.data() + kImageHeader + static_cast<std::size_t>(row) * 4 * strip;
    const int screen_row = (y + row) * kEgaBytesPerRow;
    // A screen byte at a time: the block's bits that land in it, combined plane by plane
    // (the operations are bitwise on the colour number, so each plane on its own).
    for (int b = first_x >> 3; b <= last_x >> 3; ++b) {
      const std::uint8_t mask = BitSpan(std::max(first_x - b * 8, 0), std::min(last_x - b * 8, 7));
      for (std::size_t p = 0; p < 4; ++p) {
        const std::uint8_t source = BitsAt(in + p * strip, strip_bytes, b * 8 - x);
        std::uint8_t& cell = v.planes[p][static_cast<std::size_t>(screen_row + b)];
        std::uint8_t value = source;
        switch (op) {
          case 0: break;
          case 1: value = static_cast<std::uint8_t>(cell ^ source); break;
          case 2: value = static_cast<std::uint8_t>(cell | source); break;
          case 3: value = static_cast<std::uint8_t>(cell & source); break;
          default: value = static_cast<std::uint8_t>(~source); break;
        }
        cell = static_cast<std::uint8_t>((cell & ~mask) | (value & mask));
      }
    }
  }
  v.dirty = true;
}

void settextstyle(int font, int direction, int size) {
  platform::Charge(platform::Speed().graph_call);
  if (font < kDefaultFont || font > 10) {
    g_state.error = grInvalidFontNum;
    return;
  }
  g_settings.font = font;
  g_settings.direction = direction == 0 ? 0 : 1;
  // Size 0 asks for a user size, which no operation here sets: the fonts' own size.
  g_settings.char_size = size == 0 ? 4 : std::clamp(size, 1, 10);
}

void settextjustify(int horizontal, int vertical) {
  platform::Charge(platform::Speed().graph_call);
  if (horizontal < kLeftText || horizontal > kRightText || vertical < kBottomText || vertical > kTopText) {
    g_state.error = grError;
    return;
  }
  g_settings.justify_horizontal = horizontal;
  g_settings.justify_vertical = vertical;
}

// Top anchors the capital top, bottom the baseline, centre halfway between,
// so that mixed-case text looks centred; descenders hang below.
void outtextxy(int x, int y, const std::string& text) {
  const platform::StrokedFont& font = platform::SmallStrokedFont();
  platform::Charge(platform::Speed().text_per_stroke * platform::CountSegments(font, text));
  const platform::StrokeScale scale = CurrentScale();
  const int length = platform::TextAdvance(font, text, scale);
  const int height = platform::CapHeight(font, scale);
  x = Clamp16(x);
  y = Clamp16(y);
  // Offsets of the text's start (along) and capital top (across) from the anchor.
  const int along = g_settings.justify_horizontal == kCenterText  ? length / 2
                    : g_settings.justify_horizontal == kRightText ? length
                                                                  : 0;
  const int across = g_settings.justify_vertical == kCenterText   ? (height + 1) / 2
                     : g_settings.justify_vertical == kBottomText ? height
                                                                  : 0;
  const std::uint8_t colour = g_settings.colour;
  if (g_settings.direction == 0) {
    const int left = x - along;
    const int top = y - across;
    platform::ForEachSegment(font, text, scale, [&](int x0, int y0, int x1, int y1) {
      DrawLine(left + x0, top + y0, left + x1, top + y1, colour, 0xFFFF, 1);
    });
  } else {
    // Turned a quarter left: the text runs upwards, capitals to the left.
    // Horizontal justification places the capitals across x, vertical the
    // run along y (bottom: starts at y; top: ends at y).
    const int cap_x = x - (g_settings.justify_horizontal == kCenterText  ? (height + 1) / 2
                           : g_settings.justify_horizontal == kRightText ? height
                                                                         : 0);
    const int start_y = y + (g_settings.justify_vertical == kCenterText ? length / 2
                             : g_settings.justify_vertical == kTopText  ? length
                                                                        : 0);
    platform::ForEachSegment(font, text, scale, [&](int x0, int y0, int x1, int y1) {
      DrawLine(cap_x + y0, start_y - x0, cap_x + y1, start_y - x1, colour, 0xFFFF, 1);
    });
  }
  platform::Video().dirty = true;
}

int textwidth(const std::string& text) {
  return platform::TextAdvance(platform::SmallStrokedFont(), text, CurrentScale());
}

int textheight(const std::string& text) {
  static_cast<void>(text);
  return platform::CapHeight(platform::SmallStrokedFont(), CurrentScale());
}

void ResetLibrary() {
  const int fitted = g_state.fitted_adapter;
  g_state = LibraryState{};
  g_state.fitted_adapter = fitted;
}

}  // namespace bgi
