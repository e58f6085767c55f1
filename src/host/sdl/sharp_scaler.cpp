// One-pass sharp scaling: per-axis tables of source pixel and blend weight, rows scaled once and copied where they repeat.
#include "host/sdl/sharp_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host {
namespace {

// Output pixel o of out shows, after enlarging in by factor and scaling
// linearly (pixel centres aligned) to out: source pixel a, or a blend of a
// and a + 1 with the weight of a + 1.
void Axis(int out, int in, int factor, std::vector<int>& source, std::vector<std::uint16_t>& mix) {
  source.assign(static_cast<std::size_t>(std::max(out, 0)), 0);
  mix.assign(source.size(), 0);
  const int enlarged = in * factor;
  for (int o = 0; o < out; ++o) {
    const double u = (o + 0.5) * enlarged / out - 0.5;
    const double base = std::floor(u);
    int e0 = static_cast<int>(base);
    double f = u - base;
    if (e0 < 0) {
      e0 = 0;
      f = 0.0;
    }
    const int e1 = std::min(e0 + 1, enlarged - 1);
    e0 = std::min(e0, enlarged - 1);
    const int s0 = e0 / factor, s1 = e1 / factor;
    source[static_cast<std::size_t>(o)] = s0;
    mix[static_cast<std::size_t>(o)] = s0 == s1 ? 0 : static_cast<std::uint16_t>(std::lround(f * 256.0));
    if (mix[static_cast<std::size_t>(o)] == 256) {
      source[static_cast<std::size_t>(o)] = s1;
      mix[static_cast<std::size_t>(o)] = 0;
    }
  }
}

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
    const int b = s.row_mix[static_cast<std::size_t>(o)] == 0 ? a : a + 1;
    if (b >= top && a < bottom) {
      rows.first = std::min(rows.first, o);
      rows.last = o + 1;
    }
  }
  return rows.first < rows.last ? rows : OutputRows{};
}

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
    ScaleLine(s, source + static_cast<std::ptrdiff_t>(a) * s.source_w, dest);
    ScaleLine(s, source + static_cast<std::ptrdiff_t>(a + 1) * s.source_w, s.line.data());
    const std::uint32_t weight = s.row_mix[i];
    for (int c = 0; c < w; ++c) {
      dest[c] = Blend(dest[c], s.line[static_cast<std::size_t>(c)], weight);
    }
    previous = nullptr;
  }
}

void SetUpRuns(ScaledRuns& runs, const SharpScaler& s) {
  runs.kinds.clear();
  runs.kind_of_row.assign(static_cast<std::size_t>(std::max(s.picture.h, 0)), 0);
  for (int o = 0; o < s.picture.h; ++o) {
    const auto i = static_cast<std::size_t>(o);
    const int source = s.row_source[i];
    const std::uint16_t mix = s.row_mix[i];
    // Rows of one kind follow one another (or come back after a blended row).
    int found = -1;
    for (int k = static_cast<int>(runs.kinds.size()) - 1; k >= 0 && k >= static_cast<int>(runs.kinds.size()) - 3; --k) {
      const ScaledRuns::Kind& kind = runs.kinds[static_cast<std::size_t>(k)];
      if (kind.source == source && kind.row_mix == mix) found = k;
    }
    if (found < 0) {
      found = static_cast<int>(runs.kinds.size());
      ScaledRuns::Kind kind;
      kind.source = source;
      kind.row_mix = mix;
      runs.kinds.push_back(std::move(kind));
    }
    runs.kind_of_row[i] = found;
  }
}

void ForgetRuns(ScaledRuns& runs, int top, int bottom) {
  for (ScaledRuns::Kind& kind : runs.kinds) {
    const int last = kind.row_mix == 0 ? kind.source : kind.source + 1;
    if (last >= top && kind.source < bottom) {
      kind.made = false;
      kind.runs.clear();
    }
  }
}

