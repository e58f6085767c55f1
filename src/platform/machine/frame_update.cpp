// Keeping a back end's frame up to date: rows compared with the memory they were drawn from, converted through small tables.
#include "platform/machine/frame_update.h"

#include <algorithm>
#include <cstring>

#include "platform/machine/display.h"
#include "platform/machine/video_state.h"
#include "platform/private/monitor_colours.h"
#include "platform/rom_font.h"

namespace platform {
namespace {

constexpr int kTextCellBytes = kTextColumns * 2;
constexpr std::size_t kEgaPlaneBytes = static_cast<std::size_t>(kEgaBytesPerRow * kEgaHeight);
constexpr std::size_t kCgaBankBytes = 8192;

// A plane byte spread to 8 bytes, one per pixel, the leftmost pixel (bit 7)
// in the lowest byte: the four planes' spreads, shifted and or-ed, give
// 8 colour numbers at once.
constexpr std::array<std::uint64_t, 256> MakeSpread() {
  std::array<std::uint64_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    for (unsigned i = 0; i < 8; ++i) {
      t[b] |= static_cast<std::uint64_t>((b >> (7 - i)) & 1) << (8 * i);
    }
  }
  return t;
}
constexpr std::array<std::uint64_t, 256> kSpread = MakeSpread();

// A CGA byte's four colour numbers, the leftmost pixel (bits 7-6) first.
constexpr std::array<std::array<std::uint8_t, 4>, 256> MakeCgaNumbers() {
  std::array<std::array<std::uint8_t, 4>, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    for (unsigned p = 0; p < 4; ++p) {
      t[b][p] = static_cast<std::uint8_t>((b >> (6 - 2 * p)) & 3);
    }
  }
  return t;
}
constexpr std::array<std::array<std::uint8_t, 4>, 256> kCgaNumbers = MakeCgaNumbers();

// The modes drawn from graphics memory; every other shows as the 80 x 25 text mode.
bool GraphicsMode(int mode) {
  return mode == bios::kEga640x350 || mode == bios::kVga320x200 || mode == bios::kCga320x200;
}

struct Geometry {
  int width, height;
  int rows;  // units compared and converted: pixel rows, or text rows of 16 lines
};

Geometry GeometryOf(int mode) {
  const PictureSize size = PictureSizeOf(mode);
  return {size.width, size.height, GraphicsMode(mode) ? size.height : kTextRows};
}

bool PaletteChanged(const FrameKeeper& k, const VideoState& v) {
  switch (k.source.mode) {
    case bios::kVga320x200: return k.source.dac != v.dac;
    case bios::kCga320x200: return k.source.cga_palette != v.cga_palette || k.source.cga_background != v.cga_background;
    default: return k.source.attribute != v.attribute;
  }
}

// What each colour number of the mode shows.
std::array<std::uint32_t, 256> PaletteOf(const VideoState& v) {
  std::array<std::uint32_t, 256> palette{};
  if (v.mode == bios::kVga320x200) {
    for (std::size_t i = 0; i < 256; ++i) {
      palette[i] = DacRgb(v.dac[i]);
    }
  } else if (v.mode == bios::kCga320x200) {
    for (int value = 0; value < 4; ++value) {
      palette[static_cast<std::size_t>(value)] = CgaColour(CgaIndex(v, value));
    }
  } else {
    for (std::size_t i = 0; i < 16; ++i) {
      palette[i] = EgaColour(v.attribute[i]);
    }
  }
  return palette;
}

void BuildTables(FrameKeeper& k, const VideoState& v) {
  k.source.attribute = v.attribute;
  k.source.dac = v.dac;
  k.source.cga_palette = v.cga_palette;
  k.source.cga_background = v.cga_background;
  for (std::size_t i = 0; i < 16; ++i) {
    k.source.colours[i] = EgaColour(v.attribute[i]);
  }
  // The frame's own palette: what each colour number of the mode shows.
  k.frame.palette = PaletteOf(v);
  if (v.mode == bios::kVga320x200) {
    k.source.dac_colours = k.frame.palette;
  }
  if (v.mode == bios::kCga320x200) {
    k.source.cga_bytes.resize(256);
    for (unsigned b = 0; b < 256; ++b) {
      for (unsigned i = 0; i < 4; ++i) {
        k.source.cga_bytes[b][i] = k.frame.palette[kCgaNumbers[b][i]];
      }
    }
  }
}

