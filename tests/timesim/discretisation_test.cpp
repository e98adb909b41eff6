// The one-step discretisation on hand-made ABCD tables, checked against closed forms.
#include "timesim/discretisation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>

#include "timesim/scope_rig.h"

namespace cirvo::test {
namespace {

// Runs ExpDeltaT on small state-space tables filled in by hand and compares the step matrix it
// leaves in StepMat with results worked out on paper. The ExpDeltaT tests share one path: build a
// ScopeRig, fill the model, type settings over the rig's own, call ExpDeltaT, then read the engine
// s and the controls c. They also cover the sweep figures, channel scaling, rejected settings and
// reuse of a current slot. The last tests take Fraction, ResetCache and the row products, which
// must match a plain sum bit for bit.
struct RcCase {
  double r, cap;
  const char* timebase;
  const char* resolution;
  double expectedStep;  // seconds per calculation step
};

class RcDiscretisation : public ::testing::TestWithParam<RcCase> {};

TEST_P(RcDiscretisation, PhiAndGammaFollowTheExponential) {
  const RcCase& k = GetParam();
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, k.r, k.cap);
  rig->Type(7, k.timebase);
  rig->Type(8, k.resolution);
  ExpDeltaT(rig->m, rig->s, rig->c);
  ASSERT_EQ(rig->s.SettingsError, SettingsRefusal::None);
  // The timebase text is read in single precision.
  EXPECT_NEAR(rig->s.TimeStep, k.expectedStep, k.expectedStep * 1e-6);
  const double h = rig->s.TimeStep, tau = k.r * k.cap;
  const auto& slot = rig->s.StepMat[0];
  // Row 1: Gamma in the input column 1, Phi in the state column 2.
  EXPECT_NEAR(slot[1][2], std::exp(-h / tau), 1e-5);
  EXPECT_NEAR(slot[1][1], 1 - std::exp(-h / tau), 1e-5);
  // The output row: 1 V/div is 600 screen units per volt.
  EXPECT_DOUBLE_EQ(slot[2][2], 600);
  EXPECT_DOUBLE_EQ(slot[2][1], 0);
  EXPECT_FLOAT_EQ(rig->s.Baseline[1], 2475 + 1800);  // shift -3 divisions
}

// A division has 48 steps times the resolution: "10m" at "2" gives 0.01 / 96 = 104 us, against a
// tau of 1 ms. The last case pairs a long timebase with the finest resolution, which brings h/tau
// back to about 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, RcDiscretisation,
    ::testing::Values(RcCase{1000, 1e-6, "10m", "2", 0.01 / 96},   // h/tau about 0.1
                      RcCase{1000, 10e-6, "10m", "1", 0.01 / 48},  // slow circuit
                      RcCase{100, 1e-6, "1m", "1", 0.001 / 48},    // h/tau about 0.2
                      RcCase{10, 1e-6, "1m", "2", 0.001 / 96},     // h/tau about 1
                      RcCase{10, 1e-6, "1m", "1", 0.001 / 48},     // h/tau about 2
                      RcCase{1e6, 1e-9, "5", "199", 5.0 / (199 * 48)}));

// In these cases stepsPerPoint is iterations times pixelStep, as in 2 * 2 = 4. A trailing "+"
// raises the samples from 480 to 480 * stepsPerPoint, so "2+" gives 1920.
struct ResolutionCase {
  const char* text;
  int iterations, pixelStep, stepsPerPoint, samples;
  const char* storedText;
};

class Resolution : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(Resolution, GivesPointsAndSamplesPerSweep) {
  const ResolutionCase& k = GetParam();
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 10e-6);
  rig->Type(8, k.text);
  ExpDeltaT(rig->m, rig->s, rig->c);
  EXPECT_EQ(rig->s.Iterations, k.iterations);
  EXPECT_EQ(rig->s.PixelStep, k.pixelStep);
  EXPECT_EQ(rig->s.StepsPerPoint, k.stepsPerPoint);
  EXPECT_EQ(rig->s.SamplesPerSweep, k.samples);
  EXPECT_EQ(rig->m.SweepSettings[8], k.storedText);
  // The expected step goes through ParseValue as well, because a double 0.01 would differ from the
  // single-precision reading by more than this comparison allows.
  EXPECT_DOUBLE_EQ(rig->s.TimeStep, double(ParseValue("10m")) / (48.0 * k.iterations));
}

