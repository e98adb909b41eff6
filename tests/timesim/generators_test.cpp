// Generator preparation and per-step evaluation, kind by kind, on a hand-made RC whose probe 1
// reads the capacitor voltage (600 screen units per volt at the default 1 V/div).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "model/status.h"
#include "sources/gen_catalogue.h"
#include "sources/kinds/agc.h"
#include "sources/kinds/battery.h"
#include "sources/kinds/delayed_copy.h"
#include "sources/kinds/multiplier.h"
#include "sources/kinds/rectifier.h"
#include "sources/kinds/steps.h"
#include "sources/kinds/wave_file.h"
#include "support/builtin_kinds.h"
#include "timesim/generator_eval.h"
#include "timesim/scope_rig.h"

namespace cirvo::test {
namespace {

// The rig's engine copy of a generator kind, to look at what its preparation left.
template <typename K>
K& Own(ScopeRig& rig, int kind) {
  K* k = KindAs<K>(rig.s.Gens, kind);
  if (!k) throw std::runtime_error("the engine has no copy of kind " + std::to_string(kind));
  return *k;
}

// A rig with input 1 driven by the given generator and the probe reading x volts.
std::unique_ptr<ScopeRig> Prepared(int kind, const std::string& s1, const std::string& s2,
                                   const std::string& s3, const std::string& s4, int driver = 0) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 10e-6);
  HandGenerator(rig->m, 1, kind, s1, s2, s3, s4);
  rig->m.Generators[1].DriverOutput = int16_t(driver);
  ExpDeltaT(rig->m, rig->s, rig->c);
  PrepareGenerators(rig->m, rig->s);
  return rig;
}

double Evaluate(ScopeRig& rig, double probeVolts, double time = 0) {
  rig.s.SimVector[2] = probeVolts;  // the state is the probe's voltage
  rig.s.SimTime = time;
  EvaluateGenerators(rig.m, rig.s, rig.host);
  return rig.s.SimVector[1];
}

struct GenCase {
  const char* name;
  int kind;
  const char *s1, *s2, *s3, *s4;
  int driver;
  double probeVolts;
  double time;
  double expected;
};

class GeneratorValue : public ::testing::TestWithParam<GenCase> {};

TEST_P(GeneratorValue, FollowsItsRule) {
  const GenCase& k = GetParam();
  auto rig = Prepared(k.kind, k.s1, k.s2, k.s3, k.s4, k.driver);
  ASSERT_EQ(rig->m.StatusCode, 0);
  EXPECT_NEAR(Evaluate(*rig, k.probeVolts, k.time), k.expected, 1e-5 * (1 + std::fabs(k.expected)));
}

