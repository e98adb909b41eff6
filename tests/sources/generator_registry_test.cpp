// The generator-kind registry: a kind written and registered here alone (no other file knows
// it) is found by the catalogue, drives the analysis, appears in the report and runs in the
// time sweep with its own running value.
#include <gtest/gtest.h>

#include <memory>

#include "analysis/analysis_chain.h"
#include "model/status.h"
#include "sources/gen_catalogue.h"
#include "sources/kinds/kind_helpers.h"
#include "support/builtin_kinds.h"
#include "support/circuit_builder.h"
#include "support/recording_surface.h"
#include "timesim/generator_eval.h"
#include "timesim/scope_rig.h"

namespace cirvo::test {
namespace {

// Rises by setting 1 at every calculation step from 0 at a restart; setting 2 names a probe
// only to show that the catalogue asks the kind which setting drives it.
class RampKind : public kinds::Kind<RampKind, kGenUnused> {
 public:
  float Rise = 0;
  double Level = 0;

  const char* ShippedName() const override { return "RAMP"; }
  int DriverSetting() const override { return 2; }
  void Report(const GenReport& r) const override {
    r.Line("Ramp of " + r.S[1] + r.U + " per step");
  }
  void Prepare(GenSweep&, int, GeneratorSlot& slot) override { Rise = ParseValue(slot.Setting[1]); }
  void Evaluate(GenSweep& g, int n) override {
    Level += Rise;
    g.Input(n) = Level;
  }
  void Restarted() override { Level = 0; }
};

// Registers the ramp as the kind number nobody uses, for the length of one test.
class RampRegistered {
 public:
  RampRegistered() : before_(RegisterGeneratorKind(kGenUnused, std::make_unique<RampKind>())) {}
  ~RampRegistered() { RegisterGeneratorKind(kGenUnused, std::move(before_)); }