namespace {

void MakeRuns(const SharpScaler& s, ScaledRuns::Kind& kind, const std::uint8_t* indices) {
  kind.runs.clear();
  const std::uint8_t* upper = indices + static_cast<std::ptrdiff_t>(kind.source) * s.source_w;
  const std::uint8_t* lower = kind.row_mix == 0 ? upper : upper + s.source_w;
  ScaledRuns::Run run;
  for (int c = 0; c < s.picture.w; ++c) {
    const auto i = static_cast<std::size_t>(c);
    const auto a = static_cast<std::size_t>(s.column_source[i]);
    const std::uint16_t mix = s.column_mix[i];
    const std::size_t b = mix == 0 ? a : a + 1;
    const std::array<std::uint8_t, 4> numbers{upper[a], upper[b], lower[a], lower[b]};
    if (c > 0 && numbers == run.numbers && mix == run.column_mix) {
      ++run.count;
      continue;
    }
    if (c > 0) kind.runs.push_back(run);
    run = ScaledRuns::Run{static_cast<std::uint16_t>(c), 1, numbers, mix, 0};
  }
  if (s.picture.w > 0) kind.runs.push_back(run);
  kind.made = true;
}

// count pixels of one colour. The picture is written for the display to
// read, not to be read back here: where the processor can, the writes go
// past its caches, which halves what a full-screen recolouring costs.
void Fill(std::uint32_t* out, int count, std::uint32_t colour) {
#if defined(__SSE2__)
  while (count > 0 && (reinterpret_cast<std::uintptr_t>(out) & 15) != 0) {
    *out++ = colour;
    --count;
  }
  const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
  for (; count >= 4; count -= 4, out += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(out), four);
#endif
  std::fill_n(out, count, colour);
}

// The colour ScaleRows gives a run: the same blends in the same order.
std::uint32_t RunColour(const ScaledRuns::Run& run, std::uint16_t row_mix, const std::array<std::uint32_t, 256>& p) {
  const auto across = [&run, &p](std::uint8_t left, std::uint8_t right) {
    return run.column_mix == 0 ? p[left] : Blend(p[left], p[right], run.column_mix);
  };
  const std::uint32_t upper = across(run.numbers[0], run.numbers[1]);
  return row_mix == 0 ? upper : Blend(upper, across(run.numbers[2], run.numbers[3]), row_mix);
}

}  // namespace

void Recolour(const SharpScaler& s, ScaledRuns& runs, const std::uint8_t* indices,
              const std::array<std::uint32_t, 256>& palette, std::uint32_t* out, int pitch) {
  for (ScaledRuns::Kind& kind : runs.kinds) kind.used = false;
  for (int o = 0; o < s.picture.h; ++o) {
    ScaledRuns::Kind& kind = runs.kinds[static_cast<std::size_t>(runs.kind_of_row[static_cast<std::size_t>(o)])];
    if (!kind.used) {
      // A kind made now was written by ScaleRows with some palette or other: every run is written.
      const bool fresh = !kind.made;
      if (fresh) MakeRuns(s, kind, indices);
      // Listed once for the kind's rows, which then pass over the runs that kept their colour.
      kind.changed.clear();
      for (std::size_t r = 0; r < kind.runs.size(); ++r) {
        ScaledRuns::Run& run = kind.runs[r];
        const std::uint32_t colour = RunColour(run, kind.row_mix, palette);
        if (fresh || colour != run.colour) kind.changed.push_back(static_cast<std::uint16_t>(r));
        run.colour = colour;
      }
      kind.used = true;
    }
    std::uint32_t* row = out + static_cast<std::ptrdiff_t>(o) * pitch;
    for (const std::uint16_t r : kind.changed) {
      const ScaledRuns::Run& run = kind.runs[r];
      Fill(row + run.first, run.count, run.colour);
    }
  }
#if defined(__SSE2__)
  _mm_sfence();  // the writes past the caches are done before the display reads them
#endif
}

}  // namespace host
