// Picture to card icon: turned, framed, area-averaged in linear light, matched in OKLab, dithered.
#include "host/common/picture_icon.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace host::picture {

// Makes a decoded picture into a 32x32 icon of 16 fixed colours. Convert runs the steps in order:
// Reduce averages the picture into 32x32 linear colours, Match gives each a colour number, and
// IconOf packs the numbers into the record and measures the symmetry; PixelsOf undoes the packing.
// A colour's place in this table is its number throughout, so the order is part of the stored
// format. The gamma table and the palette's linear and OKLab forms are built from it on first use
// and only read afterwards.
const std::array<std::uint32_t, 16> kIconColours{
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0x555555,
    0xAAAAAA, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};

namespace {

float ToLinear(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }

// The inverse of ToLinear. The clamp comes first because pow of a negative number with a
// fractional exponent is not a number.
float ToGamma(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

// One entry for each 8-bit level, so that averaging a large picture needs a lookup and not a pow
// per channel. The initialisation of a local static runs once, even with several threads.
const std::array<float, 256>& LinearTable() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) {
      t[static_cast<std::size_t>(i)] = ToLinear(static_cast<float>(i) / 255.0f);
    }
    return t;
  }();
  return table;
}

struct Lab {
  float l = 0, a = 0, b = 0;
};