std::string CaseName(const ::testing::TestParamInfo<GenCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GeneratorValue,
    ::testing::Values(
        // Sine: offset + amplitude * sin(w t + phase).
        GenCase{"SineAtZero", kGenSine, "50", "90", "2", "1", 0, 0, 0, 3},
        GenCase{"SineQuarterPeriodLater", kGenSine, "50", "90", "2", "1", 0, 0, 0.005, 1},
        GenCase{"SineKiloHertz", kGenSine, "1k", "0", "1", "0", 0, 0, 0.25e-3, 1},
        // Comparator: exactly 0 gives the second value.
        GenCase{"ComparatorAtZero", kGenComparator, "5", "-5", "1", "", 1, 0, 0, -5},
        GenCase{"ComparatorAbove", kGenComparator, "5", "-5", "1", "", 1, 0.01, 0, 5},
        // Quantiser: floor(gain * p / step) * step + offset + step / 2.
        GenCase{"QuantiserUp", kGenQuantiser, "0.5", "1", "0", "1", 1, 1.2, 0, 1.25},
        GenCase{"QuantiserNegative", kGenQuantiser, "0.5", "1", "0", "1", 1, -0.1, 0, -0.25},
        GenCase{"QuantiserZeroStep", kGenQuantiser, "0", "1", "0", "1", 1, 0.00033, 0, 0.00035},
        GenCase{"Constant", kGenConstant, "3.3", "", "", "", 0, 7, 0, double(3.3f)},
        // Clip: gain * p kept between the limits; with "D" only what lies outside.
        GenCase{"ClipInside", kGenClip, "1", "-1", "2", "1", 1, 0.3, 0, 0.6},
        GenCase{"ClipAbove", kGenClip, "1", "-1", "2", "1", 1, 0.8, 0, 1},
        GenCase{"ClipBelow", kGenClip, "1", "-1", "2", "1", 1, -2, 0, -1},
        GenCase{"ClipOutsidePart", kGenClip, "1", "-1", "2", "1D", 1, 0.8, 0, 0.6},
        // Multiplier: factor * p1 * p, upper limit S3; with "S" sign(p) * factor * p1.
        GenCase{"Multiplier", kGenMultiplier, "1", "2", "100", "", 1, 0.5, 0, 0.5},
        GenCase{"MultiplierLimited", kGenMultiplier, "1", "2", "0.3", "", 1, 0.5, 0, 0.3},
        GenCase{"MultiplierSign", kGenMultiplier, "1S", "2", "100", "", 1, -0.5, 0, 1},
        // Polynomial: 2 x^2 + 3 x + 4.
        GenCase{"Polynomial", kGenPolynomial, "1", "2", "3", "4", 1, 0.5, 0, 6},
        // Divider: 2 / p + 1 within +-10, letters choose the sign behaviour.
        GenCase{"Divider", kGenDivider, "1", "2", "1", "10", 1, 0.5, 0, 5},
        GenCase{"DividerLimited", kGenDivider, "1", "2", "1", "10", 1, 0.1, 0, 10},
        GenCase{"DividerAtZero", kGenDivider, "1", "2", "1", "10", 1, 0, 0, 10},
        GenCase{"DividerPNegative", kGenDivider, "1", "2", "1", "10P", 1, -0.5, 0, 0},
        GenCase{"DividerNPositive", kGenDivider, "1", "2", "1", "10 N ", 1, 0.5, 0, 0},
        GenCase{"DividerANegative", kGenDivider, "1", "2", "1", "10A", 1, -0.5, 0, -10},
        GenCase{"DividerBPositive", kGenDivider, "1", "2", "1", "10B", 1, 0.5, 0, 10},
        // AGC of type 0: gain table 0 -> 1, 1 -> 3, 2 -> 3 over the probe in volts.
        GenCase{"AgcBelowFirst", kGenAgc, "1", "1", "0", "0,1\r\n1,3\r\n2,3", 1, -0.5, 0, 1},
        GenCase{"AgcInterpolated", kGenAgc, "1", "1", "0", "0,1\r\n1,3\r\n2,3", 1, 0.5, 0, 2},
        GenCase{"AgcAboveLast", kGenAgc, "1", "1", "0", "0,1\r\n1,3\r\n2,3", 1, 5, 0, 3},
        // Type 1 multiplies by the first probe in volts.
        GenCase{"AgcTimesProbe", kGenAgc, "1", "1", "1", "0,1\r\n1,3\r\n2,3", 1, 0.5, 0, 1}),
    CaseName);

TEST(GeneratorValue, VariableDcAndBatteryGiveTheirPresentValue) {
  auto rig = Prepared(kGenVariableDC, "1", "0.1", "", "");
  rig->m.VarSourceValue = 2.5;
  EXPECT_DOUBLE_EQ(Evaluate(*rig, 0), 2.5);
  EXPECT_FLOAT_EQ(float(rig->m.VarSourceStep), 0.1f);

  auto batt = Prepared(kGenBattery, "1", "2AV", "0.5", "3,8");
  auto& battery = Own<kinds::BatteryKind>(*batt, kGenBattery);
  EXPECT_TRUE(battery.BattOn);
  EXPECT_EQ(battery.BattMode, 2);
  EXPECT_FLOAT_EQ(battery.BattLimit, 8);
  battery.BattValue = 4.5;
  EXPECT_DOUBLE_EQ(Evaluate(*batt, 0), 4.5);
}

