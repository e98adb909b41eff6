// Generator settings read as the dialog shows them: a battery target with its measurement tag,
// a delayed copy of a probe given by its number, and engineering notation in every numeric
// setting (a plain number reads exactly as before).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "analysis/analysis_chain.h"
#include "model/notation.h"
#include "model/status.h"
#include "sources/gen_catalogue.h"
#include "sources/kinds/battery.h"
#include "sources/kinds/delayed_copy.h"
#include "support/builtin_kinds.h"
#include "support/circuit_builder.h"
#include "timesim/scope_rig.h"

namespace cirvo::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A source named `name` (generator slot 1 with settings s1..s4) across a 1k load with voltage
// probe 1, plus a second source Sine2 (slot 2: 50 Hz, 1 V) across its own 1k with probe 2.
std::unique_ptr<ScopeRig> SourceIntoLoad(const std::string& name, const std::string& s1,
                                         const std::string& s2, const std::string& s3,
                                         const std::string& s4) {
  auto rig = std::make_unique<ScopeRig>();
  rig->m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
  CircuitBuilder b(rig->m);
  b.V(b.Ve(1, 1), "Sine2");
  b.Ground(1, 2);
  b.R(b.Ve(2, 1), "1k", b.VoltageProbe(2));
  b.Ground(2, 2);
  b.Wire(b.H(1, 1));
  b.V(b.Ve(4, 1), name);
  b.Ground(4, 2);
  b.R(b.Ve(5, 1), "1k", b.VoltageProbe(1));
  b.Ground(5, 2);
  b.Wire(b.H(4, 1));
  b.Generator(1, name, s1, s2, s3, s4);
  b.Generator(2, "Sine2", "50", "0", "1", "0");
  RunAnalysisChain(rig->m);
  return rig;
}

// The samples of probe p (its output's values) in the pass just finished.
std::vector<double> Samples(ScopeRig& rig, int probe) {
  const TracePass& pass = rig.listeners.Record.Finished();
  return pass.Channels[size_t(rig.m.ProbeOutput[size_t(probe)] - 1)].Value;
}

TEST(BatteryTarget, AMeasurementTagIsNotAMultiplier) {
  struct Case {
    const char* text;
    float target;
    int mode;  // 1 rms, 2 average, 3 maximum, 4 minimum
  };
  const Case cases[] = {
      {"0.7MA", 0.7f, 3},  {"0.7MI", 0.7f, 4},     {"0.7Ma", 0.7f, 3},    {"0.7/MA", 0.7f, 3},
      {"0.7 MI", 0.7f, 4}, {"0.7mMA", 0.7e-3f, 3}, {"2kMI", 2000, 4},     {"5AV", 5, 2},
      {"0.7", 0.7f, 1},    {"2M", 2e6f, 1},        {"0.7mA", 0.7e-3f, 3},  // small m: milli, as
                                                                           // before
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(kinds::BatteryTarget(c.text), c.target) << c.text;
    auto rig = SourceIntoLoad("Batt1", "1", c.text, "0.5", "0");
    ASSERT_EQ(rig->m.StatusCode, 0) << c.text << ": " << StatusLine(rig->m);
    rig->NewSweep();
    const auto* batt = KindAs<kinds::BatteryKind>(rig->s.Gens, kGenBattery);
    ASSERT_NE(batt, nullptr);
    EXPECT_FLOAT_EQ(batt->BattTarget, c.target) << c.text;
    EXPECT_EQ(batt->BattMode, c.mode) << c.text;
  }
}

// The battery moves by K times the error after every pass: with K = 0.5 into a plain load the
// level converges to the target geometrically (the first sample of a pass still shows the level
// the last pass left, so it lags the others by one pass).
TEST(BatteryTarget, TheBatteryConvergesToAMaximumOf0point7) {
  auto rig = SourceIntoLoad("Batt1", "1", "0.7MA", "0.5", "0");
  ASSERT_EQ(rig->m.StatusCode, 0) << StatusLine(rig->m);
  rig->NewSweep();
  for (int pass = 0; pass < 30; ++pass) rig->Resume();
  ASSERT_EQ(rig->m.StatusCode, 0) << StatusLine(rig->m);
  const auto* batt = KindAs<kinds::BatteryKind>(rig->s.Gens, kGenBattery);
  EXPECT_NEAR(batt->BattValue, 0.7, 1e-6);
  const std::vector<double> v = Samples(*rig, 1);
  EXPECT_NEAR(*std::max_element(v.begin(), v.end()), 0.7, 1e-6);
}

