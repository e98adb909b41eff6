#include "freq/frequency_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "freq/coefficients.h"
#include "freq/freq_fixture.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"

namespace cirvo {
namespace {

using Op = RecordingSurface::OpKind;
// Full double precision is needed here because gains are compared with a tolerance of 1e-9.
constexpr double kPi = 3.14159265358979323846;

// One circuit ready to sweep. The coefficients are already found when the constructor returns, so
// a test that changes a setting they depend on, such as the source in setting 14, must call
// FindCoefficients again, while range and scale settings can simply be changed before Sweep.
struct SweepRig {
  Model m;
  FreqState f;
  FakeHost host;
  RecordingSurface plot{7695, 4830};

  // The default RC low-pass has R C = 1 ms, and in the time scale 1e6 its single matrix entry is
  // -1 / (1e-3 * 1e6) = -0.001. The scale passed here must match the one the model was built with,
  // which is why the models that are not scaled pass 1.
  explicit SweepRig(const test::StateSpace& ss = test::RcLowPass(1000, 1e-6), double ts = 1e6) {
    test::SweepDefaults(m);
    test::LoadStateSpace(m, ss, ts);
    // With this flag set the first sweep clears the plot; the overlay test resets it to keep the
    // picture.
    m.NewAnalysis = true;
    // The top line is read from the text field and not from the setting, so the field has to be
    // filled by hand when no window does it.
    f.Text1[5].Text = m.SweepSettings[15];
    FindCoefficients(m, f, host);
  }
  void Sweep() { FrequencySweep(m, f, plot, host); }
  // Texts printed at (x, y).
  std::vector<std::string> TextsAt(double x, double y) const {
    std::vector<std::string> out;
    double cx = 0, cy = 0;
    (void)cx;
    (void)cy;
    // Positions match within half a plot unit, so rounding to whole units does not matter. Texts
    // come back in printing order, and a caller that compares with a one-element list also proves
    // that nothing was printed twice at that place.
    for (const auto* op : plot.OpsOf(Op::Print))
      if (std::fabs(op->X1 - x) < 0.5 && std::fabs(op->Y1 - y) < 0.5) out.push_back(op->Text);
    return out;
  }
  bool Printed(const std::string& text) const {
    for (const auto* op : plot.OpsOf(Op::Print))
      if (op->Text == text) return true;
    return false;
  }
};

// One frequency range as typed, with the points it must give. The count is one more than the
// number of steps, because both the start and the end are points.
struct RangeCase {
  int sweepScale;
  int yScale;
  const char *from, *to, *intervals;
  size_t points;
  double firstHz, lastHz;
};

class SweepRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(SweepRangeTest, RangeAndSteps) {
  const RangeCase& c = GetParam();
  SweepRig rig;
  rig.f.SweepScale = c.sweepScale;
  rig.f.YScale = c.yScale;
  rig.m.SweepSettings[10] = c.from;
  rig.m.SweepSettings[11] = c.to;
  rig.m.SweepSettings[12] = c.intervals;
  rig.Sweep();
  ASSERT_EQ(rig.f.SweptPoints.size(), c.points);
  // The start is checked to 1e-6 Hz, or to one part in a million above 1 Hz. The end gets a wider
  // margin of 1e-4 of its value.
  EXPECT_NEAR(rig.f.SweptPoints.front().FreqHz, c.firstHz, 1e-6 * std::max(1.0, c.firstHz));
  EXPECT_NEAR(rig.f.SweptPoints.back().FreqHz, c.lastHz, 1e-4 * c.lastHz);
}

INSTANTIATE_TEST_SUITE_P(Rules, SweepRangeTest,
                         ::testing::Values(
                             // From 0 on a logarithmic axis starts at 0.01 Hz and ends at To.
                             RangeCase{1, 0, "0", "1k", "220", 221, 0.01, 1000},
                             // To <= From gives 2 From; both 0 gives 1000 Hz (linear: the last
                             // point falls short of To by the 0.01 added to the step count).
                             RangeCase{1, 0, "10", "5", "100", 101, 10, 20},
                             RangeCase{0, 0, "0", "0", "100", 101, 0, 1000 * 100 / 100.01},
                             // "intervals" 50 sweeps 100 steps, 5000 sweeps 1000; polar always 600.
                             RangeCase{1, 0, "1", "1k", "50", 101, 1, 1000},
                             RangeCase{1, 1, "1", "1k", "5000", 1001, 1, 1000},
                             RangeCase{1, 2, "1", "1k", "120", 601, 1, 1000},
                             RangeCase{0, 0, "100", "200", "120", 121, 100,
                                       100 + 100 * 120 / 120.01}));

// At 1 kHz w R C is 6.283, so the gain is 0.1572 and the phase -1.413 rad or -80.96 deg. The
// points are checked first and the drawn ends of the curves after them, so a failure tells
// calculation from scaling.
TEST(FrequencySweepTest, RcLowPassCurveAgainstClosedForm) {
  SweepRig rig;
  rig.Sweep();
  const double rc = 1e-3;
  for (const auto& p : rig.f.SweptPoints) {
    double wrc = 2 * kPi * p.FreqHz * rc;
    EXPECT_NEAR(p.Gain[1], 1 / std::sqrt(1 + wrc * wrc), 1e-9);
    EXPECT_NEAR(p.Phase[1], -std::atan(wrc), 1e-9);
  }
  // The last phase segment ends at 1 kHz: -80.96 deg on the -90 +- 180 window.
  const auto lines = rig.plot.OpsOf(Op::Line);
  ASSERT_FALSE(lines.empty());
  // With one probe each point adds a gain segment and then a phase segment, so the final line
  // belongs to the phase and the one before it to the gain.
  const auto* last = lines.back();
  double phase = -std::atan(2 * kPi * 1000 * rc);
  // A division of 90 deg is 300 units high, which makes 190.99 units per radian, and 0 deg lies at
  // 3780, one division above the middle line. The phase of -1.413 rad therefore lands at 3780 +
  // 269.86, rounded to 4050.
  double expectedY = std::nearbyint(3780 - (300.0 / 90 * 360 / 6.283185308) * phase);
  EXPECT_DOUBLE_EQ(last->X2, 7500);
  EXPECT_DOUBLE_EQ(last->Y2, expectedY);
  // Gain at 1 kHz in dB mode: y = 200 - (2606/6) ln|T|.
  const auto* gainSegment = lines[lines.size() - 2];
  // A division of 6 dB is 300 units high, or about 434.3 units per unit of ln|T|. For 0.1572 the
  // logarithm is -1.850, which puts the end of the curve near 1003.7.
  double gain = 1 / std::sqrt(1 + std::pow(2 * kPi * 1000 * rc, 2));
  EXPECT_NEAR(gainSegment->Y2, 200 - 2606.0 / 6 * std::log(gain), 0.01);
}

// The axis is 7350 units wide from x = 150, so three decades give 2450 units each, with lines at
// 2600, 5050 and 7500. Decade labels start 225 units left of their line and the digits between
// them 120 units left.
TEST(FrequencySweepTest, LogarithmicGridLabels) {
  SweepRig rig;
  rig.m.SweepSettings[10] = "10";
  rig.m.SweepSettings[11] = "10k";
  rig.Sweep();
  double scale = 7350 / std::log(1000.0);
  EXPECT_DOUBLE_EQ(rig.f.LogXScale, scale);
  auto decadeX = [&](double hz) { return std::nearbyint(std::log(hz / 10) * scale + 150); };
  // The decades start above Int(0.4343 ln From) = 1 (0.4343 is a little above 1/ln 10), so
  // the 10 Hz line at the left edge is not drawn.
  EXPECT_TRUE(rig.TextsAt(decadeX(10) - 225, 3270).empty());
  EXPECT_EQ(rig.TextsAt(decadeX(100) - 225, 3270), std::vector<std::string>{" 100 Hz"});
  EXPECT_EQ(rig.TextsAt(decadeX(1000) - 225, 3270), std::vector<std::string>{" 1kHz"});
  EXPECT_EQ(rig.TextsAt(decadeX(10000) - 225, 3270), std::vector<std::string>{" 10kHz"});
  // 2..7 are labelled (LogXScale 1064 > 540), 8 and 9 are not.
  EXPECT_EQ(rig.TextsAt(decadeX(200) - 120, 3270), std::vector<std::string>{" 2 "});
  EXPECT_TRUE(rig.TextsAt(decadeX(800) - 120, 3270).empty());
  EXPECT_FALSE(rig.Printed("No probes or no sources"));
}

// Below 1 Hz the label takes the milli prefix. The expected texts also fix the blank before the
// unit, which appears only when there is no prefix.
TEST(FrequencySweepTest, SubHertzDecadesUseMilli) {
  SweepRig rig;
  rig.m.SweepSettings[10] = "0.01";
  rig.m.SweepSettings[11] = "1";
  rig.Sweep();
  EXPECT_TRUE(rig.Printed(" 100mHz"));
  EXPECT_TRUE(rig.Printed(" 1 Hz"));
}

// Setting 13 is the distance between the grid lines on a linear axis, so 220 in a range of 1 kHz
// gives four lines. With 7.35 units per hertz the first one is at 220 * 7.35 + 150 = 1767.
TEST(FrequencySweepTest, LinearGridLabels) {
  SweepRig rig;
  rig.f.SweepScale = 0;
  rig.m.SweepSettings[10] = "0";
  rig.m.SweepSettings[11] = "1k";
  rig.m.SweepSettings[13] = "220";
  rig.Sweep();
  for (double hz : {220.0, 440.0, 660.0, 880.0}) {
    double x = std::nearbyint(float(hz) * 7.35 + 150);
    auto texts = rig.TextsAt(x - 210, 3270);
    ASSERT_EQ(texts.size(), 1u) << hz;
    // Just the leading blank and the three digits are compared, which leaves the unit text open.
    EXPECT_EQ(texts[0].substr(0, 4), NumberText(hz).substr(0, 4));
  }
}

// A range from 10 to 15 Hz holds no decade line. Without probes such a range gives neither
// frequency labels nor the message, whereas the default range from 1 Hz to 1 kHz does print the
// message.
TEST(FrequencySweepTest, NarrowLogarithmicRangeDrawsNoGridAndNoEmptyText) {
  SweepRig rig;
  // The count is cleared after the constructor has found the coefficients, so the sweep alone
  // meets a model without probes.
  rig.m.ProbeCount = 0;
  rig.m.SweepSettings[10] = "10";
  rig.m.SweepSettings[11] = "15";
  rig.Sweep();
  EXPECT_FALSE(rig.Printed("No probes or no sources"));
  for (const auto* op : rig.plot.OpsOf(Op::Print))
    EXPECT_EQ(op->Text.find("Hz"), std::string::npos) << op->Text;

  SweepRig wide;
  wide.m.ProbeCount = 0;
  wide.Sweep();
  EXPECT_EQ(wide.TextsAt(3000, 2000), std::vector<std::string>{"No probes or no sources"});
}

TEST(FrequencySweepTest, AxisLabelsWithClampedDivisions) {
  SweepRig rig;
  rig.m.SweepSettings[16] = "0";    // dB/div 0 means 6
  rig.m.SweepSettings[18] = "200";  // deg/div above 90 means 90
  rig.Sweep();
  // Ten labels run from 0 down to -54 dB. Each is printed 100 units above its grid line, so the
  // text at y = 100 belongs to the line at 200.
  for (int i = 0; i <= 9; ++i)
    EXPECT_EQ(rig.TextsAt(225, 100 + 300 * i),
              std::vector<std::string>{NumberText(-6.0 * i) + " "});
  // The middle of the phase box is -90 deg, and one division up or down gives 0 and -180.
  EXPECT_EQ(rig.TextsAt(195, 3680), std::vector<std::string>{" 0 "});
  EXPECT_EQ(rig.TextsAt(195, 3980), std::vector<std::string>{"-90 "});
  EXPECT_EQ(rig.TextsAt(195, 4280), std::vector<std::string>{"-180 "});
  EXPECT_EQ(rig.TextsAt(300, 3000), std::vector<std::string>{"dB"});
  EXPECT_EQ(rig.TextsAt(225, 4470), std::vector<std::string>{"deg"});

  SweepRig fine;
  fine.m.SweepSettings[18] = "0";  // deg/div below 1 means 1
  fine.Sweep();
  EXPECT_EQ(fine.TextsAt(195, 3680), std::vector<std::string>{"-89 "});
  EXPECT_EQ(fine.TextsAt(195, 3980), std::vector<std::string>{"-90 "});
  EXPECT_EQ(fine.TextsAt(195, 4280), std::vector<std::string>{"-91 "});
}

// In linear mode the labels are percentages of the top line, and the top line itself is printed
// beside them. The plot is 3000 units high, so a top of 2x gives 1500 units per unit of gain, and
// the 10 % label stands 2700 units below the 100 % one.
TEST(FrequencySweepTest, LinearModeLabelsAndBoxes) {
  SweepRig rig;
  rig.f.YScale = 1;
  rig.f.Text1[5].Text = "2";
  rig.Sweep();
  EXPECT_EQ(rig.TextsAt(225, 100), std::vector<std::string>{" 100 "});
  EXPECT_EQ(rig.TextsAt(225, 2800), std::vector<std::string>{" 10 "});
  EXPECT_EQ(rig.TextsAt(550, 120), std::vector<std::string>{"%= 2x"});
  EXPECT_FLOAT_EQ(rig.f.GainScale, 1500);
  auto boxes = rig.plot.OpsOf(Op::Box);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]->X1, 150);
  EXPECT_EQ(boxes[0]->Y1, 80);
  EXPECT_EQ(boxes[0]->X2, 7500);
  EXPECT_EQ(boxes[0]->Y2, 3200);
  EXPECT_EQ(boxes[1]->Y1, 3500);
  EXPECT_EQ(boxes[1]->Y2, 4700);
}