TEST(GeneratorValue, NoiseUsesTheHostRandomNumbers) {
  auto rig = Prepared(kGenNoise, "2", "1", "0", "");
  FakeHost twin;  // same seed as the rig's host
  const double r = twin.Random();
  EXPECT_DOUBLE_EQ(Evaluate(*rig, 0), double(1 + 2 * (r - 0.5)));

  auto peaky = Prepared(kGenNoise, "2", "1", "1", "");
  FakeHost twin2;
  const double q = twin2.Random() - 0.5;
  EXPECT_NEAR(Evaluate(*peaky, 0), 1 + 2 * 4 * q * q * q, 1e-12);
}

TEST(GeneratorValue, WaveFileReadsOnePeriodOfItsTrack) {
  auto rig = Prepared(kGenWaveFile, "40", "1m", "", "");  // one unit per dot, 10 ms period
  rig->m.WaveData[1][4] = 10;
  rig->m.WaveData[1][244] = 20;
  rig->m.WaveData[1][484] = 30;
  const double period = Own<kinds::WaveFileKind>(*rig, kGenWaveFile).WavePeriod;
  EXPECT_NEAR(period, 0.01, 1e-9);
  EXPECT_DOUBLE_EQ(Evaluate(*rig, 0, 0), 10);
  EXPECT_DOUBLE_EQ(Evaluate(*rig, 0, period / 2), 20);
  EXPECT_DOUBLE_EQ(Evaluate(*rig, 0, period), 10);

  auto beam = Prepared(kGenPwmFile, "80", "0", "", "");  // period 0: the wave follows the beam
  beam->m.WaveData[2][4] = 3;
  beam->m.WaveData[2][244] = -3;
  beam->s.BeamX = 60;
  EXPECT_DOUBLE_EQ(Evaluate(*beam, 0), 6);
  beam->s.BeamX = 3660;
  EXPECT_DOUBLE_EQ(Evaluate(*beam, 0), -6);
}

TEST(GeneratorValue, SlidingModeKeepsItsHysteresisState) {
  auto rig = Prepared(kGenSlidingMode, "2", "1", "0.1", "", 1);
  EXPECT_DOUBLE_EQ(Evaluate(*rig, 0.5), 2);    // above the band: state on, p1 positive
  EXPECT_DOUBLE_EQ(Evaluate(*rig, 0.05), 0);   // inside: state kept, p1 inside the band
  EXPECT_DOUBLE_EQ(Evaluate(*rig, -0.5), -2);  // below: state off, p1 negative
  EXPECT_DOUBLE_EQ(Evaluate(*rig, -0.05), 0);
}

TEST(GeneratorValue, DelayedCopyReappearsElevenStepsLater) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 10e-6);
  // Input 1 copies input 2 (a sine) 1 ms late at a step of 0.1 ms.
  rig->m.InputCount = 2;
  rig->m.MatCols = 3;
  rig->m.ABCD[1][3] = 0;
  rig->m.ABCD[2][3] = 0;
  HandGenerator(rig->m, 1, kGenDelayedCopy, "Sine", "1m");
  HandGenerator(rig->m, 2, kGenSteps, "1", "0", "1", "1");
  rig->m.Generators[1].SourceName = "DELA";
  rig->m.Generators[2].SourceName = "SINE2";
  rig->Type(7, "4.8m");  // 0.1 ms per step at resolution 1
  rig->Type(8, "1");
  ExpDeltaT(rig->m, rig->s, rig->c);
  ASSERT_NEAR(rig->s.TimeStep, 1e-4, 1e-10);
  PrepareGenerators(rig->m, rig->s);
  EXPECT_EQ(rig->m.Generators[1].Setting[1], "SI");  // stored back in the slot
  EXPECT_EQ(Own<kinds::DelayedCopyKind>(*rig, kGenDelayedCopy).DelaySource, 2);
  EXPECT_EQ(Own<kinds::DelayedCopyKind>(*rig, kGenDelayedCopy).DelaySteps, 10);
  // Feed a marker value through input 2 by hand and watch input 1.
  for (int step = 0; step < 30; ++step) {
    rig->s.SimVector[2] = step == 5 ? 1.0 : 0.0;
    const double before = rig->s.SimVector[2];
    // Only the delay: evaluate input 1 alone by hiding input 2's kind.
    rig->m.Generators[2].SourceGenKind = kGenNone;
    EvaluateGenerators(rig->m, rig->s, rig->host);
    EXPECT_EQ(rig->s.SimVector[1], step == 16 ? 1.0 : 0.0) << "step " << step;
    EXPECT_EQ(rig->s.SimVector[2], before);
  }
}