// A plain number is a probe, not a source whose name holds that digit ("DEL1" itself, "SINE2"):
// "2" copies probe 2 (the 50 Hz sine) shifted by the delay.
TEST(DelayedCopy, APlainProbeNumberCopiesThatProbe) {
  for (const char* name : {"Del1", "Delay"}) {
    auto rig = SourceIntoLoad(name, "2", "2m", "", "");
    ASSERT_EQ(rig->m.StatusCode, 0) << name << ": " << StatusLine(rig->m);
    rig->NewSweep();
    ASSERT_EQ(rig->m.StatusCode, 0) << name << ": " << StatusLine(rig->m);
    const auto* copy = KindAs<kinds::DelayedCopyKind>(rig->s.Gens, kGenDelayedCopy);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->DelaySource, 0) << name;  // the driving probe, not a source
    const TracePass& pass = rig->listeners.Record.Finished();
    const std::vector<double> delayed = Samples(*rig, 1);
    ASSERT_GT(pass.Samples(), 100u);
    const double delay = copy->DelaySteps * rig->s.TimeStep;
    EXPECT_NEAR(delay, 2e-3, rig->s.TimeStep);
    double worst = 0;
    for (size_t k = 0; k < pass.Samples(); ++k) {
      const double t = pass.Time[k];
      if (t < delay + 2 * rig->s.TimeStep) {
        EXPECT_NEAR(delayed[k], 0, 1e-6) << name << " t " << t;  // the ring starts empty
        continue;
      }
      // The probe is the sine held over each step: within one step's change of it.
      worst = std::max(worst, std::fabs(delayed[k] - std::sin(2 * kPi * 50 * (t - delay))));
    }
    EXPECT_LT(worst, 2 * 2 * kPi * 50 * rig->s.TimeStep) << name;
  }
  // A name still finds its source.
  auto byName = SourceIntoLoad("Delay", "Sine", "2m", "", "");
  ASSERT_EQ(byName->m.StatusCode, 0) << StatusLine(byName->m);
  byName->NewSweep();
  EXPECT_EQ(KindAs<kinds::DelayedCopyKind>(byName->s.Gens, kGenDelayedCopy)->DelaySource,
            1);  // Sine2, the first source drawn
  // "1" in a source named Del1 found Del1 itself: "Del.source has no driver or overflow".
  auto own = SourceIntoLoad("Del1", "1", "2m", "", "");
  ASSERT_EQ(own->m.StatusCode, 0) << StatusLine(own->m);
  own->NewSweep();
  EXPECT_EQ(own->m.StatusCode, 0) << StatusLine(own->m);
}

TEST(EngineeringValue, ReadsTheMultiplierAtFullPrecisionAndPlainNumbersAsBefore) {
  struct Case {
    const char* text;
    double value;
  };
  for (const Case& c : {Case{"3m", 3e-3}, Case{"2.5k", 2500}, Case{"1M", 1e6}, Case{"-4u", -4e-6},
                        Case{"10 m", 10e-3}, Case{"90", 90}, Case{"0.1", 0.1}, Case{"1e3", 1000},
                        Case{"-0.25", -0.25}, Case{"x", 0}})
    EXPECT_DOUBLE_EQ(EngineeringValue(c.text), c.value) << c.text;
  for (const char* plain : {"0.1", "90", "-12.5", "1 000", "3E-2", "  7"})
    EXPECT_EQ(EngineeringValue(plain), LeadingNumber(plain)) << plain;
}

// Noise of "3m" peak to peak stays within +-1.5 mV around its offset (it read as 3 V before).
TEST(GeneratorSettings, NoiseAmplitudeAndOffsetTakeMultipliers) {
  auto rig = SourceIntoLoad("Noise1", "3m", "0", "0", "");
  ASSERT_EQ(rig->m.StatusCode, 0) << StatusLine(rig->m);
  rig->NewSweep();
  const std::vector<double> v = Samples(*rig, 1);
  ASSERT_FALSE(v.empty());
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  EXPECT_GE(*lo, -1.5e-3);
  EXPECT_LE(*hi, 1.5e-3);
  EXPECT_GT(*hi - *lo, 2e-3);  // it is noise, not a constant
  auto offset = SourceIntoLoad("Noise1", "1m", "2m", "0", "");
  offset->NewSweep();
  for (double x : Samples(*offset, 1)) EXPECT_NEAR(x, 2e-3, 0.5e-3 + 1e-9);
}

// Each numeric setting that read only a plain number: with a multiplier letter it is scaled,
// and the same setting written as a plain number gives the same parameter to the last bit.
TEST(GeneratorSettings, EveryNumericSettingReadsEngineeringNotation) {
  struct Case {
    const char* name;
    int slotSetting;  // which setting (1..4) carries the value
    const char *withLetter, *plain;
    int par;  // the prepared parameter row it fills
  };
  const Case cases[] = {
      {"Noise1", 1, "3m", "0.003", 1}, {"Noise1", 2, "-20m", "-0.02", 2},
      {"Clip1", 1, "500m", "0.5", 1},  {"Clip1", 2, "-250m", "-0.25", 2},
      {"Quant", 1, "10m", "0.01", 1},  {"Slide", 1, "2k", "2000", 1},
      {"Sine1", 2, "90", "90", 2},     {"Sine1", 2, "1.5k", "1500", 2},
  };
  for (const Case& c : cases) {
    std::string with[5] = {"", "1", "1", "1", "0"}, plain[5] = {"", "1", "1", "1", "0"};
    with[c.slotSetting] = c.withLetter;
    plain[c.slotSetting] = c.plain;
    auto a = SourceIntoLoad(c.name, with[1], with[2], with[3], with[4]);
    auto b = SourceIntoLoad(c.name, plain[1], plain[2], plain[3], plain[4]);
    ASSERT_EQ(a->m.StatusCode, 0) << c.name << ": " << StatusLine(a->m);
    a->NewSweep();
    b->NewSweep();
    const size_t input = 2;  // the named source is the second source drawn
    ASSERT_EQ(a->m.Generators[input].SourceGenKind, b->m.Generators[input].SourceGenKind);
    EXPECT_EQ(a->s.GenPar[size_t(c.par)][input], b->s.GenPar[size_t(c.par)][input])
        << c.name << " setting " << c.slotSetting << " " << c.withLetter;
  }
}

}  // namespace
}  // namespace cirvo::test
