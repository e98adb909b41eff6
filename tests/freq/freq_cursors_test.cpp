/*
 * Checks the two cursor functions on a hand-built three-point curve, without running a sweep.
 * NearestSweptPoint must turn a plot x into a swept point, or null where none applies.
 * FreqCursorReadout must turn the switched-on cursors' x positions into text, using the model for
 * the probe's label.
 */
#include "freq/freq_cursors.h"

#include <gtest/gtest.h>

#include <cmath>

#include "freq/freq_fixture.h"

namespace cirvo {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Three swept points of a first-order low-pass (corner 100 Hz) at x 150, 3825, 7500.
FreqState LowPassPoints() {
  FreqState f;
  const double hz[3] = {10, 100, 1000};
  const int x[3] = {150, 3825, 7500};
  for (int i = 0; i < 3; ++i) {
    FreqState::SweptPoint p;
    p.FreqHz = hz[i];
    p.X = x[i];
    // Gain is a plain factor and phase is in radians: at 100 Hz 0.7071 and -pi/4, read out as
    // -3.01 dB and -45.0 degrees.
    p.Gain[1] = 1 / std::sqrt(1 + (hz[i] / 100) * (hz[i] / 100));
    p.Phase[1] = -std::atan(hz[i] / 100);
    f.SweptPoints.push_back(p);
  }
  return f;
}

Model OneProbe() {
  Model m;
  test::SweepDefaults(m);
  m.ProbeCount = 1;
  m.OutputProbe[1] = 1;
  m.ProbeKind[1] = kProbeVoltage;
  return m;
}

TEST(FreqCursors, NearestPointOnlyOnABodePlotWithPoints) {
  FreqState f = LowPassPoints();
  // The first two points meet halfway at x 1987.5, so 1900 picks 10 Hz and 2100 picks 100 Hz; 100
  // and 7600 lie outside 150..7500.
  struct Case {
    double x;
    double hz;  // 0: none
  } cases[] = {{150, 10}, {1900, 10}, {2100, 100}, {5000, 100}, {7500, 1000}, {100, 0}, {7600, 0}};
  for (const Case& c : cases) {
    const FreqState::SweptPoint* p = NearestSweptPoint(f, c.x);
    if (c.hz == 0) {
      EXPECT_EQ(p, nullptr) << c.x;
    } else {
      ASSERT_NE(p, nullptr) << c.x;
      EXPECT_EQ(p->FreqHz, c.hz) << c.x;
    }
  }
  f.YScale = 2;  // polar: the x is no frequency
  EXPECT_EQ(NearestSweptPoint(f, 3825), nullptr);
  EXPECT_EQ(NearestSweptPoint(FreqState{}, 3825), nullptr);
}

TEST(FreqCursors, ReadoutGivesFrequenciesGainPhaseAndDifferences) {
  const Model m = OneProbe();
  FreqState f = LowPassPoints();
  // Entries 1 and 2 of both lists belong to f1 and f2; entry 0 stays off throughout.
  EXPECT_EQ(FreqCursorReadout(m, f, {false, false, false}, {0, 3825, 7500}), "");
  EXPECT_EQ(FreqCursorReadout(m, f, {false, true, false}, {0, 3825, 0}),
            "f1=100 Hz\nV1  -3.01 dB -45.0\u00B0");
  // 100 Hz and 1 kHz: -3.01 dB -45 deg and -20.04 dB -84.3 deg.
  EXPECT_EQ(FreqCursorReadout(m, f, {false, true, true}, {0, 3825, 7500}),
            "f1=100 Hz   f2=1 kHz\n\u0394f=900 Hz   f2/f1=10\n"
            "V1  -3.01 dB -45.0\u00B0  -20.04 dB -84.3\u00B0  \u0394 -17.03 dB -39.3\u00B0");
  f.YScale = 1;  // the lin Y axis reads factors
  EXPECT_EQ(FreqCursorReadout(m, f, {false, false, true}, {0, 0, 3825}),
            "f2=100 Hz\nV1  707.1 mx -45.0\u00B0");
}

}  // namespace
}  // namespace cirvo
