// Sharp scaling in one pass against the two steps it stands for: enlarging by whole factors, then a smooth scale.
#include "host/sdl/sharp_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

using host::Rect;

// Each pixel a block of px x py, then bilinear with pixel centres aligned and the edges clamped.
std::uint32_t TwoSteps(const std::vector<std::uint32_t>& src, int w, int h, int px, int py, const Rect& pic, int ox,
                       int oy) {
  // The enlarged picture is never built; only its size is needed. Sampling it divides by the
  // factors instead: with px = 3, enlarged columns 3 to 5 all read source column 1.
  const int ew = w * px, eh = h * py;
  const auto sample = [&](int ex, int ey) {
    // The blend below asks for x0 + 1 and y0 + 1, which lie one past the edge at the last column
    // and row.
    ex = std::clamp(ex, 0, ew - 1);
    ey = std::clamp(ey, 0, eh - 1);
    return src[static_cast<std::size_t>((ey / py) * w + ex / px)];
  };
  // Maps the centre of an output pixel into the enlarged picture. From 7 to 23 columns the factor
  // is 3 and ew 21, so column 0 gives 0.5 * 21 / 23 - 0.5 = -0.04. Without the max, fx would be
  // negative and the weights would leave 0 to 1.
  const double u = std::max(0.0, (ox + 0.5) * ew / pic.w - 0.5), v = std::max(0.0, (oy + 0.5) * eh / pic.h - 0.5);
  const int x0 = static_cast<int>(u), y0 = static_cast<int>(v);
  const double fx = u - x0, fy = v - y0;
  std::uint32_t out = 0;
  // Each colour byte is blended by itself, so that none carries into the next; the top byte stays
  // 0.
  for (int shift : {0, 8, 16}) {
    const auto c = [&](int ex, int ey) { return static_cast<double>((sample(ex, ey) >> shift) & 0xFF); };
    const double top = c(x0, y0) * (1 - fx) + c(x0 + 1, y0) * fx;
    const double bottom = c(x0, y0 + 1) * (1 - fx) + c(x0 + 1, y0 + 1) * fx;
    out |= static_cast<std::uint32_t>(std::lround(top * (1 - fy) + bottom * fy)) << shift;
  }
  return out;
}

struct ScaleCase {
  int w, h, out_w, out_h;
};
std::string CaseName(const ScaleCase& c) {
  return std::to_string(c.w) + "x" + std::to_string(c.h) + "To" + std::to_string(c.out_w) + "x" +
         std::to_string(c.out_h);
}

class SharpScalerTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(SharpScalerTest, MatchesEnlargingThenScalingSmoothly) {
  const ScaleCase c = GetParam();
  // A fixed seed gives the same pixels in every run, so a failure can be repeated.
  std::mt19937 random(5);
  std::vector<std::uint32_t> src(static_cast<std::size_t>(c.w * c.h));
  for (auto& p : src) p = random() & 0xFFFFFF;
  const Rect pic{3, 2, c.out_w, c.out_h};
  host::SharpScaler scaler;
  host::SetUpScaler(scaler, c.w, c.h, pic);
  // The pitch counts pixels, not bytes, and is wider than the picture, so a scaler that took the
  // picture's width for it would write to the wrong places.
  const int pitch = pic.x + c.out_w + 5;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(pitch * (pic.y + c.out_h + 2)), 0xDEAD);
  const host::OutputRows all = host::RowsReached(scaler, 0, c.h);
  // The range is half open: first is the first row reached, last the one after the end.
  EXPECT_EQ(all.first, 0);
  EXPECT_EQ(all.last, c.out_h);
  host::ScaleRows(scaler, src.data(), out.data() + pic.y * pitch + pic.x, pitch, all);
  const host::Prescale pre = host::SharpPrescale(pic, c.w, c.h);
  for (int y = 0; y < c.out_h; ++y) {
    for (int x = 0; x < c.out_w; ++x) {
      const std::uint32_t got = out[static_cast<std::size_t>((pic.y + y) * pitch + pic.x + x)];
      const std::uint32_t want = TwoSteps(src, c.w, c.h, pre.x, pre.y, pic, x, y);
      for (int shift : {0, 8, 16}) {
        // Each colour may be off by 2 of 255, which leaves room for rounding that differs from the
        // floating-point sum.
        ASSERT_LE(std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)), 2)
            << "at " << x << "," << y;
      }
    }
  }
  // Nothing outside the picture was written.
  EXPECT_EQ(out[0], 0xDEADu);
  EXPECT_EQ(out[static_cast<std::size_t>((pic.y + c.out_h) * pitch)], 0xDEADu);
}