// Mixes the channels into three cone-like responses, takes cube roots and mixes again into
// lightness and two colour axes. Each row of the first mix sums to 1, so white gives l about 1
// with a and b about 0.
Lab OkLab(const Linear& c) {
  const float l = std::cbrt(0.4122214708f * c.r + 0.5363325363f * c.g + 0.0514459929f * c.b);
  const float m = std::cbrt(0.2119034982f * c.r + 0.6806995451f * c.g + 0.1073969566f * c.b);
  const float s = std::cbrt(0.0883024619f * c.r + 0.2817188376f * c.g + 0.6299787005f * c.b);
  return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
          1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
          0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

// Left squared: the order of distances is the same without the root, which is all Nearest needs.
// Difference takes the root.
float LabDistance2(const Lab& x, const Lab& y) {
  const float dl = x.l - y.l, da = x.a - y.a, db = x.b - y.b;
  return dl * dl + da * da + db * db;
}

struct Palette {
  std::array<Linear, 16> linear;
  std::array<Lab, 16> lab;
};

// The linear form is for averaging and error diffusion, the OKLab form for matching; both are
// indexed by colour number.
const Palette& IconPalette() {
  static const Palette palette = [] {
    Palette p;
    const auto& table = LinearTable();
    for (std::size_t i = 0; i < 16; ++i) {
      const std::uint32_t rgb = kIconColours[i];
      p.linear[i] = {table[(rgb >> 16) & 0xFF], table[(rgb >> 8) & 0xFF], table[rgb & 0xFF]};
      p.lab[i] = OkLab(p.linear[i]);
    }
    return p;
  }();
  return palette;
}

int Nearest(const Linear& c) {
  const Palette& p = IconPalette();
  // Negative channels are raised to 0 before the conversion; values above 1 are left alone.
  const Lab lab = OkLab({std::max(c.r, 0.0f), std::max(c.g, 0.0f), std::max(c.b, 0.0f)});
  int best = 0;
  float best_d = LabDistance2(lab, p.lab[0]);
  for (int i = 1; i < 16; ++i) {
    const float d = LabDistance2(lab, p.lab[static_cast<std::size_t>(i)]);
    // The strict comparison gives a tie to the lower colour number.
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  return best;
}

// Where a point of the picture as shown lies in the picture as stored
// (continuous coordinates), for each EXIF orientation.
void StoredPoint(int orientation, double w, double h, double x, double y, double& sx, double& sy) {
  // w and h are the stored sizes. From 5 on the axes change places, so x runs up to h. With
  // orientation 6 and a stored 4 x 3 picture, the shown corner (0, 0) lies at stored (0, 3), the
  // bottom left.
  switch (orientation) {
    case 2: sx = w - x, sy = y; break;
    case 3: sx = w - x, sy = h - y; break;
    case 4: sx = x, sy = h - y; break;
    case 5: sx = y, sy = x; break;
    case 6: sx = y, sy = h - x; break;
    case 7: sx = w - y, sy = h - x; break;
    case 8: sx = w - y, sy = x; break;
    default: sx = x, sy = y; break;
  }
}

// How much of [lo, hi) pixel i covers.
double Overlap(double lo, double hi, int i) { return std::max(0.0, std::min(hi, i + 1.0) - std::max(lo, double(i))); }

}  // namespace

// The mask keeps the index inside the palette for any int: 16 gives colour 0.
Linear LinearOf(int colour) { return IconPalette().linear[static_cast<std::size_t>(colour & 15)]; }

float Difference(const Linear& a, const Linear& b) { return std::sqrt(LabDistance2(OkLab(a), OkLab(b))); }

std::array<Linear, kIconPixels> Reduce(const Rgba& picture, const Settings& settings) {
  const Linear bg = LinearOf(settings.background);
  std::array<Linear, kIconPixels> out;
  out.fill(bg);
  const int w = picture.width, h = picture.height;
  // The loops below index pixels by w and h alone, so a buffer too short for them must stop here,
  // with the icon all background.
  if (w <= 0 || h <= 0 || picture.pixels.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {
    return out;
  }
  const int orientation = picture.orientation >= 1 && picture.orientation <= 8 ? picture.orientation : 1;
  // Orientations 5 to 8 swap the axes, so the shown width is the stored height.
  const bool sideways = orientation >= 5;
  const double shown_w = sideways ? h : w, shown_h = sideways ? w : h;
  // The square of the shown picture that becomes the icon: inside it (centre) or around it (fit).
  const double side = settings.framing == Framing::kFit ? std::max(shown_w, shown_h) : std::min(shown_w, shown_h);
  // For 640 x 480, centre gives side 480, left 80 and cells of 15 pixels. Fit gives side 640, top
  // -80 and cells of 20, so four rows of cells above and four below lie outside the picture.
  const double left = (shown_w - side) / 2, top = (shown_h - side) / 2;
  const double cell = side / kIconSide;
  const auto& table = LinearTable();
  for (int cy = 0; cy < kIconSide; ++cy) {
    for (int cx = 0; cx < kIconSide; ++cx) {
      // The cell, clipped to the shown picture, in stored coordinates.
      const double x0 = std::clamp(left + cx * cell, 0.0, shown_w),
                   x1 = std::clamp(left + (cx + 1) * cell, 0.0, shown_w);
      // A cell wholly outside the picture collapses to no height or width here; it then gathers no
      // alpha and comes out as pure background.
      const double y0 = std::clamp(top + cy * cell, 0.0, shown_h), y1 = std::clamp(top + (cy + 1) * cell, 0.0, shown_h);
      double ax, ay, bx, by;
      StoredPoint(orientation, w, h, x0, y0, ax, ay);
      StoredPoint(orientation, w, h, x1, y1, bx, by);
      // Turning or mirroring can swap which corner comes first, so the bounds are sorted again.
      const double sx0 = std::min(ax, bx), sx1 = std::max(ax, bx), sy0 = std::min(ay, by), sy1 = std::max(ay, by);
      double r = 0, g = 0, b = 0, alpha = 0;
      if (sx1 > sx0 && sy1 > sy0) {
        // Rounded outwards to take in the pixels partly covered; Overlap gives those their
        // fraction. A cell smaller than a pixel works the same way, so small pictures are
        // enlarged.
        const int ix0 = static_cast<int>(std::floor(sx0)), ix1 = std::min(w, static_cast<int>(std::ceil(sx1)));
        const int iy0 = static_cast<int>(std::floor(sy0)), iy1 = std::min(h, static_cast<int>(std::ceil(sy1)));
        for (int y = std::max(0, iy0); y < iy1; ++y) {
          const double wy = Overlap(sy0, sy1, y);
          const std::uint8_t* row = &picture.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w)) * 4];
          double rr = 0, rg = 0, rb = 0, ra = 0;
          for (int x = std::max(0, ix0); x < ix1; ++x) {
            const double wx = Overlap(sx0, sx1, x);
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
            // Colour is weighted by alpha as well as by coverage, so the hidden colour of a
            // transparent pixel does not tint the cell.
            const double a = wx * p[3] / 255.0;
            rr += a * table[p[0]];
            rg += a * table[p[1]];
            rb += a * table[p[2]];
            ra += a;
          }
          r += wy * rr, g += wy * rg, b += wy * rb, alpha += wy * ra;
        }
      }
      // Per unit of the cell's area: what the picture covers, the rest shows the background.
      const double area = cell * cell;
      // Divided by the whole cell, not its clipped part, so the missing area counts as background.
      // In a cell of 15 x 15 = 225 with alpha 112.5, rest is 0.5. The lower bound absorbs rounding
      // that takes alpha slightly above the area.
      const double rest = std::max(0.0, 1.0 - alpha / area);
      out[static_cast<std::size_t>(cy * kIconSide + cx)] = {static_cast<float>(r / area + rest * bg.r),
                                                            static_cast<float>(g / area + rest * bg.g),
                                                            static_cast<float>(b / area + rest * bg.b)};
    }
  }
  return out;
}