// Zero and unreadable text fall back to 1 and 500 is limited to 199. The stored text is rewritten
// to match, so it shows the resolution in use.
INSTANTIATE_TEST_SUITE_P(Cases, Resolution,
                         ::testing::Values(ResolutionCase{"1", 1, 3, 3, 480, "1"},
                                           ResolutionCase{"2", 2, 2, 4, 480, "2"},
                                           ResolutionCase{"2+", 2, 2, 4, 1920, "2+"},
                                           ResolutionCase{"10+", 10, 1, 10, 4800, "10+"},
                                           ResolutionCase{"3", 3, 1, 3, 480, "3"},
                                           ResolutionCase{"0", 1, 3, 3, 480, "1"},
                                           ResolutionCase{"abc", 1, 3, 3, 480, "1"},
                                           ResolutionCase{"500", 199, 1, 199, 480, "199"}));

TEST(ExpDeltaT, NonPositiveTimebaseBecomesOneSecond) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1e6, 1);  // slow enough for a 1 s division
  rig->Type(7, "-5m");
  ExpDeltaT(rig->m, rig->s, rig->c);
  EXPECT_EQ(rig->s.Timebase, 1);
  EXPECT_EQ(rig->m.SweepSettings[7], "1");
}

TEST(ExpDeltaT, ChannelTextGivesScaleAndBaseline) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 10e-6);
  // ABCD has the state columns first and the input columns after them, while StepMat has the
  // inputs first. So C = 0.5 here ends up in slot column 2 and D = 0.25 in column 1.
  rig->m.ABCD[2][1] = 0.5;
  rig->m.ABCD[2][2] = 0.25;
  rig->Type(1, "2,-1");
  ExpDeltaT(rig->m, rig->s, rig->c);
  // Two units per division at 600 screen units each give 600 / 2 = 300. The shift of -1 division
  // adds 600 to the middle line at 2475.
  EXPECT_FLOAT_EQ(rig->s.Sensitivity[1], 300);
  EXPECT_FLOAT_EQ(rig->s.Baseline[1], 3075);
  EXPECT_DOUBLE_EQ(rig->s.StepMat[0][2][2], 150);  // s * C
  EXPECT_DOUBLE_EQ(rig->s.StepMat[0][2][1], 75);   // s * D
}

TEST(ExpDeltaT, AcMarkIsStoredWithTheChannel) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 10e-6);
  rig->Type(3, "2V,1");
  rig->c.LblAC[3].Visible = true;
  ExpDeltaT(rig->m, rig->s, rig->c);
  EXPECT_EQ(rig->m.SweepSettings[3], "2V,1@");
}

TEST(ExpDeltaT, ZeroSensitivityIsRefusedWithItsChannel) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 10e-6);
  rig->Type(1, "0,2");
  ExpDeltaT(rig->m, rig->s, rig->c);
  EXPECT_EQ(rig->s.SettingsError, SettingsRefusal::ZeroYPerDiv);
  EXPECT_EQ(rig->s.RefusedChannel, 1);
  EXPECT_EQ(RefusedField(rig->s.SettingsError, rig->s.RefusedChannel), 1);
  // Corrected, the refusal goes and the slot is written.
  rig->Type(1, "1,2");
  ExpDeltaT(rig->m, rig->s, rig->c);
  EXPECT_EQ(rig->s.SettingsError, SettingsRefusal::None);
  EXPECT_EQ(rig->s.RefusedChannel, 0);
}

// The refused channel is the probe of the failing output, not the output's number.
TEST(ExpDeltaT, ARefusedYPerDivNamesTheProbesChannel) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 10e-6);
  rig->m.ProbeKind[1] = kProbeFree;
  rig->m.ProbeKind[4] = kProbeVoltage;
  rig->m.ProbeOutput[4] = 1;
  rig->m.OutputProbe[1] = 4;
  rig->Type(4, "0");
  ExpDeltaT(rig->m, rig->s, rig->c);
  EXPECT_EQ(rig->s.SettingsError, SettingsRefusal::ZeroYPerDiv);
  EXPECT_EQ(rig->s.RefusedChannel, 4);
}

TEST(ExpDeltaT, StepTooLongForTheCircuitIsRejected) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1, 1e-6);  // tau = 1 us
  rig->Type(7, "10m");      // h = 104 us: the series does not converge
  rig->s.StepMat[0][1][2] = 12345;
  ExpDeltaT(rig->m, rig->s, rig->c);
  EXPECT_EQ(rig->s.SettingsError, SettingsRefusal::TimebaseTooLong);
  EXPECT_EQ(RefusedField(rig->s.SettingsError, rig->s.RefusedChannel), 7);
  EXPECT_EQ(rig->s.StepMat[0][1][2], 12345);  // Phi of the slot not written
}