// The bytes of video memory that one unit row shows, where they are in the
// adapter's memory and in the keeper's copy.
struct RowBytes {
  const std::uint8_t* live;
  std::size_t kept_at;  // in the keeper's copy
  std::size_t count;
};

// The keeper's copy holds, in order: mode 10h the four planes' 350 rows;
// mode 4 both CGA banks; mode 13h the 320 x 200 bytes; text the 25 x 80 cells.
std::size_t MemoryBytes(int mode) {
  switch (mode) {
    case bios::kEga640x350: return 4 * kEgaPlaneBytes;
    case bios::kCga320x200: return 2 * kCgaBankBytes;
    case bios::kVga320x200: return 320 * 200;
    default: return static_cast<std::size_t>(kTextRows * kTextCellBytes);
  }
}

void ConvertEgaRow(FrameKeeper& k, const VideoState& v, int y) {
  const std::size_t at = static_cast<std::size_t>(y * kEgaBytesPerRow);
  std::uint32_t* out = k.frame.rgb.data() + static_cast<std::size_t>(y * kEgaWidth);
  std::uint8_t* numbers = k.frame.indices.data() + static_cast<std::size_t>(y * kEgaWidth);
  for (int b = 0; b < kEgaBytesPerRow; ++b) {
    const std::size_t i = at + static_cast<std::size_t>(b);
    const std::uint64_t indices = kSpread[v.planes[0][i]] | (kSpread[v.planes[1][i]] << 1) |
                                  (kSpread[v.planes[2][i]] << 2) | (kSpread[v.planes[3][i]] << 3);
    for (int p = 0; p < 8; ++p) {
      numbers[p] = static_cast<std::uint8_t>((indices >> (8 * p)) & 0x0F);
      out[p] = k.source.colours[numbers[p]];
    }
    out += 8;
    numbers += 8;
  }
}

void ConvertCgaRow(FrameKeeper& k, const VideoState& v, int y) {
  const std::size_t at = static_cast<std::size_t>(y & 1) * kCgaBankBytes + static_cast<std::size_t>((y >> 1) * 80);
  std::uint32_t* out = k.frame.rgb.data() + static_cast<std::size_t>(y * 320);
  std::uint8_t* numbers = k.frame.indices.data() + static_cast<std::size_t>(y * 320);
  for (std::size_t b = 0; b < 80; ++b) {
    // Copies of a fixed size, made inline (a library call per byte cost more than the copying).
    const std::uint8_t byte = v.b800[at + b];
    std::memcpy(out, k.source.cga_bytes[byte].data(), sizeof(k.source.cga_bytes[byte]));
    std::memcpy(numbers, kCgaNumbers[byte].data(), sizeof(kCgaNumbers[byte]));
    out += 4;
    numbers += 4;
  }
}

void ConvertDacRow(FrameKeeper& k, const VideoState& v, int y) {
  const std::size_t at = static_cast<std::size_t>(y * 320);
  std::uint32_t* out = k.frame.rgb.data() + at;
  for (std::size_t x = 0; x < 320; ++x) {
    out[x] = k.source.dac_colours[v.a000[at + x]];
  }
  std::memcpy(k.frame.indices.data() + at, v.a000.data() + at, 320);
}

bool CursorShown(const VideoState& v, bool blink_on) { return blink_on && (v.cursor_start & 0x20) == 0; }