TEST(GeneratorValue, RectifierOutputsSineSegmentsPerPulse) {
  // Six pulses of a 50 Hz, 100 Vrms mains at alpha 30 degrees.
  auto rig = Prepared(kGenRectifier, "6", "100", "50", "30");
  const double twoPi = 6.283185308;
  auto& rect = Own<kinds::RectifierKind>(*rig, kGenRectifier);
  EXPECT_FLOAT_EQ(rect.PulseAngle, float(twoPi / 6));
  EXPECT_FLOAT_EQ(rect.Alpha, float(30 * twoPi / 360));
  EXPECT_FLOAT_EQ(rect.FireWindow, float(twoPi / 12 + twoPi / 4));
  RestartGenerators(rig->s);
  const float hi = rect.Alpha + rect.FireWindow;
  const float lo = hi - rect.PulseAngle;
  for (int step = 0; step < 500; ++step) {
    const double v = Evaluate(*rig, 0);
    EXPECT_GT(rect.RectPhase, lo - 1e-5f);
    EXPECT_LE(rect.RectPhase, hi + 1e-5f);
    EXPECT_NEAR(v, rect.RectAmplitude * std::sin(double(rect.RectPhase)), 1e-9);
  }
  EXPECT_FLOAT_EQ(rect.RectAmplitude, float(100 * 1.4142));
}

TEST(GeneratorValue, RectifierWithNegativePulsesCutsNegativeOutput) {
  auto rig = Prepared(kGenRectifier, "-1", "10", "50", "200");  // alpha limited to 3 rad
  for (int step = 0; step < 2000; ++step) EXPECT_GE(Evaluate(*rig, 0), 0);
  EXPECT_FLOAT_EQ(Own<kinds::RectifierKind>(*rig, kGenRectifier).Alpha, 3.0f);
}

struct SyncCase {
  const char* name;
  const char* sourceName;
  bool hasQ;
  double varValue;
  int32_t traceY1;
  double time;
  float phasePos, phaseSetting;
};

class SineSynchroniser : public ::testing::TestWithParam<SyncCase> {};