// The rejected timebase says which resolution would fit: with that many iterations the step is
// taken, with one fewer it is not; a timebase no resolution can serve says so.
TEST(ExpDeltaT, ARejectedTimebaseNamesTheIterationsThatFit) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1, 1e-6);  // tau = 1 us
  rig->Type(7, "1m");       // h = 10.4 us at 2 iterations
  ExpDeltaT(rig->m, rig->s, rig->c);
  ASSERT_EQ(rig->s.SettingsError, SettingsRefusal::TimebaseTooLong);
  const int fit = FittingIterations(rig->m, 1e-3);
  ASSERT_GT(fit, 2);
  ASSERT_LE(fit, 199);
  EXPECT_EQ(rig->s.TimebaseHint, "(Iterations " + std::to_string(fit) + " would fit)");
  for (int iterations : {fit - 1, fit}) {
    rig->Type(8, std::to_string(iterations));
    rig->m.Recompute = 1;
    ExpDeltaT(rig->m, rig->s, rig->c);
    EXPECT_EQ(rig->s.SettingsError,
              iterations == fit ? SettingsRefusal::None : SettingsRefusal::TimebaseTooLong)
        << iterations;
  }
  rig->Type(7, "1");  // 1 s/div: 104 us even at 199 iterations
  rig->Type(8, "2");
  ExpDeltaT(rig->m, rig->s, rig->c);
  EXPECT_EQ(rig->s.TimebaseHint,
            "(no Iterations value up to 199 fits: choose fewer seconds per division)");
}

TEST(ExpDeltaT, CurrentSlotIsNotRecomputed) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 1e-6);
  ExpDeltaT(rig->m, rig->s, rig->c);
  // A slot counts as current when its key equals the switch state and no recomputation is asked
  // for. The test sets both by hand.
  rig->m.CacheKey[0] = rig->m.SwitchState;
  rig->m.Recompute = 0;
  // No decaying circuit has a Phi of 7, so the value survives only if the slot is skipped.
  rig->s.StepMat[0][1][2] = 7;
  ExpDeltaT(rig->m, rig->s, rig->c);
  EXPECT_EQ(rig->s.StepMat[0][1][2], 7);
  // A changed setting makes it current again.
  rig->Type(7, "5m");
  // The key still matches here, so it is the changed setting alone that brings the recomputation.
  ExpDeltaT(rig->m, rig->s, rig->c);
  EXPECT_NEAR(rig->s.StepMat[0][1][2], std::exp(-0.005 / 96 / 1e-3), 1e-5);
}

TEST(ExpDeltaT, CircuitWithoutStatesWritesOnlyOutputRows) {
  auto rig = std::make_unique<ScopeRig>();
  Model& m = rig->m;
  m.StateCount = 0;
  m.InputCount = 1;
  m.ProbeCount = 1;
  m.OutputCount = 1;
  m.MatRows = 1;
  m.MatCols = 1;
  m.ABCD[1][1] = 0.5;  // a divider: y = u / 2
  m.ProbeKind[1] = 2;
  m.ProbeOutput[1] = 1;
  m.OutputProbe[1] = 1;
  m.Recompute = 1;
  ExpDeltaT(m, rig->s, rig->c);
  EXPECT_EQ(rig->s.SettingsError, SettingsRefusal::None);
  EXPECT_DOUBLE_EQ(rig->s.StepMat[0][1][1], 300);
}

// Two states: dx1/dt = x2, dx2/dt = -w^2 x1 (an undamped oscillator) from rest at x1 = 1.
// Phi = [cos wh, sin wh / w; -w sin wh, cos wh].
TEST(ExpDeltaT, OscillatorTransitionMatrixIsARotation) {
  auto rig = std::make_unique<ScopeRig>();
  Model& m = rig->m;
  const double w = 2 * M_PI * 100;
  m.StateCount = 2;
  m.InputCount = 1;
  m.ProbeCount = 1;
  m.OutputCount = 1;
  m.MatRows = 3;
  m.MatCols = 3;
  m.TimeScale = w;  // scaled time: A becomes [0 1; -1 0], B = [0; 1]
  m.ABCD[1][2] = 1;
  m.ABCD[2][1] = -1;
  m.ABCD[2][3] = 1;
  m.ABCD[3][1] = 1;
  m.ProbeKind[1] = 2;
  m.ProbeOutput[1] = 1;
  m.OutputProbe[1] = 1;
  m.Recompute = 1;
  ExpDeltaT(m, rig->s, rig->c);
  ASSERT_EQ(rig->s.SettingsError, SettingsRefusal::None);
  const double a = w * rig->s.TimeStep;
  const auto& slot = rig->s.StepMat[0];
  EXPECT_NEAR(slot[1][2], std::cos(a), 1e-6);
  EXPECT_NEAR(slot[1][3], std::sin(a), 1e-6);
  EXPECT_NEAR(slot[2][2], -std::sin(a), 1e-6);
  EXPECT_NEAR(slot[2][3], std::cos(a), 1e-6);
  // Gamma = (Phi - I) A^-1 B with A^-1 B = [-1; 0] in scaled units.
  EXPECT_NEAR(slot[1][1], 1 - std::cos(a), 1e-6);
  EXPECT_NEAR(slot[2][1], std::sin(a), 1e-6);
}