// One row of cells: 16 lines of 640 pixels.
void ConvertTextRow(FrameKeeper& k, const VideoState& v, int row, bool blink_on) {
  const auto& font = bios::RomFont8x16();
  const bool cursor_row = CursorShown(v, blink_on) && row == v.cursor_row;
  const int cursor_first = v.cursor_start & 0x1F, cursor_last = v.cursor_end & 0x1F;
  for (int col = 0; col < kTextColumns; ++col) {
    const std::size_t cell = static_cast<std::size_t>((row * kTextColumns + col) * 2);
    const std::uint8_t ch = v.b800[cell];
    const std::uint8_t attr = v.b800[cell + 1];
    const auto bg = static_cast<std::uint8_t>((attr >> 4) & 7);
    const auto fg = ((attr & 0x80) && !blink_on) ? bg : static_cast<std::uint8_t>(attr & 15);
    const bool cursor_here = cursor_row && col == v.cursor_col;
    for (int line = 0; line < 16; ++line) {
      std::uint8_t bits = font[static_cast<std::size_t>(ch) * 16 + static_cast<std::size_t>(line)];
      if (cursor_here && line >= cursor_first && line <= cursor_last) {
        bits = 0xFF;
      }
      const auto at = static_cast<std::size_t>((row * 16 + line) * 640 + col * 8);
      std::uint32_t* out = k.frame.rgb.data() + at;
      std::uint8_t* numbers = k.frame.indices.data() + at;
      for (int p = 0; p < 8; ++p) {
        numbers[p] = (bits & (0x80 >> p)) ? fg : bg;
        out[p] = k.source.colours[numbers[p]];
      }
    }
  }
}

RowBytes BytesOfRow(const VideoState& v, int row) {
  switch (v.mode) {
    case bios::kEga640x350: {
      // Rows of the four planes lie apart; the copy keeps each plane whole.
      const std::size_t at = static_cast<std::size_t>(row * kEgaBytesPerRow);
      return {v.planes[0].data() + at, at, static_cast<std::size_t>(kEgaBytesPerRow)};
    }
    case bios::kCga320x200: {
      const std::size_t at =
          static_cast<std::size_t>(row & 1) * kCgaBankBytes + static_cast<std::size_t>((row >> 1) * 80);
      return {v.b800.data() + at, at, 80};
    }
    case bios::kVga320x200: {
      const std::size_t at = static_cast<std::size_t>(row * 320);
      return {v.a000.data() + at, at, 320};
    }
    default: {
      const std::size_t at = static_cast<std::size_t>(row * kTextCellBytes);
      return {v.b800.data() + at, at, static_cast<std::size_t>(kTextCellBytes)};
    }
  }
}

// Visits the bytes of a unit row in each plane (one plane but in mode 10h); whether any visit said so.
template <typename Visit>
bool AnyPlaneOfRow(const VideoState& v, int row, Visit visit) {
  const int planes = v.mode == bios::kEga640x350 ? 4 : 1;
  bool any = false;
  for (int p = 0; p < planes; ++p) {
    RowBytes r = BytesOfRow(v, row);
    if (p > 0) {
      r.live = v.planes[static_cast<std::size_t>(p)].data() + row * kEgaBytesPerRow;
      r.kept_at += static_cast<std::size_t>(p) * kEgaPlaneBytes;
    }
    any = visit(r) || any;
  }
  return any;
}

// Compares a unit row with the copy and takes it into the copy; true when it changed.
bool TakeRow(FrameKeeper& k, const VideoState& v, int row) {
  return AnyPlaneOfRow(v, row, [&k](const RowBytes& r) {
    std::uint8_t* kept = k.source.memory.data() + r.kept_at;
    if (std::memcmp(r.live, kept, r.count) == 0) {
      return false;
    }
    std::memcpy(kept, r.live, r.count);
    return true;
  });
}

bool RowHasBlinkingCells(const VideoState& v, int row) {
  for (int col = 0; col < kTextColumns; ++col) {
    if (v.b800[static_cast<std::size_t>((row * kTextColumns + col) * 2 + 1)] & 0x80) {
      return true;
    }
  }
  return false;
}

