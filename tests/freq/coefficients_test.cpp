/*
 * Checks transfer functions computed from state-space models against closed forms and direct
 * complex solves. A test loads matrices into a Model, lets FindCoefficients pick a source and
 * store polynomial coefficients in the FreqState, then either evaluates them with Sanalyze at one
 * frequency or prints them as a table. Both later steps read what FindCoefficients left behind, so
 * it has to run first. Failures are reported through the model's StatusCode. Result arrays count
 * probes from 1, while the matrices in the tests count from 0.
 */
#include "freq/coefficients.h"

#include <gtest/gtest.h>

#include <cmath>

#include "freq/freq_fixture.h"
#include "model/status.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"

namespace cirvo {
namespace {

using test::Complex;
using test::StateSpace;

constexpr double kPi = 3.14159265358979323846;

// One complete set of state for a calculation. Coefficients and the beep count stay in it between
// calls, so tests that reuse a Rig see what the previous call left.
struct Rig {
  Model m;
  FreqState f;
  FakeHost host;
};

TEST(FindCoefficientsTest, RcLowPassGainAndPhaseAgainstClosedForm) {
  const double r = 1000, c = 1e-6;
  Rig rig;
  test::SweepDefaults(rig.m);
  test::LoadStateSpace(rig.m, test::RcLowPass(r, c), 1 / c);
  FindCoefficients(rig.m, rig.f, rig.host);
  ASSERT_EQ(rig.m.StatusCode, 0);
  // Columns count the states first and then the sources: one state plus source 1 gives 2.
  EXPECT_EQ(rig.f.InputColumn, 2);
  EXPECT_EQ(rig.f.TransferUnit, "/V");
  // The coefficients belong to p = s / TimeScale, so the pole at 1/(RC) = 1000 rad/s is stored as
  // 0.001 when the scale is 1e6.
  EXPECT_NEAR(rig.f.DenCoef[1], 1 / (r * c * rig.m.TimeScale), 1e-15);

  // Frequencies must be divided by TimeScale to match the scaled coefficients. Each call
  // overwrites Gain and Phase, so the values for probe 1 are copied out before the next one.
  auto at = [&](double hz) {
    Sanalyze(rig.m, rig.f, 2 * kPi * hz / rig.m.TimeScale);
    return std::pair{rig.f.Gain[1], rig.f.Phase[1]};
  };
  // Here wRC is about 6.3e-5, which puts the gain about 2e-9 below 1 and inside the tolerance of
  // 1e-8.
  auto [lowGain, lowPhase] = at(0.01);
  EXPECT_NEAR(lowGain, 1, 1e-8);
  EXPECT_NEAR(lowPhase, -std::atan(2 * kPi * 0.01 * r * c), 1e-12);
  // About 159 Hz, where wRC = 1 and the gain is 1/sqrt(2) at -45 degrees.
  const double corner = 1 / (2 * kPi * r * c);
  auto [gain, phase] = at(corner);
  EXPECT_NEAR(gain, 1 / std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(phase * 180 / kPi, -45, 1e-9);
  // One decade above: |T| = 1/sqrt(101), -atan(10).
  auto [highGain, highPhase] = at(10 * corner);
  EXPECT_NEAR(highGain, 1 / std::sqrt(101.0), 1e-12);
  EXPECT_NEAR(highPhase, -std::atan(10.0), 1e-9);
}

// Random stable models: T(jw) from the coefficients against a direct complex solve.
class RandomModelTest : public ::testing::TestWithParam<int> {};

TEST_P(RandomModelTest, CoefficientsAgreeWithDirectSolve) {
  const int n = GetParam();
  for (unsigned seed = 1; seed <= 5; ++seed) {
    // The seed depends on both the run and n, so each combination gets its own model and a failure
    // can be repeated exactly.
    StateSpace ss = test::RandomStable(n, 2, 3, seed * 7919 + n);
    Rig rig;
    test::SweepDefaults(rig.m);
    test::LoadStateSpace(rig.m, ss, 1, -1, {"SINE1", "STEP2"});
    // Selects the second source, "STEP2", hence column n + 2 below and source index 1 in
    // DirectTransfer.
    rig.m.SweepSettings[14] = "STEP";
    FindCoefficients(rig.m, rig.f, rig.host);
    ASSERT_EQ(rig.m.StatusCode, 0) << "n=" << n << " seed=" << seed;
    ASSERT_EQ(rig.f.InputColumn, n + 2);
    double worst = 0;
    // Steps by a constant factor and gives 27 points over six decades.
    for (double w = 1e-3; w < 1e3; w *= 1.7) {
      Sanalyze(rig.m, rig.f, w);
      for (int j = 0; j < 3; ++j) {
        Complex direct = test::DirectTransfer(ss, j, 1, w);
        Complex fromCoef(rig.f.Re[j + 1], rig.f.Im[j + 1]);
        // Relative error with a floor of 1e-3 on the divisor, so a response close to zero does not
        // turn rounding noise into a large error.
        worst = std::max(worst, std::abs(fromCoef - direct) / std::max(std::abs(direct), 1e-3));
        EXPECT_NEAR(rig.f.Gain[j + 1], std::abs(direct), 1e-7 * std::max(1.0, std::abs(direct)));
      }
    }
    EXPECT_LT(worst, 1e-7) << "n=" << n << " seed=" << seed;
  }
}

// Range leaves out its end value, so n runs from 1 to 10.
INSTANTIATE_TEST_SUITE_P(UpToTenStates, RandomModelTest, ::testing::Range(1, 11));

// One rule for picking a source from the text in slot 14. When no name matches and the text has no
// "/", the name of the chosen source is written back to both the slot and the field.
struct SourceCase {
  const char* text;
  std::vector<std::string> names;
  int expectedSource;      // 1-based
  const char* slotAfter;   // slot 14 afterwards
  const char* fieldAfter;  // Text1(4) afterwards ("" = not touched)
};

class SourceChoiceTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(SourceChoiceTest, ChoosesTheSource) {
  const SourceCase& sc = GetParam();
  StateSpace ss = test::RandomStable(2, int(sc.names.size()), 1, 3);
  Rig rig;
  test::SweepDefaults(rig.m);
  test::LoadStateSpace(rig.m, ss, 1, -1, sc.names);
  rig.m.SweepSettings[14] = sc.text;
  // A marker that shows whether the field was written. An empty fieldAfter means the marker must
  // still be there.
  rig.f.Text1[4].Text = "untouched";
  FindCoefficients(rig.m, rig.f, rig.host);
  // The model has two states, so source k is in column 2 + k.
  EXPECT_EQ(rig.f.InputColumn, 2 + sc.expectedSource);
  EXPECT_EQ(rig.m.SweepSettings[14], sc.slotAfter);
  EXPECT_EQ(rig.f.Text1[4].Text, *sc.fieldAfter ? sc.fieldAfter : "untouched");
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SourceChoiceTest,
    ::testing::Values(
        SourceCase{"sine", {"SINE1", "STEP"}, 1, "SINE", ""},        // upper-cased, matched
        SourceCase{"S", {"SINE1", "STEP"}, 2, "S", ""},              // two match: the later one
        SourceCase{"", {"SINE1", "STEP", "NOISE"}, 3, "", ""},       // empty: the last source
        SourceCase{"3/", {"SINE1", "STEP"}, 1, "3/", ""},            // "/" without a match
        SourceCase{"XYZ", {"VARIA", "SINE1"}, 2, "SINE1", "SINE1"},  // skip the variable DC
        SourceCase{"XYZ", {"VARIA"}, 1, "VARIA", "VARIA"},           // ... unless it is alone
        SourceCase{"XYZ", {"SINE1", "VARIA"}, 1, "SINE1", "SINE1"}));

TEST(FindCoefficientsTest, CurrentSourceGivesPerAmpere) {
  StateSpace ss = test::RandomStable(2, 2, 1, 5);
  Rig rig;
  test::SweepDefaults(rig.m);
  // Only the first source is a voltage source, so "STEP2" is a current source and gives "/A". The
  // second run on the same Rig proves that the unit is set afresh.
  test::LoadStateSpace(rig.m, ss, 1, /*voltageSources=*/1, {"SINE1", "STEP2"});
  rig.m.SweepSettings[14] = "STEP";
  FindCoefficients(rig.m, rig.f, rig.host);
  EXPECT_EQ(rig.f.TransferUnit, "/A");
  rig.m.SweepSettings[14] = "SINE";
  FindCoefficients(rig.m, rig.f, rig.host);
  EXPECT_EQ(rig.f.TransferUnit, "/V");
}

TEST(FindCoefficientsTest, NoProbesOrSourcesOnlyBeeps) {
  Rig rig;
  test::SweepDefaults(rig.m);
  test::LoadStateSpace(rig.m, test::RcLowPass(1000, 1e-6), 1e6);
  // A valid run first, so that there are known coefficients to compare with after the refused
  // calls.
  FindCoefficients(rig.m, rig.f, rig.host);
  FreqState before = rig.f;
  for (int which = 0; which < 2; ++which) {
    // A fresh copy in each pass, so exactly one of the two counts is zero.
    Model m = rig.m;
    (which == 0 ? m.ProbeCount : m.InputCount) = 0;
    m.ABCD[1][1] = -5;  // would change the coefficients if they were recomputed
    FindCoefficients(m, rig.f, rig.host);
    // Both passes use the same host, so the beeps add up to 1 and then 2.
    EXPECT_EQ(rig.host.Beeps, which + 1);
    EXPECT_EQ(rig.f.DenCoef, before.DenCoef);
    EXPECT_EQ(rig.f.InputColumn, before.InputColumn);
    EXPECT_EQ(m.StatusCode, 0);
  }
}

TEST(FindCoefficientsTest, CircuitWithoutStatesShowsItsDirectGain) {
  // Two outputs of a resistive divider: D = 0.25 and -2 from the second source.
  StateSpace ss;
  // With no states, A and B are empty, but C still needs one empty row per output.
  ss.n = 0;
  ss.inputs = 2;
  ss.outputs = 2;
  ss.A = {};
  ss.B = {};
  ss.C = {{}, {}};
  ss.D = {{0.5, 0.25}, {1, -2}};
  Rig rig;
  test::SweepDefaults(rig.m);
  // Stale coefficients of an earlier circuit must not leak into the result.
  rig.f.DenCoef[1] = 3;
  rig.f.NumCoef[1][1] = 7;
  test::LoadStateSpace(rig.m, ss, 1, -1, {"SINE1", "STEP2"});
  FindCoefficients(rig.m, rig.f, rig.host);
  EXPECT_EQ(rig.host.Beeps, 0);
  // No states plus source 2 gives column 2, so the second column of D is used.
  EXPECT_EQ(rig.f.InputColumn, 2);
  for (double w : {0.001, 1.0, 1000.0}) {
    Sanalyze(rig.m, rig.f, w);
    EXPECT_DOUBLE_EQ(rig.f.Gain[1], 0.25);
    EXPECT_DOUBLE_EQ(rig.f.Phase[1], 0);
    EXPECT_DOUBLE_EQ(rig.f.Gain[2], 2);
    // The rounded constant differs from pi by about 3.5e-7, far more than EXPECT_DOUBLE_EQ allows,
    // so using full pi in the calculation would fail here.
    EXPECT_DOUBLE_EQ(rig.f.Phase[2], -3.141593);  // a negative real part: atan - 3.141593
  }
}

TEST(FindCoefficientsTest, SingularAIsDcFloating) {
  StateSpace ss;
  ss.n = 2;
  // The determinant is 0 * -1 - 0 * 1 = 0, so there is no finite gain at DC.
  ss.A = {{0, 0}, {1, -1}};  // the first state integrates without a DC path
  ss.B = {{1}, {0}};
  ss.C = {{0, 1}};
  ss.D = {{0}};
  Rig rig;
  test::SweepDefaults(rig.m);
  test::LoadStateSpace(rig.m, ss);
  FindCoefficients(rig.m, rig.f, rig.host);
  EXPECT_EQ(rig.m.StatusCode, kStatusDcFloating);
}

TEST(FindCoefficientsTest, ErrorCaptionFromTheCrossCheck) {
  Rig rig;
  test::SweepDefaults(rig.m);
  test::LoadStateSpace(rig.m, test::RcLowPass(1000, 1e-6), 1e6);
  // Replaces the state and source entries with plain decimals, so the coefficients come out as
  // exactly 0.001 without rounding from the division. This must happen between loading and
  // calculating.
  rig.m.ABCD[1][1] = -0.001;
  rig.m.ABCD[1][2] = 0.001;
  FindCoefficients(rig.m, rig.f, rig.host);
  ASSERT_EQ(rig.m.StatusCode, 0);
  EXPECT_EQ(rig.f.lblerrm.Caption, "Err = 0");  // exact agreement
  EXPECT_FALSE(rig.f.lblerrm.Visible);
  EXPECT_DOUBLE_EQ(rig.f.DenCoef[1], 0.001);
  EXPECT_DOUBLE_EQ(rig.f.NumCoef[1][1], 0.001);
}

// Time constants spread over many decades: the recursion's constant term loses its digits and
// the 3 % check stops the computation.
TEST(FindCoefficientsTest, WideTimeConstantSpreadIsRejected) {
  StateSpace ss;
  ss.n = 12;
  ss.A.assign(12, std::vector<double>(12, 0));
  // The matrix is upper triangular, so these are its poles, all negative: the model is stable and
  // is refused for its numbers alone. The exact constant term is 1e-6, while other coefficients
  // reach about 1e15, a span of 21 decades against the roughly 16 digits of a double.
  for (int i = 0; i < 12; ++i) ss.A[i][i] = -std::pow(10.0, i - 6);  // 1e-6 .. 1e5
  for (int i = 0; i + 1 < 12; ++i) ss.A[i][i + 1] = 0.5;
  ss.B.assign(12, std::vector<double>{1});
  ss.C = {std::vector<double>(12, 1)};
  ss.D = {{0}};
  Rig rig;
  test::SweepDefaults(rig.m);
  test::LoadStateSpace(rig.m, ss);
  FindCoefficients(rig.m, rig.f, rig.host);
  EXPECT_EQ(rig.m.StatusCode, kStatusTimeConstants);
}

TEST(CoefficientTableTest, RcLowPassTableText) {
  Rig rig;
  test::SweepDefaults(rig.m);
  test::LoadStateSpace(rig.m, test::RcLowPass(1000, 1e-6), 1e6);
  rig.m.ABCD[1][1] = -0.001;
  rig.m.ABCD[1][2] = 0.001;
  FindCoefficients(rig.m, rig.f, rig.host);
  RecordingSurface ts;
  // Starts with other text to prove that ShowCoefficients replaces it with the time scale.
  std::string range = "old";
  ShowCoefficients(rig.m, rig.f, ts, range);
  EXPECT_EQ(range, "1000000");
  std::vector<std::string> expected{
      "s^    Denom coefficient              Numerator  probe 1             Idem, probe 2",
      " 1    1 " + std::string(21, ' ') + " 0 ", " 0    .001 " + std::string(18, ' ') + " .001 "};
  EXPECT_EQ(CoefficientTableLines(rig.m, rig.f), expected);
  EXPECT_EQ(ts.Count(RecordingSurface::OpKind::Cls), 1);
  // The surface must receive the same lines that CoefficientTableLines returns, each ended by a
  // newline, after one clear.
  EXPECT_EQ(ts.PrintedText(), expected[0] + "\n" + expected[1] + "\n" + expected[2] + "\n");
}

TEST(CoefficientTableTest, DirectGainAppearsInTheLeadingRowAndColumnsFollowTheProbes) {
  // T1 = 2 + 1/(p+1) = (2p + 3)/(p + 1); T2 = -1/(p+1).
  StateSpace ss;
  ss.n = 1;
  ss.outputs = 2;
  ss.A = {{-1}};
  ss.B = {{1}};
  ss.C = {{1}, {-1}};
  ss.D = {{2}, {0}};
  Rig rig;
  test::SweepDefaults(rig.m);
  test::LoadStateSpace(rig.m, ss);
  FindCoefficients(rig.m, rig.f, rig.host);
  ASSERT_EQ(rig.m.StatusCode, 0);
  std::vector<std::string> lines = CoefficientTableLines(rig.m, rig.f);
  ASSERT_EQ(lines.size(), 3u);
  // The p^1 row holds the direct gains 2 and 0, and the p^0 row holds 3 and -1. A minus sign takes
  // the place of the leading space, so the columns stay aligned.
  EXPECT_EQ(lines[1], " 1    1 " + std::string(21, ' ') + " 2 " + std::string(24, ' ') + " 0 ");
  EXPECT_EQ(lines[2], " 0    1 " + std::string(21, ' ') + " 3 " + std::string(24, ' ') + "-1 ");
}

TEST(AppendAtColumnTest, StartsANewLineWhenThePositionIsPast) {
  std::vector<std::string> lines{"abcdef"};
  // Columns count from 1. The text already fills six columns, so column 4 is taken and "x" goes on
  // a new line after three spaces.
  AppendAtColumn(lines, 4, "x");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "abcdef");
  EXPECT_EQ(lines[1], "   x");
  // The last line is four characters long, so one space of padding puts "y" in column 6 on the
  // same line.
  AppendAtColumn(lines, 6, "y");
  EXPECT_EQ(lines[1], "   x y");
}

}  // namespace
}  // namespace cirvo