// The origin is at (4000, 2500) and a gain equal to the top line is 2500 units long. Five circles
// 500 units apart therefore stand for steps of 0.2 when the top is 1x.
TEST(FrequencySweepTest, PolarAxesAndCurve) {
  SweepRig rig;
  rig.f.YScale = 2;
  rig.f.Text1[5].Text = "1";
  rig.Sweep();
  auto circles = rig.plot.OpsOf(Op::Circle);
  ASSERT_EQ(circles.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(circles[i]->X2, 500.0 * (i + 1));
    EXPECT_EQ(circles[i]->Colour, 0xC0C0C0u);
  }
  EXPECT_EQ(rig.TextsAt(6000, 3900), std::vector<std::string>{"1x"});
  EXPECT_EQ(rig.TextsAt(6530, 2300), std::vector<std::string>{"Re"});
  EXPECT_TRUE(rig.Printed(" .2 "));
  EXPECT_TRUE(rig.Printed("/div"));
  EXPECT_EQ(rig.TextsAt(4100, 250), std::vector<std::string>{"Im"});
  EXPECT_FLOAT_EQ(rig.f.GainScale, 2500);
  // Two axis lines, then one segment per point after the first; the RC curve is the circle
  // through 0 and 1: |T - 1/2| = 1/2.
  auto lines = rig.plot.OpsOf(Op::Line);
  ASSERT_EQ(lines.size(), 2u + 600u);
  for (size_t i = 2; i < lines.size(); ++i) {
    // The imaginary axis points up while y grows downwards, so the difference is taken the other
    // way round than for the real part.
    double re = (lines[i]->X2 - 4000) / 2500, im = (2500 - lines[i]->Y2) / 2500;
    EXPECT_NEAR(std::hypot(re - 0.5, im), 0.5, 1e-4);
  }
  EXPECT_TRUE(rig.f.Marker.Visible == false);  // no marker in polar mode
  EXPECT_FALSE(rig.Printed("V 1"));
}