// A 50 Hz sine named with "*" or "#" moves the phase of the switches in twelfths of its period.
TEST_P(SineSynchroniser, SetsThePhasePosition) {
  const SyncCase& k = GetParam();
  auto rig = Prepared(kGenSine, "50", "0", "1", "0");
  rig->m.TimedSwitches = 1;
  rig->m.PhaseSetting = 7;
  rig->m.HasQ = k.hasQ;
  rig->m.VarSourceValue = k.varValue;
  rig->m.Generators[1].SourceName = k.sourceName;
  PrepareGenerators(rig->m, rig->s);  // again, now that the analysis named the input
  rig->s.TraceY[1] = k.traceY1;
  Evaluate(*rig, 0, k.time);
  EXPECT_NEAR(rig->s.PhasePos, k.phasePos, 1e-4);
  EXPECT_FLOAT_EQ(rig->m.PhaseSetting, k.phaseSetting);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SineSynchroniser,
    ::testing::Values(
        // Without Q switches the setting shifts the phase by w twelfths (w limited to -6..6).
        SyncCase{"ShiftAtZero", "SIN*3", false, 2, 0, 0, 2, 7},
        SyncCase{"ShiftQuarterPeriod", "SIN*3", false, 2, 0, 0.005, 5, 7},
        SyncCase{"ShiftLimited", "SIN*3", false, 9, 0, 0, 6, 7},
        SyncCase{"ShiftNegative", "SIN*3", false, -3, 0, 0, 9, 7},
        // With Q switches it becomes the phase setting (0..12) and the phase is the sine's own.
        SyncCase{"QSetting", "SIN*3", true, 4, 0, 0.005, 3, 4},
        SyncCase{"QSettingLimited", "SIN*3", true, 20, 0, 0, 0, 12},
        // "#": the height of the first trace in divisions steers it.
        SyncCase{"TraceSteered", "SIN#", false, 0, 1290, 0, 2, 7}),
    [](const ::testing::TestParamInfo<SyncCase>& info) { return std::string(info.param.name); });

TEST(SineSynchroniser, OnlyTheNamedInputMovesThePhase) {
  auto rig = Prepared(kGenSine, "50", "0", "1", "0");
  rig->m.TimedSwitches = 2;  // another input synchronises
  rig->m.VarSourceValue = 2;
  rig->s.PhasePos = 11;
  Evaluate(*rig, 0, 0.001);
  EXPECT_EQ(rig->s.PhasePos, 11);
}

TEST(PrepareGenerators, StepsTableAndPointToPoint) {
  auto plain = Prepared(kGenSteps, "10m", "0", "1", "1,2\r\n0");
  auto& plainSteps = Own<kinds::StepsKind>(*plain, kGenSteps);
  EXPECT_EQ(plainSteps.StepCount, 3);
  EXPECT_DOUBLE_EQ(plainSteps.StepDelta[1], 1);
  EXPECT_DOUBLE_EQ(plainSteps.StepDelta[2], 0);
  EXPECT_EQ(plainSteps.SlopeStep, 0);  // no slope: pure jumps

  auto ptp = Prepared(kGenSteps, "10m", "PTP", "1", "1,2\r\n0");
  auto& ptpSteps = Own<kinds::StepsKind>(*ptp, kGenSteps);
  EXPECT_EQ(ptpSteps.SlopeStep, -1);
  // Deltas 1 (from the last level 0) and -1, then scaled to changes per calculation step.
  const double rate = ptp->s.TimeStep / double(ParseValue("10m"));
  EXPECT_NEAR(ptpSteps.StepRate[1], rate / 2, 1e-12);
  EXPECT_NEAR(ptpSteps.StepDelta[1], 1 * rate / 2, 1e-12);
  EXPECT_NEAR(ptpSteps.StepDelta[2], -1 * rate, 1e-12);
}

