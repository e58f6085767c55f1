// The picture shown, kept a step behind the machine's while a flash waits its turn.
#include "host/common/presentation.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace host {
namespace {

bool SameSize(const platform::Frame& a, const platform::Frame& b) {
  return a.width == b.width && a.height == b.height && a.rgb.size() == b.rgb.size() &&
         a.indices.size() == b.indices.size();
}

void CopyRows(const platform::Frame& from, platform::Frame& to, platform::RowSpan rows) {
  if (!SameSize(from, to)) {
    to = from;
    return;
  }
  const auto first = static_cast<std::size_t>(rows.top) * static_cast<std::size_t>(from.width);
  const auto count = static_cast<std::size_t>(rows.bottom - rows.top) * static_cast<std::size_t>(from.width);
  std::memcpy(to.rgb.data() + first, from.rgb.data() + first, count * sizeof(std::uint32_t));
  if (!from.indices.empty()) {
    std::memcpy(to.indices.data() + first, from.indices.data() + first, count);
  }
  to.palette = from.palette;
}

// The rows in which two frames differ (all of them for frames of two sizes).
platform::RowSpan DifferingRows(const platform::Frame& a, const platform::Frame& b) {
  if (!SameSize(a, b)) {
    return {0, b.height};
  }
  const auto width = static_cast<std::size_t>(b.width);
  const auto same = [&](int y) {
    const auto at = static_cast<std::size_t>(y) * width;
    return std::memcmp(a.rgb.data() + at, b.rgb.data() + at, width * sizeof(std::uint32_t)) == 0 &&
           (a.indices.empty() || std::memcmp(a.indices.data() + at, b.indices.data() + at, width) == 0);
  };
  int top = 0, bottom = b.height;
  while (top < bottom && same(top)) ++top;
  while (bottom > top && same(bottom - 1)) --bottom;
  return {top, bottom};
}

}  // namespace

namespace {

// The pixels of next in another colour than the pixel of shown, a frame of
// another size (or none: black), in the same place of the picture's
// rectangle, as the display shows both.
std::size_t ChangedAcrossSizes(const platform::Frame& shown, const platform::Frame& next) {
  const bool none = shown.width <= 0 || shown.height <= 0 ||
                    shown.rgb.size() != static_cast<std::size_t>(shown.width) * static_cast<std::size_t>(shown.height);
  std::size_t changed = 0;
  for (int y = 0; y < next.height; ++y) {
    const std::size_t from =
        none ? 0 : static_cast<std::size_t>(y * shown.height / next.height) * static_cast<std::size_t>(shown.width);
    const std::uint32_t* row = next.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(next.width);
    for (int x = 0; x < next.width; ++x) {
      const std::uint32_t was = none ? 0 : shown.rgb[from + static_cast<std::size_t>(x * shown.width / next.width)];
      changed += row[x] != was ? 1 : 0;
    }
  }
  return changed;
}

}  // namespace

bool IsFlash(const platform::Frame& shown, const platform::Frame& next, platform::RowSpan rows) {
  const std::size_t limit = next.rgb.size() / kFlashShare;
  if (next.rgb.size() != static_cast<std::size_t>(next.width) * static_cast<std::size_t>(next.height)) {
    return true;  // not a whole picture: nothing to compare
  }
  if (shown.width != next.width || shown.height != next.height || shown.rgb.size() != next.rgb.size()) {
    return ChangedAcrossSizes(shown, next) > limit;
  }
  const auto width = static_cast<std::size_t>(next.width);
  // Rows outside the span are the same in both: fewer rows than the limit cannot make a flash.
  if (static_cast<std::size_t>(rows.bottom - rows.top) * width <= limit) {
    return false;
  }
  std::size_t changed = 0;
  const std::uint32_t* a = shown.rgb.data();
  const std::uint32_t* b = next.rgb.data();
  for (auto i = static_cast<std::size_t>(rows.top) * width, end = static_cast<std::size_t>(rows.bottom) * width;
       i < end; ++i) {
    changed += a[i] != b[i] ? 1 : 0;
  }
  return changed > limit;
}