// A changed source row reaches only the output rows that show it (blended neighbours included).
TEST_P(SharpScalerTest, AChangedRowReachesOnlyTheRowsThatShowIt) {
  const ScaleCase c = GetParam();
  host::SharpScaler scaler;
  host::SetUpScaler(scaler, c.w, c.h, Rect{0, 0, c.out_w, c.out_h});
  std::vector<std::uint32_t> a(static_cast<std::size_t>(c.w * c.h), 0x102030),
      out_a(static_cast<std::size_t>(c.out_w * c.out_h));
  host::ScaleRows(scaler, a.data(), out_a.data(), c.out_w, host::RowsReached(scaler, 0, c.h));
  for (int row = 0; row < c.h; ++row) {
    // One row changes strongly in all three colours, so that even a small share in a blend alters
    // the output.
    std::vector<std::uint32_t> b = a;
    for (int x = 0; x < c.w; ++x) b[static_cast<std::size_t>(row * c.w + x)] = 0xF0E0D0;
    std::vector<std::uint32_t> out_b(out_a.size());
    host::ScaleRows(scaler, b.data(), out_b.data(), c.out_w, host::RowsReached(scaler, 0, c.h));
    const host::OutputRows reached = host::RowsReached(scaler, row, row + 1);
    for (int y = 0; y < c.out_h; ++y) {
      const bool differs =
          !std::equal(out_a.begin() + y * c.out_w, out_a.begin() + (y + 1) * c.out_w, out_b.begin() + y * c.out_w);
      // The range may be wider than the rows that differ, never narrower. A source row may also
      // show nowhere: from 7 rows to 3, TwoSteps samples rows 0.67, 3 and 5.33, so row 2 is not
      // used.
      if (differs) {
        EXPECT_TRUE(y >= reached.first && y < reached.last) << "source row " << row << " shows in output row " << y;
      }
    }
  }
}

// A palette change recoloured through the runs gives what scaling the recoloured picture gives,
// also after rows were drawn anew in between, and leaves alone what did not change colour.
TEST_P(SharpScalerTest, RecolouringTheRunsIsScalingTheNewColours) {
  const ScaleCase c = GetParam();
  std::mt19937 random(9);
  const auto size = static_cast<std::size_t>(c.w * c.h);
  std::vector<std::uint8_t> indices(size);
  for (auto& n : indices)
    n = static_cast<std::uint8_t>(random() % 3 == 0 ? random() % 4 : 0);  // runs and single pixels
  // Only entries 0 to 3 are used by the indices and ever repainted.
  std::array<std::uint32_t, 256> palette{};
  const auto repaint = [&] {
    for (int i = 0; i < 4; ++i) palette[static_cast<std::size_t>(i)] = random() & 0xFFFFFF;
  };
  const auto rgb = [&] {
    std::vector<std::uint32_t> out(size);
    for (std::size_t i = 0; i < size; ++i) out[i] = palette[indices[i]];
    return out;
  };
  const Rect pic{1, 1, c.out_w, c.out_h};
  host::SharpScaler scaler;
  host::SetUpScaler(scaler, c.w, c.h, pic);
  host::ScaledRuns runs;
  host::SetUpRuns(runs, scaler);
  const int pitch = pic.x + c.out_w + 1;
  std::vector<std::uint32_t> window(static_cast<std::size_t>(pitch * (pic.y + c.out_h + 1)), 0xDEAD);
  std::uint32_t* out = window.data() + pic.y * pitch + pic.x;
  repaint();
  // Recolour works on a picture already drawn in the old colours, so the window is drawn in full
  // once before the first palette change.
  host::ScaleRows(scaler, rgb().data(), out, pitch, host::RowsReached(scaler, 0, c.h));
  for (int step = 0; step < 6; ++step) {
    if (step == 3) {
      // A row drawn anew between two palette changes.
      const int row = c.h / 2;
      for (int x = 0; x < c.w; ++x) indices[static_cast<std::size_t>(row * c.w + x)] = static_cast<std::uint8_t>(x % 4);
      host::ScaleRows(scaler, rgb().data(), out, pitch, host::RowsReached(scaler, row, row + 1));
      // The row's indices have changed, so runs found for the old ones no longer fit; the same
      // rows are forgotten before the next Recolour.
      host::ForgetRuns(runs, row, row + 1);
    }
    const std::uint32_t kept = palette[1];
    repaint();
    // At steps 1, 3 and 5 entry 1 keeps its colour, which puts unchanged pixels among the changed
    // ones.
    if (step % 2 == 1) palette[1] = kept;  // some colours stay
    host::Recolour(scaler, runs, indices.data(), palette, out, pitch);
    std::vector<std::uint32_t> want(window.size(), 0xDEAD);
    host::ScaleRows(scaler, rgb().data(), want.data() + pic.y * pitch + pic.x, pitch,
                    host::RowsReached(scaler, 0, c.h));
    // Exact here, without the tolerance of 2, and over the whole window, so a write into the
    // 0xDEAD border fails too.
    ASSERT_TRUE(window == want) << "step " << step;
  }
}

// Covers whole factors, fractions, the same size, shrinking, and factors far apart: 6x6 to 100x13
// enlarges by 16 across and 2 down.
INSTANTIATE_TEST_SUITE_P(Sizes, SharpScalerTest,
                         ::testing::Values(ScaleCase{7, 5, 14, 10}, ScaleCase{7, 5, 23, 17}, ScaleCase{10, 6, 37, 29},
                                           ScaleCase{8, 4, 8, 4}, ScaleCase{9, 7, 5, 3}, ScaleCase{6, 6, 100, 13}),
                         test_support::CaseNames());

}  // namespace