 private:
  std::unique_ptr<GeneratorKind> before_;
};

struct RampCircuit : ScopeRig {
  CircuitBuilder b{m};
  RampCircuit() {
    m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
    EnsureGenData(m);
    m.GenKindName[kGenUnused] = "RAMP";  // the data file's match text for the new kind
    b.V(b.Ve(1, 1), "Ramp1");
    b.Ground(1, 2);
    b.Generator(1, "Ramp1", "0.5", "1");
    b.R(b.H(1, 1), "1k");
    b.C(b.Ve(2, 1), "1u", b.VoltageProbe(1));
    b.Ground(2, 2);
  }
};

TEST(GeneratorRegistry, AKindRegisteredInOneFileRunsEverywhere) {
  RampRegistered registered;
  auto rig = std::make_unique<RampCircuit>();
  RunAnalysisChain(rig->m);
  ASSERT_EQ(rig->m.StatusCode, 0) << StatusLine(rig->m);
  EXPECT_EQ(rig->m.Generators[1].SourceGenKind, kGenUnused);
  EXPECT_EQ(GenDriver(rig->m, 1).Probe, 1);  // setting 2 of the kind

  RecordingSurface printer(11520, 15840);
  PrintGenerators(rig->m, printer);
  ASSERT_EQ(printer.PrintedLines().size(), 1u);
  EXPECT_NE(printer.PrintedLines()[0].find(": Ramp of 0.5V per step"), std::string::npos)
      << printer.PrintedLines()[0];

  rig->NewSweep();
  ASSERT_EQ(rig->m.StatusCode, 0) << StatusLine(rig->m);
  ASSERT_GT(rig->s.StepsSinceRestart, 0);
  // One rise per calculation step since the restart set the ramp back to 0.
  EXPECT_DOUBLE_EQ(rig->s.SimVector[1], 0.5 * double(rig->s.StepsSinceRestart));
  const RampKind* own = KindAs<RampKind>(rig->s.Gens, kGenUnused);
  ASSERT_NE(own, nullptr);
  EXPECT_DOUBLE_EQ(own->Level, rig->s.SimVector[1]);
}

TEST(GeneratorRegistry, WithoutTheRegistrationTheNameIsNoGenerator) {
  auto rig = std::make_unique<RampCircuit>();
  RunAnalysisChain(rig->m);
  EXPECT_EQ(rig->m.Generators[1].SourceGenKind, kGenUnused);  // the name still matches
  EXPECT_EQ(FindGeneratorKind(kGenUnused), nullptr);
  rig->NewSweep();
  EXPECT_EQ(rig->s.SimVector[1], 0);  // nothing evaluates it: the input keeps its value
}

TEST(GeneratorRegistry, EveryEngineRunsItsOwnCopies) {
  RampRegistered registered;
  auto a = std::make_unique<RampCircuit>();
  RunAnalysisChain(a->m);
  a->NewSweep();
  ASSERT_EQ(a->m.StatusCode, 0) << StatusLine(a->m);
  auto copy = std::make_unique<ScopeEngine>(a->s);
  KindAs<RampKind>(copy->Gens, kGenUnused)->Level = -1;
  EXPECT_GT(KindAs<RampKind>(a->s.Gens, kGenUnused)->Level, 0);
  // The prototype in the registry never runs.
  EXPECT_EQ(dynamic_cast<const RampKind*>(FindGeneratorKind(kGenUnused))->Level, 0);

  // The copy's kinds see the copy: a step of it moves its input, not the original's.
  const double before = a->s.SimVector[1];
  EvaluateGenerators(a->m, *copy, a->host);
  EXPECT_EQ(a->s.SimVector[1], before);
  EXPECT_DOUBLE_EQ(copy->SimVector[1], -1 + 0.5);
  EvaluateGenerators(a->m, a->s, a->host);
  EXPECT_DOUBLE_EQ(a->s.SimVector[1], before + 0.5);
  EXPECT_DOUBLE_EQ(copy->SimVector[1], -1 + 0.5);
}

TEST(GeneratorRegistry, HoldsEveryBuiltInKind) {
  for (int k = kGenSteps; k <= kGenBattery; ++k) EXPECT_NE(FindGeneratorKind(k), nullptr) << k;
  EXPECT_EQ(FindGeneratorKind(kGenNone), nullptr);
  EXPECT_EQ(FindGeneratorKind(kGenKindsRead + 1), nullptr);
  // The kinds that keep one running value per circuit allow one generator each.
  for (int k = kGenSteps; k <= kGenBattery; ++k)
    EXPECT_EQ(FindGeneratorKind(k)->OnePerCircuit(), k <= kGenPwmFile) << k;
}

// Every kind class is filed under the number its own header gives it.
template <typename K>
void ExpectFiledUnderItsOwnNumber() {
  EXPECT_NE(dynamic_cast<const K*>(FindGeneratorKind(K::kNumber)), nullptr) << K::kNumber;
}
template <typename... K>
void ExpectFiledUnderTheirOwnNumbers() {
  (ExpectFiledUnderItsOwnNumber<K>(), ...);
}

TEST(GeneratorRegistry, EveryBuiltInKindIsFiledUnderItsOwnNumber) {
  using namespace kinds;
  ExpectFiledUnderTheirOwnNumbers<
      StepsKind, VariableDcKind, RectifierKind, DelayedCopyKind, WaveFileKind, PwmFileKind,
      SineKind, ClipKind, NoiseKind, ComparatorKind, QuantiserKind, ConstantKind, MultiplierKind,
      PolynomialKind, DividerKind, SlidingModeKind, AgcKind, BatteryKind>();
}

TEST(GeneratorRegistry, EachKindsShippedNameIsItsMatchTextInTheShippedDataFile) {
  Model m;
  m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
  GenCatalogue cat;
  ASSERT_TRUE(LoadGenCatalogue(m, cat)) << m.GenDataError;
  int registered = 0;
  for (int k = 1; k <= kGenKindsRead; ++k) {
    const GeneratorKind* kind = FindGeneratorKind(k);
    if (!kind) continue;
    ++registered;
    EXPECT_EQ(m.GenKindName[size_t(k)], kind->ShippedName()) << k;
    // The dialog's list box: the data file's second line says so for exactly these kinds.
    EXPECT_EQ(kind->ListSetting(), cat.GenText(k, 1).rfind("List at left", 0) == 0) << k;
  }
  EXPECT_EQ(registered, cat.KindCount - 1);  // kind 19 of the file holds no generator
}

TEST(GeneratorRegistry, WhatEachKindTiesToIsItsOwnAnswer) {
  for (int k = 1; k <= kGenKindsRead; ++k) {
    const GeneratorKind* kind = FindGeneratorKind(k);
    if (!kind) continue;
    EXPECT_EQ(kind->WaveTrack(), k == kGenWaveFile ? 1 : k == kGenPwmFile ? 2 : 0) << k;
    EXPECT_EQ(kind->Ties().VariableLevel, k == kGenVariableDC) << k;
    EXPECT_EQ(kind->Ties().SwitchPhase, k == kGenSine) << k;
    SpiceSourceForm form;
    GeneratorSlot slot;
    slot.Setting = {"", "50", "90", "2", "0.5"};
    EXPECT_EQ(kind->SpiceSource(slot, form), k == kGenSine) << k;
  }
  // The sine's closed form: offset, amplitude, frequency, no delay or damping, phase.
  SpiceSourceForm sine;
  GeneratorSlot slot;
  slot.Setting = {"SINE1", "1k", "30", "2", "0.5"};
  ASSERT_TRUE(FindGeneratorKind(kGenSine)->SpiceSource(slot, sine));
  EXPECT_EQ(sine.Function, "SIN");
  ASSERT_EQ(sine.Args.size(), 6u);
  EXPECT_DOUBLE_EQ(sine.Args[0], 0.5);
  EXPECT_DOUBLE_EQ(sine.Args[1], 2);
  EXPECT_NEAR(sine.Args[2], 1000, 1e-4);  // 2 pi f is single precision, as the engine has it
  EXPECT_EQ(sine.Args[3], 0);
  EXPECT_EQ(sine.Args[4], 0);
  EXPECT_NEAR(sine.Args[5], 30, 1e-5);
}

}  // namespace
}  // namespace cirvo::test
