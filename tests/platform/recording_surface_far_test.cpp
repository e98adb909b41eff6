// Far-off and non-numeric coordinates on the recording surface: every drawing call returns at
// once and touches only pixels of the picture (a trace that was not a number once sent a line
// across billions of pixels).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/recording_surface.h"

namespace cirvo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr uint32_t kRed = 0x0000FF;

int Painted(const RecordingSurface& s) {
  int n = 0;
  for (int y = 0; y < s.Raster.Height; ++y)
    for (int x = 0; x < s.Raster.Width; ++x) n += (s.Raster.At(x, y) & 0xFFFFFF) == kRed;
  return n;
}

struct LineCase {
  double x1, y1, x2, y2;
  int atLeast, atMost;  // painted pixels
};

TEST(RecordingSurfaceFar, LinesWithFarOrUndefinedEnds) {
  const LineCase cases[] = {
      {60, 100, 60, kNaN, 0, 400},  // a trace point that is no number
      {kNaN, kNaN, kNaN, kNaN, 0, 400},
      {60, 1500, 60, 1e12, 300, 300},       // straight down out of the picture: one column
      {-1e15, 1500, 1e15, 1500, 500, 500},  // across the whole width
      {60, 1500, 60, kInf, 300, 300},
      {60, 1500, 60, -kInf, 101, 101},
      {0, 0, 7485, 5985, 499, 499},  // an ordinary diagonal, inside (last point left out)
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    RecordingSurface s(7500, 6000);  // 500 x 400 pixels
    s.Line(c.x1, c.y1, c.x2, c.y2, kRed);
    EXPECT_GE(Painted(s), c.atLeast);
    EXPECT_LE(Painted(s), c.atMost);
    ASSERT_EQ(s.Ops.size(), 1u);
  }
}

TEST(RecordingSurfaceFar, BoxesAndCirclesWithFarOrUndefinedSizes) {
  RecordingSurface s(7500, 6000);
  s.FilledBox(-1e12, -1e12, 1e12, 1e12, kRed);
  EXPECT_EQ(Painted(s), 500 * 400);
  RecordingSurface box(7500, 6000);
  box.Box(-1e12, -1e12, 1e12, 1e12, kRed);
  EXPECT_EQ(Painted(box), 0);  // its edges are all outside
  RecordingSurface circle(7500, 6000);
  circle.Circle(3000, 3000, kNaN, kRed);
  circle.Circle(kNaN, 3000, 300, kRed);
  circle.Circle(3000, 3000, 1e300, kRed);
  EXPECT_LE(Painted(circle), 1);
  EXPECT_EQ(circle.Point(kNaN, 3000), circle.BackColour);
}

}  // namespace
}  // namespace cirvo