TEST(Fraction, IsTheFractionalPart) {
  EXPECT_DOUBLE_EQ(Fraction(2.25), 0.25);
  // The part is measured from the next lower integer, -0.25 - (-1) = 0.75, so it is not negative
  // even for negative input.
  EXPECT_DOUBLE_EQ(Fraction(-0.25), 0.75);
  EXPECT_DOUBLE_EQ(Fraction(3), 0);
}

TEST(ResetCache, ForgetsEverySlot) {
  Model m;
  // Keys and ages start away from their reset values, so a slot left out would show.
  m.CacheKey = {1, 2, 3, 4, 5, 6};
  m.CacheAge = {9, 9, 9, 9, 9, 9};
  m.Recompute = 1;
  ResetCache(m);
  for (int k = 0; k < kCacheSlots; ++k) {
    EXPECT_EQ(m.CacheKey[size_t(k)], -1);
    EXPECT_EQ(m.CacheAge[size_t(k)], 0);
  }
  EXPECT_EQ(m.Recompute, 0);
}

TEST(MatRows, EqualOneRowAtATimeToTheBit) {
  // Terms of very different sizes, so a sum in any other order comes out different.
  auto rig = std::make_unique<ScopeRig>();
  // The fixed seed repeats the same numbers on each run, so a failure can be reproduced.
  std::mt19937_64 rng(4);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-9, 9);
  auto draw = [&] { return mantissa(rng) * std::pow(10.0, exponent(rng)); };
  for (int trial = 0; trial < 20; ++trial) {
    for (int rows = 1; rows <= 30; ++rows) {
      rig->m.MatCols = int16_t(1 + (rows + trial) % (kMatCols - 1));
      rig->m.CacheSlot = int16_t(trial % kCacheSlots);
      // Keeps the last row used, first + rows - 1, at or below kMatRows - 1 even with 30 rows.
      const int first = 1 + trial % (kMatRows - 30);
      auto& slot = rig->s.StepMat[size_t(rig->m.CacheSlot)];
      for (int r = first; r < first + rows; ++r)
        for (int col = 0; col < kMatCols; ++col) slot[size_t(r)][size_t(col)] = draw();
      for (double& v : rig->s.SimVector) v = draw();
      // The reference adds the products from column 1 upwards. Floating-point sums depend on their
      // order, so MatRows may work on several rows together but must keep this order within each
      // row.
      auto plain = [&](int row) {
        double sum = 0;
        for (int col = 1; col <= rig->m.MatCols; ++col)
          sum += rig->s.SimVector[size_t(col)] * slot[size_t(row)][size_t(col)];
        return sum;
      };
      double out[31];
      MatRows(rig->m, rig->s, first, rows, out);
      // Comparing the bits is stricter than ==, which would take -0 and +0 as equal.
      for (int k = 0; k < rows; ++k)
        ASSERT_EQ(std::bit_cast<uint64_t>(out[k]), std::bit_cast<uint64_t>(plain(first + k)))
            << rows << " rows, row " << k << ", " << rig->m.MatCols << " columns";
      // A list in any order, with repeats, as the switches name their driving rows.
      int list[30];
      // The entries are matrix row numbers, not offsets from first, and stay among the rows just
      // filled.
      for (int k = 0; k < rows; ++k) list[k] = first + int(rng() % unsigned(rows));
      MatRowList(rig->m, rig->s, list, rows, out);
      for (int k = 0; k < rows; ++k)
        ASSERT_EQ(std::bit_cast<uint64_t>(out[k]), std::bit_cast<uint64_t>(plain(list[k])))
            << rows << " listed rows, row " << list[k];
    }
  }
}

}  // namespace
}  // namespace cirvo::test