void ConvertRow(FrameKeeper& k, const VideoState& v, int row, bool blink_on) {
  switch (v.mode) {
    case bios::kEga640x350: ConvertEgaRow(k, v, row); break;
    case bios::kCga320x200: ConvertCgaRow(k, v, row); break;
    case bios::kVga320x200: ConvertDacRow(k, v, row); break;
    default: ConvertTextRow(k, v, row, blink_on); break;
  }
}

}  // namespace

bool OnlyColoursChanged(const FrameKeeper& k, std::array<std::uint32_t, 256>& palette) {
  const VideoState& v = Video();
  if (!GraphicsMode(v.mode) || k.source.mode != v.mode || !PaletteChanged(k, v)) {
    return false;
  }
  const Geometry g = GeometryOf(v.mode);
  for (int row = 0; row < g.rows; ++row) {
    const bool drawn = AnyPlaneOfRow(v, row, [&k](const RowBytes& r) {
      return std::memcmp(r.live, k.source.memory.data() + r.kept_at, r.count) != 0;
    });
    if (drawn) {
      return false;
    }
  }
  palette = PaletteOf(v);
  return true;
}

RowSpan UpdateFrame(FrameKeeper& k, bool blink_on) {
  VideoState& v = Video();
  const int mode = GraphicsMode(v.mode) ? v.mode : int{bios::kText80x25};
  const Geometry g = GeometryOf(mode);
  const int unit = mode == bios::kText80x25 ? 16 : 1;  // frame lines per unit row
  const bool new_mode = k.source.mode != mode;
  const bool recoloured = !new_mode && PaletteChanged(k, v);
  const bool full = new_mode || recoloured;
  if (new_mode) {
    k.source.mode = mode;
    k.frame.width = g.width;
    k.frame.height = g.height;
    k.frame.rgb.assign(static_cast<std::size_t>(g.width * g.height), 0);
    k.frame.indices.assign(k.frame.rgb.size(), 0);
    k.source.memory.assign(MemoryBytes(mode), 0);
  }
  if (full) {
    BuildTables(k, v);
  }
  const bool cursor_moved =
      mode == bios::kText80x25 &&
      (blink_on != k.source.blink_on || v.cursor_col != k.source.cursor_col || v.cursor_row != k.source.cursor_row ||
       v.cursor_start != k.source.cursor_start || v.cursor_end != k.source.cursor_end);
  const bool blink_changed = mode == bios::kText80x25 && blink_on != k.source.blink_on;
  const int old_cursor_row = k.source.cursor_row;
  RowSpan span{g.rows, 0};
  RowSpan drawn{g.rows, 0};  // rows whose colour numbers changed
  for (int row = 0; row < g.rows; ++row) {
    bool redraw = TakeRow(k, v, row) || new_mode;
    if (!redraw && cursor_moved && (row == old_cursor_row || row == v.cursor_row)) {
      redraw = true;
    }
    if (!redraw && blink_changed && RowHasBlinkingCells(v, row)) {
      redraw = true;
    }
    if (redraw) {
      drawn.top = std::min(drawn.top, row);
      drawn.bottom = std::max(drawn.bottom, row + 1);
    }
    if (redraw || recoloured) {
      ConvertRow(k, v, row, blink_on);
      span.top = std::min(span.top, row);
      span.bottom = std::max(span.bottom, row + 1);
    }
  }
  k.recoloured = recoloured;
  k.drawn = drawn.Empty() ? RowSpan{} : RowSpan{drawn.top * unit, drawn.bottom * unit};
  k.source.blink_on = blink_on;
  k.source.cursor_col = v.cursor_col;
  k.source.cursor_row = v.cursor_row;
  k.source.cursor_start = v.cursor_start;
  k.source.cursor_end = v.cursor_end;
  if (span.Empty()) {
    return RowSpan{};
  }
  return RowSpan{span.top * unit, span.bottom * unit};
}

}  // namespace platform