std::array<std::uint8_t, kIconPixels> Match(const std::array<Linear, kIconPixels>& reduced, Dither dither) {
  std::array<std::uint8_t, kIconPixels> out{};
  if (dither == Dither::kDiffuse) {
    // Floyd-Steinberg in linear light, rows walked in turn left and right so
    // that the error does not drift to one side. At 32x32 the full error makes
    // grain on smooth skin and sky: three quarters of it are passed on.
    constexpr float kCarried = 0.75f;
    // A working copy, because each pixel must include the error of its neighbours before it is
    // matched.
    std::array<Linear, kIconPixels> work = reduced;
    // Error that would leave the icon at the sides or the bottom is dropped. No test for y below 0
    // is needed, as the calls pass the current row or the next.
    const auto add = [&work](int x, int y, const Linear& e, float f) {
      if (x < 0 || x >= kIconSide || y >= kIconSide) {
        return;
      }
      Linear& c = work[static_cast<std::size_t>(y * kIconSide + x)];
      c.r += e.r * f, c.g += e.g * f, c.b += e.b * f;
    };
    for (int y = 0; y < kIconSide; ++y) {
      const bool right_to_left = (y & 1) != 0;
      for (int i = 0; i < kIconSide; ++i) {
        const int x = right_to_left ? kIconSide - 1 - i : i;
        const int step = right_to_left ? -1 : 1;
        Linear& c = work[static_cast<std::size_t>(y * kIconSide + x)];
        // Written back through the reference, so the error below is measured from the clamped
        // colour and cannot build up without limit where the palette has no close match.
        c = {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f)};
        const int colour = Nearest(c);
        out[static_cast<std::size_t>(y * kIconSide + x)] = static_cast<std::uint8_t>(colour);
        const Linear chosen = LinearOf(colour);
        // A linear grey of 0.5 matches light grey, 0.402: the error 0.098 becomes about 0.073, of
        // which 7/16, or 0.032, goes to the next pixel.
        const Linear e{(c.r - chosen.r) * kCarried, (c.g - chosen.g) * kCarried, (c.b - chosen.b) * kCarried};
        // The weights add up to 16/16. Using step mirrors them on rows walked leftwards, so error
        // goes only to pixels not yet matched.
        add(x + step, y, e, 7.0f / 16);
        add(x - step, y + 1, e, 3.0f / 16);
        add(x, y + 1, e, 5.0f / 16);
        add(x + step, y + 1, e, 1.0f / 16);
      }
    }
    return out;
  }
  // clang-format off
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // clang-format on
  for (int y = 0; y < kIconSide; ++y) {
    for (int x = 0; x < kIconSide; ++x) {
      Linear c = reduced[static_cast<std::size_t>(y * kIconSide + x)];
      // With kNone the colour goes to Nearest unchanged.
      if (dither == Dither::kOrdered) {
        // The threshold in the gamma-encoded scale, one step of it the palette's spacing (a third).
        const float t = (static_cast<float>(kBayer[y & 3][x & 3]) + 0.5f) / 16.0f - 0.5f;
        // t runs from -0.469 to 0.469 and averages 0 over the 4x4 tile, so a channel moves by at
        // most about 0.156 and the overall brightness is not pushed one way.
        const auto shift = [t](float v) { return ToLinear(std::clamp(ToGamma(v) + t / 3.0f, 0.0f, 1.0f)); };
        c = {shift(c.r), shift(c.g), shift(c.b)};
      }
      out[static_cast<std::size_t>(y * kIconSide + x)] = static_cast<std::uint8_t>(Nearest(c));
    }
  }
  return out;
}

