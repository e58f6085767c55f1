// The picture's rectangle in the window, the whole-factor pre-scale and the pointer's mapping to the driver.
#include "host/common/screen_fit.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

constexpr int kDriverWidth = 640;

// Rounds down where C++ division rounds toward zero: -1 / 2 gives -1 here, not 0.
int FloorDiv(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) {
    --q;
  }
  return static_cast<int>(q);
}

}  // namespace

Size WindowSize(int scale, bool square_pixels, int usable_w, int usable_h) {
  const int base_w = 640;
  const int base_h = square_pixels ? 400 : 480;
  if (scale <= 0) {
    scale = 1;
    // For a usable 1920 x 1080 at 4:3, scale 2 needs 960 + 48 rows and fits, scale 3 needs 1440 +
    // 48 and does not, so 2 is kept.
    while (base_w * (scale + 1) <= usable_w && base_h * (scale + 1) + kTitleBarRoom <= usable_h) {
      ++scale;
    }
  }
  return Size{base_w * scale, base_h * scale};
}

Rect FitPicture(int out_w, int out_h, int width, int height, bool square_pixels) {
  const long long aw = square_pixels ? width : 4;
  const long long ah = square_pixels ? height : 3;
  if (out_w <= 0 || out_h <= 0 || aw <= 0 || ah <= 0) {
    return Rect{};
  }
  long long w = out_w;
  // Full width is tried first. In 1920 x 1080 at 4:3 that asks for 1440 rows, so the height
  // becomes 1080, the width 1440, and x is 240.
  long long h = w * ah / aw;
  if (h > out_h) {
    h = out_h;
    w = h * aw / ah;
  }
  return Rect{static_cast<int>((out_w - w) / 2), static_cast<int>((out_h - h) / 2), static_cast<int>(w),
              static_cast<int>(h)};
}

Prescale SharpPrescale(const Rect& picture, int width, int height) {
  if (width <= 0 || height <= 0) {
    return Prescale{};
  }
  // Division drops the fraction, so the blocks never exceed the rectangle unless it is smaller
  // than the source, where the factor stays 1.
  return Prescale{std::max(1, picture.w / width), std::max(1, picture.h / height)};
}

Point ToDriver(const Rect& picture, int px, int py, int driver_h) {
  if (picture.w <= 0 || picture.h <= 0) {
    return Point{};
  }
  // Flooring keeps the pixel just left of the picture at -1 instead of merging it into column 0.
  return Point{FloorDiv(static_cast<long long>(px - picture.x) * kDriverWidth, picture.w),
               FloorDiv(static_cast<long long>(py - picture.y) * driver_h, picture.h)};
}

Point FromDriver(const Rect& picture, int dx, int dy, int driver_h) {
  if (driver_h <= 0) {
    return Point{picture.x, picture.y};
  }
  // The half step aims at the position's middle: with x 240 and width 1440, dx 0 gives 241.125, so
  // pixel 241, which ToDriver maps back to 0.
  const double x = picture.x + (dx + 0.5) * picture.w / kDriverWidth;
  const double y = picture.y + (dy + 0.5) * picture.h / driver_h;
  return Point{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
}

}  // namespace host