// A list saved with line feeds alone (edited on Linux) used to collapse into one line: "1,2\n0"
// read as one step of count 2 and "1\n2\n3" as a single level of 123.
TEST(PrepareGenerators, ListLinesEndAtALineFeedAloneToo) {
  struct Case {
    const char* list;
    const char* asCrLf;  // the same list as the program writes it
    int steps;           // StepCount, one more than the levels read
  };
  const Case cases[] = {{"1,2\n0", "1,2\r\n0", 3},
                        {"1\n2\n3", "1\r\n2\r\n3", 4},
                        {"1\r\n2\n3\r\n", "1\r\n2\r\n3", 4},
                        {"1\r2\r3", "1\r\n2\r\n3", 4},
                        {"\n\n5\n", "5", 2}};
  for (const Case& c : cases) {
    auto rig = Prepared(kGenSteps, "10m", "0", "1", c.list);
    auto same = Prepared(kGenSteps, "10m", "0", "1", c.asCrLf);
    EXPECT_EQ(Own<kinds::StepsKind>(*rig, kGenSteps).StepCount, c.steps) << c.list;
    auto& sameSteps = Own<kinds::StepsKind>(*same, kGenSteps);
    EXPECT_EQ(sameSteps.StepCount, c.steps) << c.asCrLf;
    for (int i = 1; i <= c.steps; ++i) {
      EXPECT_EQ(Own<kinds::StepsKind>(*rig, kGenSteps).StepDelta[size_t(i)],
                sameSteps.StepDelta[size_t(i)])
          << c.list << " " << i;
      EXPECT_EQ(Own<kinds::StepsKind>(*rig, kGenSteps).StepRate[size_t(i)],
                sameSteps.StepRate[size_t(i)])
          << c.list << " " << i;
    }
  }
  // AGC pairs: input, gain per line.
  auto crlf = Prepared(kGenAgc, "0", "0", "0", "1,2\r\n3,4\r\n5,6");
  auto lf = Prepared(kGenAgc, "0", "0", "0", "1,2\n3,4\n5,6");
  EXPECT_EQ(Own<kinds::AgcKind>(*lf, kGenAgc).AgcCount,
            Own<kinds::AgcKind>(*crlf, kGenAgc).AgcCount);
  EXPECT_GT(Own<kinds::AgcKind>(*crlf, kGenAgc).AgcCount, 2);
}

TEST(PrepareGenerators, StepsRepeatedPerSweepShowTheirFrequency) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 10e-6);
  HandGenerator(rig->m, 1, kGenSteps, "S2", "0", "1", "1\r\n0");
  rig->Type(7, "1m");
  ExpDeltaT(rig->m, rig->s, rig->c);
  PrepareGenerators(rig->m, rig->s);
  EXPECT_EQ(rig->s.StepFreqText, " 200 Hz");
}

TEST(PrepareGenerators, StepsGiveTheirLevelsInTurn) {
  // Width 1 ms at 0.1 ms per step: levels 2, 2 (count 2 = 2 ms), then -1 for 1 ms, repeating.
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 10e-6);
  HandGenerator(rig->m, 1, kGenSteps, "1m", "0", "1", "2,2\r\n-1");
  rig->Type(7, "4.8m");
  rig->Type(8, "1");
  ExpDeltaT(rig->m, rig->s, rig->c);
  PrepareGenerators(rig->m, rig->s);
  RestartGenerators(rig->s);
  int twos = 0, minus = 0;
  for (int step = 0; step < 300; ++step) {
    const double v = Evaluate(*rig, 0);
    if (v == 2) ++twos;
    if (v == -1) ++minus;
    // (the boundary steps themselves depend on the rounding of the summed rates)
    if (step < 19) {
      EXPECT_EQ(v, 2) << step;
    } else if (step > 20 && step < 29) {
      EXPECT_EQ(v, -1) << step;
    }
  }
  EXPECT_EQ(twos + minus, 300);
  EXPECT_NEAR(twos, 200, 10);
}

TEST(PrepareGenerators, BadSettingsSetTheirCodes) {
  auto agcOrder = Prepared(kGenAgc, "1", "1", "0", "1,1\r\n1,2", 1);
  EXPECT_EQ(agcOrder->m.StatusCode, kStatusAgcOrder);
  auto agcGain = Prepared(kGenAgc, "1", "1", "0", "1,1\r\n2", 1);
  EXPECT_EQ(agcGain->m.StatusCode, kStatusAgcGain);
  auto delay = Prepared(kGenDelayedCopy, "1", "10", "", "", 1);  // far more than 7200 steps
  EXPECT_EQ(delay->m.StatusCode, kStatusDelayedSource);
  EXPECT_EQ(Own<kinds::DelayedCopyKind>(*delay, kGenDelayedCopy).DelaySteps,
            7200);  // kept inside the ring
}