// A source of "2/" divides the outputs by output 2, which then has gain 1 and phase 0 at each
// point. The two outputs are also solved directly, so the quotient is checked against values that
// do not come from the coefficients.
TEST(FrequencySweepTest, ReferenceProbeBecomesTheZeroDecibelLine) {
  test::StateSpace ss = test::RandomStable(3, 1, 2, 11);
  SweepRig rig(ss, 1);
  rig.m.SweepSettings[14] = "2/";
  // The constructor found the coefficients for the source "STEP", so they must be found again
  // after the source changes.
  FindCoefficients(rig.m, rig.f, rig.host);
  rig.Sweep();
  for (const auto& p : rig.f.SweptPoints) {
    EXPECT_DOUBLE_EQ(p.Gain[2], 1);
    EXPECT_DOUBLE_EQ(p.Phase[2], 0);
    test::Complex t1 = test::DirectTransfer(ss, 0, 0, 2 * kPi * p.FreqHz);
    test::Complex t2 = test::DirectTransfer(ss, 1, 0, 2 * kPi * p.FreqHz);
    EXPECT_NEAR(p.Gain[1], std::abs(t1) / std::abs(t2), 1e-7 * std::abs(t1 / t2));
  }
}

// The probe number before "/" is rounded to the nearest probe, an exact half to the even one.
struct ReferenceCase {
  // Text for setting 14, a number followed by a slash.
  const char* source;
  int reference;  // output that becomes the 0 dB line, 0 for none
};

