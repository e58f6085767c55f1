// Tests of the picture's place in the window, the sharp pre-scale and the pointer's driver coordinates.
#include "host/common/screen_fit.h"

#include <gtest/gtest.h>

#include <string>

#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

using host::FitPicture;
using host::Rect;

struct FitCase {
  const char* name;
  int out_w, out_h, width, height;
  bool square;
  Rect expected;
};

const FitCase kFitCases[] = {
    {"Ega4to3", 640, 480, 640, 350, false, {0, 0, 640, 480}},
    {"Cga4to3", 1280, 960, 320, 200, false, {0, 0, 1280, 960}},
    {"TextWide", 1920, 1080, 640, 400, false, {240, 0, 1440, 1080}},
    {"TallWindow", 800, 1000, 640, 350, false, {0, 200, 800, 600}},
    {"EgaSquare", 640, 400, 640, 350, true, {0, 25, 640, 350}},
    {"CgaSquare", 1280, 800, 320, 200, true, {0, 0, 1280, 800}},
    {"Empty", 0, 0, 640, 350, false, {0, 0, 0, 0}},
};

class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, LargestCentredRectangleOfTheMonitorShape) {
  const FitCase& c = GetParam();
  const Rect r = FitPicture(c.out_w, c.out_h, c.width, c.height, c.square);
  EXPECT_EQ(r.x, c.expected.x);
  EXPECT_EQ(r.y, c.expected.y);
  EXPECT_EQ(r.w, c.expected.w);
  EXPECT_EQ(r.h, c.expected.h);
}

INSTANTIATE_TEST_SUITE_P(Windows, Fit, ::testing::ValuesIn(kFitCases), test_support::CaseNames());

TEST(ScreenFit, WindowSizeFromScaleOrDesktop) {
  EXPECT_EQ(host::WindowSize(2, false, 0, 0).w, 1280);
  EXPECT_EQ(host::WindowSize(2, false, 0, 0).h, 960);
  EXPECT_EQ(host::WindowSize(1, true, 0, 0).h, 400);
  // 1920 x 1080: twice 640 x 480 fits with a title bar, three times does not.
  EXPECT_EQ(host::WindowSize(0, false, 1920, 1080).w, 1280);
  EXPECT_EQ(host::WindowSize(0, false, 1920, 1440 + host::kTitleBarRoom).w, 1920);
  EXPECT_EQ(host::WindowSize(0, false, 800, 600).w, 640);  // never below one
}

TEST(ScreenFit, SharpPrescaleIsTheWholePartOfTheScale) {
  const auto p = host::SharpPrescale(Rect{0, 0, 1280, 960}, 640, 350);
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, 2);  // 960 / 350 = 2.74
  const auto small = host::SharpPrescale(Rect{0, 0, 320, 240}, 640, 350);
  EXPECT_EQ(small.x, 1);
  EXPECT_EQ(small.y, 1);
}

TEST(ScreenFit, PointerMapsToDriverCoordinatesAndBack) {
  const Rect r{240, 0, 1440, 1080};  // a 4:3 picture in a 1920 x 1080 window
  struct Case {
    int px, py, driver_h, dx, dy;
  };
  const Case cases[] = {
      {240, 0, 350, 0, 0},          // top-left pixel
      {1679, 1079, 350, 639, 349},  // bottom-right
      {960, 540, 350, 320, 175},    // the middle
      {960, 540, 200, 320, 100},    // other modes: 200 high
      {100, -20, 350, -63, -7},     // outside: past the edges, for the driver to clamp
  };
  for (const Case& c : cases) {
    const auto d = host::ToDriver(r, c.px, c.py, c.driver_h);
    EXPECT_EQ(d.x, c.dx) << c.px << "," << c.py;
    EXPECT_EQ(d.y, c.dy) << c.px << "," << c.py;
  }
  // Moving the host pointer to a driver position lands on a pixel that maps back to it.
  for (int dx : {0, 99, 320, 639}) {
    for (int dy : {0, 99, 349}) {
      const auto p = host::FromDriver(r, dx, dy, 350);
      const auto back = host::ToDriver(r, p.x, p.y, 350);
      EXPECT_EQ(back.x, dx);
      EXPECT_EQ(back.y, dy);
    }
  }
}

}  // namespace