namespace {

// The first moment from wall on when a flash may be shown: kFlashGapUs after the last.
WallMicros NextFlashAt(const Presentation& p, WallMicros wall) { return std::max(wall, p.flash_us + kFlashGapUs); }

}  // namespace

WallMicros FlashDueAt(const Presentation& p) { return p.behind ? p.due_us : std::numeric_limits<WallMicros>::max(); }

namespace {

// Where the shown picture keeps its colour numbers and only its palette
// changes: whether more than 1/kFlashShare of its pixels change colour. The
// pixels of each number are counted once for all the palettes of a colour
// cycle.
bool RecolourFlashes(Presentation& p, const std::array<std::uint32_t, 256>& palette) {
  if (!p.counted) {
    p.pixels_of.fill(0);
    for (const std::uint8_t number : p.shown.indices) ++p.pixels_of[number];
    p.counted = true;
  }
  std::size_t changed = 0;
  for (std::size_t number = 0; number < p.pixels_of.size(); ++number) {
    if (p.shown.palette[number] != palette[number]) changed += static_cast<std::size_t>(p.pixels_of[number]);
  }
  return changed > p.shown.rgb.size() / kFlashShare;
}

// Whether the shown picture has the colour numbers of next.
bool NumbersKept(const Presentation& p, const platform::Frame& next) {
  return p.same_numbers && SameSize(p.shown, next) && next.indices.size() == next.rgb.size();
}

// IsFlash for the picture shown and the machine's.
bool Flashes(Presentation& p, const platform::Frame& next, platform::RowSpan rows) {
  return NumbersKept(p, next) ? RecolourFlashes(p, next.palette) : IsFlash(p.shown, next, rows);
}

// A flash at wall waits for its turn (unless it is for a still); whether it does.
bool Hold(Presentation& p, WallMicros wall, bool still) {
  const WallMicros due = NextFlashAt(p, wall);
  if (still || due <= wall) {
    return false;
  }
  p.behind = true;
  p.due_us = due;
  return true;
}

ShownChange Take(Presentation& p, bool blink_on, WallMicros wall, bool still) {
  if (p.flashing == Flashing::kCalm && !still && NumbersKept(p, p.machine.frame)) {
    // New colours only, for a flash that must wait: the machine's picture is
    // not converted just to be held back (a colour cycle makes one a frame).
    std::array<std::uint32_t, 256> palette{};
    if (platform::OnlyColoursChanged(p.machine, palette) && RecolourFlashes(p, palette) && Hold(p, wall, false)) {
      return {};
    }
  }
  const platform::RowSpan changed = platform::UpdateFrame(p.machine, blink_on);
  if (changed.Empty() && !p.behind) {
    return {};
  }
  const platform::Frame& next = p.machine.frame;
  if (!p.machine.drawn.Empty()) p.same_numbers = false;
  // While a flash waits, the shown picture may differ from the machine's anywhere.
  const platform::RowSpan rows = p.behind ? platform::RowSpan{0, next.height} : changed;
  if (p.flashing == Flashing::kCalm && Flashes(p, next, rows)) {
    if (Hold(p, wall, still)) {
      return {};
    }
    p.flash_us = wall;
  }
  // The same colour numbers as shown: only the palette changed, however many frames a flash waited.
  const bool recoloured = p.same_numbers && SameSize(p.shown, next);
  const platform::RowSpan shown_rows = p.behind ? DifferingRows(p.shown, next) : rows;
  p.behind = false;
  if (shown_rows.Empty()) {
    p.same_numbers = true;
    return {};  // the machine came back to the picture shown
  }
  p.counted = p.counted && p.same_numbers;  // the colour numbers shown change
  p.same_numbers = true;
  CopyRows(next, p.shown, shown_rows);
  return ShownChange{shown_rows, recoloured};
}

}  // namespace

ShownChange TakePicture(Presentation& p, bool blink_on, WallMicros wall) { return Take(p, blink_on, wall, false); }

ShownChange TakeStill(Presentation& p, bool blink_on, WallMicros wall) { return Take(p, blink_on, wall, true); }

}  // namespace host