TEST(PrepareGenerators, RectifierModes) {
  auto full = Prepared(kGenRectifier, "0", "10", "50", "FP");
  auto& fullRectifier = Own<kinds::RectifierKind>(*full, kGenRectifier);
  EXPECT_FLOAT_EQ(fullRectifier.PulseAngle, 6.2831855f);
  EXPECT_EQ(fullRectifier.RectMode, 2);
  EXPECT_EQ(fullRectifier.Alpha, 0);  // not computed here
  auto var = Prepared(kGenRectifier, "2", "10", "50", "va");
  EXPECT_EQ(Own<kinds::RectifierKind>(*var, kGenRectifier).RectMode, 1);
}

// A pattern repeated so often that one calculation step passes several cycles of the table
// still lands inside it and gives one of its levels.
TEST(GeneratorValue, StepsFasterThanOneCyclePerStepStayInTheTable) {
  auto rig = Prepared(kGenSteps, "S5000", "0", "1", "1\r\n-1");
  auto& steps = Own<kinds::StepsKind>(*rig, kGenSteps);
  ASSERT_EQ(steps.StepCount, 3);
  ASSERT_GT(steps.StepRate[1],
            2);  // more than one whole cycle per step
  RestartGenerators(rig->s);
  for (int step = 0; step < 200; ++step) {
    const double v = Evaluate(*rig, 0);
    EXPECT_TRUE(v == 1 || v == -1) << step << ": " << v;
    EXPECT_GE(steps.StepPos, 1) << step;
    EXPECT_LT(steps.StepPos, steps.StepCount) << step;
  }
}

// Parameters that mix a plain number with other factors are formed in double precision and
// stored once as single; rounding the number to single first moves the last bit.
struct ParCase {
  const char* name;
  int kind;
  const char *s1, *s2, *s3;
  int driver;
  int j;
  float expected;
};

class PreparedParameter : public ::testing::TestWithParam<ParCase> {};

TEST_P(PreparedParameter, IsRoundedToSingleOnce) {
  const ParCase& k = GetParam();
  auto rig = Prepared(k.kind, k.s1, k.s2, k.s3, "", k.driver);
  EXPECT_EQ(rig->s.GenPar[size_t(k.j)][1], k.expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PreparedParameter,
                         ::testing::Values(ParCase{"SinePhase", kGenSine, "50", "0.3", "1", 0, 2,
                                                   float(0.3 * 6.283185308 / 360)},
                                           ParCase{"SinePhase33", kGenSine, "50", "1.3", "1", 0, 2,
                                                   float(1.3 * 6.283185308 / 360)},
                                           ParCase{"QuantiserGain", kGenQuantiser, "0.3", "0.7",
                                                   "0", 1, 2, float(0.7 / double(600.0f * 0.3f))},
                                           ParCase{"QuantiserOffset", kGenQuantiser, "0.3", "1",
                                                   "0.04", 1, 3, float(0.04 + double(0.3f) / 2)}),
                         [](const ::testing::TestParamInfo<ParCase>& info) {
                           return std::string(info.param.name);
                         });

struct MulCase {
  const char* s1;
  bool mulSelf;
};

class MultiplierScaling : public ::testing::TestWithParam<MulCase> {};

// Only a capital "S" after the probe number chooses the sign scaling.
TEST_P(MultiplierScaling, FollowsTheLetterS) {
  auto rig = Prepared(kGenMultiplier, GetParam().s1, "2", "1k", "", 1);
  EXPECT_EQ(Own<kinds::MultiplierKind>(*rig, kGenMultiplier).MulSelf, GetParam().mulSelf)
      << GetParam().s1;
}

INSTANTIATE_TEST_SUITE_P(Letters, MultiplierScaling,
                         ::testing::Values(MulCase{"2S", true}, MulCase{"2s", false},
                                           MulCase{"2", false}, MulCase{"S", false}));

}  // namespace
}  // namespace cirvo::test