class ReferenceProbeTest : public ::testing::TestWithParam<ReferenceCase> {};

// Compares both outputs with the direct solution, divided by the reference if there is one. The
// unused reference matters too: it proves that an invalid number leaves the plain transfers
// untouched.
TEST_P(ReferenceProbeTest, NumberBeforeTheSlashNamesTheProbe) {
  const ReferenceCase& c = GetParam();
  test::StateSpace ss = test::RandomStable(3, 1, 2, 11);
  SweepRig rig(ss, 1);
  rig.m.SweepSettings[14] = c.source;
  FindCoefficients(rig.m, rig.f, rig.host);
  rig.Sweep();
  ASSERT_FALSE(rig.f.SweptPoints.empty());
  for (const auto& p : rig.f.SweptPoints) {
    for (int j = 1; j <= 2; ++j) {
      test::Complex t = test::DirectTransfer(ss, j - 1, 0, 2 * kPi * p.FreqHz);
      if (c.reference != 0) {
        test::Complex r = test::DirectTransfer(ss, c.reference - 1, 0, 2 * kPi * p.FreqHz);
        t /= r;
      }
      ASSERT_NEAR(p.Gain[j], std::abs(t), 1e-7 * std::abs(t)) << c.source << " output " << j;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rounding, ReferenceProbeTest,
                         ::testing::Values(ReferenceCase{"2/", 2}, ReferenceCase{"1.6/", 2},
                                           ReferenceCase{"1.5/", 2}, ReferenceCase{"2.5/", 2},
                                           ReferenceCase{"1.4/", 1}, ReferenceCase{"0.4/", 0},
                                           ReferenceCase{"9.6/", 0}));

// A cleared flag keeps the earlier picture for one sweep only. The sweep sets the flag again, so
// the second one clears the plot.
TEST(FrequencySweepTest, OverlayKeepsThePicture) {
  SweepRig rig;
  rig.m.NewAnalysis = false;
  rig.Sweep();
  EXPECT_EQ(rig.plot.Count(Op::Cls), 0);
  EXPECT_TRUE(rig.m.NewAnalysis);
  rig.Sweep();
  EXPECT_EQ(rig.plot.Count(Op::Cls), 1);
}

TEST(FrequencySweepTest, EventsRunOnceAtTheStartAndEveryTwentyPointsWithSweepDisabled) {
  SweepRig rig;
  int disabledCalls = 0;
  // Counts the event services that find the button disabled; the total must equal the number of
  // services, here 1 + 11 = 12.
  rig.host.OnDoEvents = [&](int) { disabledCalls += rig.f.CmdSweepEnabled ? 0 : 1; };
  rig.Sweep();  // 221 points
  EXPECT_EQ(rig.host.DoEventsCount, 1 + 221 / 20);
  // Every event service, the first one too, runs with "Sweep" disabled: no sweep inside a sweep.
  EXPECT_EQ(disabledCalls, rig.host.DoEventsCount);
  EXPECT_TRUE(rig.f.CmdSweepEnabled);
  EXPECT_TRUE(rig.f.CmdSweepFocused);
}

// One probe has a gain curve and a phase curve, hence two labels. The marker is hidden once they
// are printed, so the test reads its state after the sweep.
TEST(FrequencySweepTest, MarkerLabelsTheCurvesOnce) {
  SweepRig rig;
  rig.f.Marker.X = 4000;
  rig.Sweep();
  EXPECT_FALSE(rig.f.Marker.Visible);
  int labels = 0;
  for (const auto* op : rig.plot.OpsOf(Op::Print)) labels += op->Text == "V 1";
  EXPECT_EQ(labels, 2);

  SweepRig off;
  off.f.Marker.X = 7600;  // beyond the axis: never shown
  off.Sweep();
  EXPECT_FALSE(off.Printed("V 1"));
}

// Seven outputs are loaded and the probe count itself is cut to six, not just the drawing.
TEST(FrequencySweepTest, AtMostSixProbes) {
  test::StateSpace ss = test::RandomStable(2, 1, 7, 2);
  SweepRig rig(ss, 1);
  rig.Sweep();
  EXPECT_EQ(rig.m.ProbeCount, 6);
}

// The range is 1 Hz wide at 10 MHz, where neighbouring single-precision numbers are also 1 Hz
// apart. A step of a 220th of the range can vanish when it is added in that precision, so the loop
// must not depend on the frequency growing.
TEST(FrequencySweepTest, StepLostInPrecisionStillEnds) {
  SweepRig rig;
  rig.f.SweepScale = 0;
  rig.m.SweepSettings[10] = "10M";
  rig.m.SweepSettings[11] = "10.000001M";
  rig.Sweep();
  EXPECT_LE(rig.f.SweptPoints.size(), 102u);
  EXPECT_GE(rig.f.SweptPoints.size(), 1u);
}

// The largest single-precision number is about 3.4e38. Both signs must end the sweep after two
// points at most and leave the button enabled.
TEST(FrequencySweepTest, RangesThatAreNotNumbersEndAtOnce) {
  for (const char* to : {"1e39", "-1e39"}) {
    SweepRig rig;
    rig.m.SweepSettings[11] = to;  // infinite in single precision
    rig.Sweep();
    EXPECT_LE(rig.f.SweptPoints.size(), 2u) << to;
    EXPECT_TRUE(rig.f.CmdSweepEnabled);
  }
}

// T = 1/(p+1)^3 reaches -270 deg; phases beyond -180 deg are folded or held at the box edge.
TEST(FrequencySweepTest, PhaseBeyondTheWindowIsFoldedOrHeldAtTheEdge) {
  test::StateSpace ss;
  ss.n = 3;
  ss.A = {{-1, 0, 0}, {1, -1, 0}, {0, 1, -1}};
  ss.B = {{1}, {0}, {0}};
  ss.C = {{0, 0, 1}};
  ss.D = {{0}};
  struct Window {
    const char *middle, *perDiv;
  };
  for (Window win : {Window{"0", "90"}, Window{"-90", "45"}}) {
    SweepRig rig(ss, 1);
    rig.f.SweepScale = 0;
    rig.m.SweepSettings[10] = "0";
    rig.m.SweepSettings[11] = "2";
    rig.m.SweepSettings[12] = "100";
    rig.m.SweepSettings[17] = win.middle;
    rig.m.SweepSettings[18] = win.perDiv;
    rig.Sweep();
    const auto& points = rig.f.SweptPoints;
    // The curve's pieces after the grid; a gain piece below the gain box is not drawn, so the
    // phase pieces are the ones in the phase box.
    std::vector<const RecordingSurface::Op*> lines;
    for (const auto* op : rig.plot.OpsOf(Op::Line))
      if (op->X1 != op->X2 && op->Y1 >= 3500 && op->Y2 >= 3500 &&
          op->Colour == rig.m.TraceColour[1])
        lines.push_back(op);
    ASSERT_GE(lines.size(), points.size() - 1);
    size_t first = lines.size() - (points.size() - 1);
    int checked = 0;
    for (size_t i = 1; i < points.size(); ++i) {
      double deg = -3 * std::atan(2 * kPi * points[i].FreqHz) * 180 / kPi;
      if (deg > -185 || deg < -265) continue;
      double y = lines[first + (i - 1)]->Y2;
      if (std::string(win.middle) == "0") {
        // Window -180..180: drawn one turn up, at 4080 - 190.99 per radian.
        double expected = 4080 - (300.0 / 90 * 360 / 6.283185308) * (deg + 360) * kPi / 180;
        EXPECT_NEAR(y, expected, 1.01) << deg;
      } else {
        EXPECT_EQ(y, 4700) << deg;  // window -180..0: folded back, held at the bottom edge
      }
      ++checked;
    }
    EXPECT_GT(checked, 10);
  }
}

struct FoldCase {
  int middle, perDiv;
  double phaseDeg, drawnDeg;
};

class FoldPhaseTest : public ::testing::TestWithParam<FoldCase> {};

// FoldPhase works in radians and in single precision, so the degrees of the case are converted on
// the way in and back again for the comparison.
TEST_P(FoldPhaseTest, FoldsOnceEachWay) {
  const FoldCase& c = GetParam();
  const double k = 6.283185308 / 360;
  float top = float((c.middle + 2 * c.perDiv) * k), bottom = float((c.middle - 2 * c.perDiv) * k);
  EXPECT_NEAR(FoldPhase(float(c.phaseDeg * k), bottom, top) / k, c.drawnDeg, 1e-4);
}

// A phase below the window goes up one turn, and a result above the window then comes down one
// turn. In the window -180 to 0 the value -200 becomes 160 and returns to -200, so it stays
// outside. The order of the two steps decides this case.
INSTANTIATE_TEST_SUITE_P(Windows, FoldPhaseTest,
                         ::testing::Values(FoldCase{0, 90, -200, 160},     // -180..180
                                           FoldCase{-90, 45, -200, -200},  // -180..0: back
                                           FoldCase{-90, 90, -200, -200},  // -270..90: inside
                                           FoldCase{-90, 90, 100, -260},   // above the top
                                           FoldCase{0, 45, 30, 30}));

// One typed top line with the decibel value, the factor and the field text expected after
// GetLevel. Scale 0 takes the text as dB, 1 and 2 take it as a factor.
struct LevelCase {
  int yScale;
  const char* text;
  int topDb;
  double topLin;
  const char* fieldAfter;
};

class GetLevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(GetLevelTest, TopLine) {
  const LevelCase& c = GetParam();
  FreqState f;
  f.YScale = c.yScale;
  f.Text1[5].Text = c.text;
  GetLevel(f);
  EXPECT_EQ(f.TopDb, c.topDb);
  EXPECT_NEAR(f.TopLin, c.topLin, 1e-12);
  EXPECT_EQ(f.Text1[5].Text, c.fieldAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, GetLevelTest,
    ::testing::Values(LevelCase{0, "0", 0, 1, "0"}, LevelCase{0, "20", 20, 10, "20"},
                      LevelCase{0, "6", 6, 1.9, "6"}, LevelCase{0, "-6", -6, 0.5, "-6"},
                      LevelCase{0, "-26", -26, 0.05, "-26"}, LevelCase{1, "0", 0, 1, "1"},
                      LevelCase{1, "10", 20, 10, "10"}, LevelCase{2, "-0.5", -6, 0.5, "-0.5"}));

// An RC low-pass (159 Hz) up to 100 kHz falls below the gain box's bottom (-30 dB at 3 dB/div,
// reached near 5 kHz): the
// gain curve stops at the box's edge instead of running through the labels into the phase box,
// and its marker label is not printed in the phase box.
TEST(FrequencySweepTest, GainCurveStaysInsideTheGainBox) {
  SweepRig rig;
  rig.m.SweepSettings[16] = "3";
  rig.m.SweepSettings[10] = "1";
  rig.m.SweepSettings[11] = "100k";
  rig.f.Marker.X = 7000;  // past the point where the gain has left the box
  rig.Sweep();
  int gainPieces = 0, atBottom = 0;
  // Gain and phase segments alternate per point; the gain ones start above the phase box.
  for (const auto* op : rig.plot.OpsOf(Op::Line)) {
    if (op->Colour != rig.m.TraceColour[1] || op->X1 == op->X2) continue;  // not a grid line
    if (op->Y1 >= 3500 && op->Y2 >= 3500) continue;                        // a phase piece
    ++gainPieces;
    EXPECT_GE(op->Y1, 80);
    EXPECT_LE(op->Y1, 3200);
    EXPECT_GE(op->Y2, 80);
    EXPECT_LE(op->Y2, 3200) << "gain piece at x " << op->X1 << ".." << op->X2;
    atBottom += op->Y2 == 3200;
  }
  EXPECT_GT(gainPieces, 100);

  EXPECT_EQ(atBottom, 1) << "the piece that leaves the box ends on its bottom edge";
  int labels = 0;
  for (const auto* op : rig.plot.OpsOf(Op::Print))
    if (op->Text == "V 1") {
      ++labels;
      EXPECT_GT(op->Y1, 3500 - 200) << "the one label left is the phase curve's";
    }
  EXPECT_EQ(labels, 1);
}

// However narrow the decades, no two frequency labels overlap (the decades win over 2..9),
// and a range with room keeps every label it had.
TEST(FrequencySweepTest, FrequencyLabelsNeverRunTogether) {
  struct Case {
    const char *from, *to;
    bool allKept;
  } cases[] = {{"1", "100k", false}, {"10", "1k", true}, {"1", "10G", false}, {"0.1", "1M", false}};
  for (const Case& c : cases) {
    SweepRig rig;
    rig.m.SweepSettings[10] = c.from;
    rig.m.SweepSettings[11] = c.to;
    rig.Sweep();
    struct Ink {
      double left, right;
      std::string text;
    };
    std::vector<Ink> inks;
    bool decadeSeen = false;
    for (const auto* op : rig.plot.OpsOf(Op::Print)) {
      if (op->Y1 != 3270) continue;
      const size_t a = op->Text.find_first_not_of(' '), b = op->Text.find_last_not_of(' ');
      inks.push_back({op->X1 + 105.0 * a, op->X1 + 105.0 * (b + 1), op->Text});
      decadeSeen |= op->Text.find("Hz") != std::string::npos;
    }
    EXPECT_TRUE(decadeSeen) << c.to;
    for (size_t i = 0; i < inks.size(); ++i)
      for (size_t j = i + 1; j < inks.size(); ++j)
        EXPECT_TRUE(inks[i].right + 105 <= inks[j].left || inks[j].right + 105 <= inks[i].left)
            << c.from << ".." << c.to << ": '" << inks[i].text << "' and '" << inks[j].text << "'";
    if (c.allKept) {
      // 10 Hz .. 1 kHz: 2..7 of each of the two decades and the 100 Hz and 1kHz labels.
      EXPECT_EQ(inks.size(), 14u);
    }
  }
}

}  // namespace
}  // namespace cirvo
