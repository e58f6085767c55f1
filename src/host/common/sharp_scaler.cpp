// One-pass sharp scaling: per-axis tables of source pixel and blend weight, rows scaled once and copied where they repeat.
#include "host/common/sharp_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace host {
namespace {

// Output pixel o of out shows, after enlarging in by factor and scaling
// linearly (pixel centres aligned) to out: source pixel a, or a blend of a
// and a + 1 with the weight of a + 1.
void Axis(int out, int in, int factor, std::vector<int>& source, std::vector<std::uint16_t>& mix) {
  // A width or height of zero or less leaves both tables empty, and the loop below then never
  // divides by out.
  source.assign(static_cast<std::size_t>(std::max(out, 0)), 0);
  mix.assign(source.size(), 0);
  const int enlarged = in * factor;
  for (int o = 0; o < out; ++o) {
    // With in 2, factor 2 and out 5, output pixel 1 gives u = 0.7, between enlarged pixels 0 and
    // 1, both of source 0, so no blend. Pixel 2 gives u = 1.5, between 1 and 2, which is source 0
    // mixed half with source 1 (weight 128).
    const double u = (o + 0.5) * enlarged / out - 0.5;
    const double base = std::floor(u);
    int e0 = static_cast<int>(base);
    double f = u - base;
    // Aligning centres puts the first pixels of an enlargement before pixel 0 (u = -0.1 in that
    // example); they take the edge colour.
    if (e0 < 0) {
      e0 = 0;
      f = 0.0;
    }
    const int e1 = std::min(e0 + 1, enlarged - 1);
    // With both ends held to the last enlarged pixel, s0 equals s1 at the far edge. So a weight
    // other than 0 guarantees that source a + 1 exists, which ScaleLine and ScaleRows rely on.
    e0 = std::min(e0, enlarged - 1);
    const int s0 = e0 / factor, s1 = e1 / factor;
    source[static_cast<std::size_t>(o)] = s0;
    mix[static_cast<std::size_t>(o)] = s0 == s1 ? 0 : static_cast<std::uint16_t>(std::lround(f * 256.0));
    // Rounding can reach 256 (f = 0.999), which is the next pixel alone. Stored as that pixel with
    // weight 0, it takes the plain copy path.
    if (mix[static_cast<std::size_t>(o)] == 256) {
      source[static_cast<std::size_t>(o)] = s1;
      mix[static_cast<std::size_t>(o)] = 0;
    }
  }
}

// Red and blue share one multiplication: the weights add up to 256, so 0xFF00FF grows to
// 0xFF00FF00 at most and still fits 32 bits. The top byte of the inputs is dropped.
inline std::uint32_t Blend(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const std::uint32_t v = 256 - w;
  const std::uint32_t rb = (((a & 0xFF00FF) * v + (b & 0xFF00FF) * w) >> 8) & 0xFF00FF;
  const std::uint32_t g = (((a & 0x00FF00) * v + (b & 0x00FF00) * w) >> 8) & 0x00FF00;
  return rb | g;
}

void ScaleLine(const SharpScaler& s, const std::uint32_t* in, std::uint32_t* out) {
  const int w = s.picture.w;
  for (int c = 0; c < w; ++c) {
    const auto i = static_cast<std::size_t>(c);
    const auto a = static_cast<std::size_t>(s.column_source[i]);
    out[c] = s.column_mix[i] == 0 ? in[a] : Blend(in[a], in[a + 1], s.column_mix[i]);
  }
}

}  // namespace

// Must run again whenever the source size or the rectangle changes, since the other functions
// index these tables unchecked. source_w also serves as the distance between source rows.
void SetUpScaler(SharpScaler& s, int width, int height, const Rect& picture) {
  s.source_w = width;
  s.source_h = height;
  s.picture = picture;
  const Prescale pre = SharpPrescale(picture, width, height);
  Axis(picture.w, width, pre.x, s.column_source, s.column_mix);
  Axis(picture.h, height, pre.y, s.row_source, s.row_mix);
  s.line.assign(static_cast<std::size_t>(std::max(picture.w, 0)), 0);
}

OutputRows RowsReached(const SharpScaler& s, int top, int bottom) {
  OutputRows rows{s.picture.h, 0};
  for (int o = 0; o < s.picture.h; ++o) {
    const int a = s.row_source[static_cast<std::size_t>(o)];
    // A blended row reads a and a + 1, so a change in either one reaches it.
    const int b = s.row_mix[static_cast<std::size_t>(o)] == 0 ? a : a + 1;
    if (b >= top && a < bottom) {
      rows.first = std::min(rows.first, o);
      rows.last = o + 1;
    }
  }
  return rows.first < rows.last ? rows : OutputRows{};
}

// The rows must lie within the picture's height; out stays at the picture's top even when
// rows.first is greater than 0.
void ScaleRows(SharpScaler& s, const std::uint32_t* source, std::uint32_t* out, int pitch, OutputRows rows) {
  const int w = s.picture.w;
  const std::uint32_t* previous = nullptr;  // the last output row made from one source row alone
  int previous_source = -1;
  for (int o = rows.first; o < rows.last; ++o) {
    const auto i = static_cast<std::size_t>(o);
    const int a = s.row_source[i];
    std::uint32_t* dest = out + static_cast<std::ptrdiff_t>(o) * pitch;
    if (s.row_mix[i] == 0) {
      if (previous != nullptr && previous_source == a) {
        std::memcpy(dest, previous, static_cast<std::size_t>(w) * sizeof(std::uint32_t));
      } else {
        ScaleLine(s, source + static_cast<std::ptrdiff_t>(a) * s.source_w, dest);
      }
      previous = dest;
      previous_source = a;
      continue;
    }
    // The two source rows are scaled across first, one into dest and one into the scratch line,
    // then mixed down the column in place.
    ScaleLine(s, source + static_cast<std::ptrdiff_t>(a) * s.source_w, dest);
    ScaleLine(s, source + static_cast<std::ptrdiff_t>(a + 1) * s.source_w, s.line.data());
    const std::uint32_t weight = s.row_mix[i];
    for (int c = 0; c < w; ++c) {
      dest[c] = Blend(dest[c], s.line[static_cast<std::size_t>(c)], weight);
    }
    previous = nullptr;
  }
}

}  // namespace host