Icon IconOf(const std::array<std::uint8_t, kIconPixels>& pixels) {
  Icon icon;
  icon.pixels = pixels;
  // Stored bottom row first, the left pixel in the high nibble.
  for (int r = 0; r < kIconSide; ++r) {
    // Record row 0 is picture row 31, so record byte 0 holds pixels 992 and 993; colours 15 and 4
    // there pack to 0xF4.
    const int y = kIconSide - 1 - r;
    for (int b = 0; b < kIconSide / 2; ++b) {
      const std::size_t at = static_cast<std::size_t>(y * kIconSide + 2 * b);
      icon.record[static_cast<std::size_t>(r * 16 + b)] =
          static_cast<std::uint8_t>(((pixels[at] & 15) << 4) | (pixels[at + 1] & 15));
    }
  }
  std::array<int, 3> differ{};
  for (int y = 0; y < kIconSide; ++y) {
    for (int x = 0; x < kIconSide; ++x) {
      const auto at = [&pixels](int px, int py) { return pixels[static_cast<std::size_t>(py * kIconSide + px)]; };
      const int v = at(x, y);
      // Compared over the whole icon, so each differing pair counts twice, once from either end,
      // and the share is of all 1024 pixels.
      differ[0] += v != at(x, kIconSide - 1 - y);
      differ[1] += v != at(kIconSide - 1 - x, y);
      differ[2] += v != at(kIconSide - 1 - x, kIconSide - 1 - y);
    }
  }
  for (std::size_t i = 0; i < 3; ++i) {
    icon.turned_differences[i] = static_cast<double>(differ[i]) / kIconPixels;
    // One close match among the three is enough: 102 differing pixels are a share of 0.0996 and
    // count, 104 are 0.1016 and do not. An icon of one colour has 0 and counts too.
    icon.nearly_symmetric = icon.nearly_symmetric || icon.turned_differences[i] < kNearlySymmetricShare;
  }
  return icon;
}

// Must mirror the packing in IconOf, rows and nibbles alike. Numbers 0 to 15 come back unchanged;
// higher bits were masked off when packing.
std::array<std::uint8_t, kIconPixels> PixelsOf(const std::array<std::uint8_t, kRecordBytes>& record) {
  std::array<std::uint8_t, kIconPixels> pixels{};
  for (int r = 0; r < kIconSide; ++r) {
    const int y = kIconSide - 1 - r;
    for (int b = 0; b < kIconSide / 2; ++b) {
      const std::uint8_t v = record[static_cast<std::size_t>(r * 16 + b)];
      pixels[static_cast<std::size_t>(y * kIconSide + 2 * b)] = static_cast<std::uint8_t>(v >> 4);
      pixels[static_cast<std::size_t>(y * kIconSide + 2 * b + 1)] = static_cast<std::uint8_t>(v & 15);
    }
  }
  return pixels;
}

// Framing and background matter only to Reduce, dither only to Match. With kNone or kDiffuse, a
// picture without pixels gives an icon wholly in the background colour, since that colour matches
// itself with no error to pass on.
Icon Convert(const Rgba& picture, const Settings& settings) {
  return IconOf(Match(Reduce(picture, settings), settings.dither));
}

}  // namespace host::picture
