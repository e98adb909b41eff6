// What each generator kind answers when the periodic steady state asks how its output repeats:
// a function of the states alone, a period (from its prepared values), or a running value of its
// own; and a kind that does not say is taken as keeping one.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "sources/generator_kind.h"
#include "sources/kinds/agc.h"
#include "sources/kinds/battery.h"
#include "sources/kinds/clip.h"
#include "sources/kinds/comparator.h"
#include "sources/kinds/constant.h"
#include "sources/kinds/delayed_copy.h"
#include "sources/kinds/divider.h"
#include "sources/kinds/multiplier.h"
#include "sources/kinds/noise.h"
#include "sources/kinds/polynomial.h"
#include "sources/kinds/quantiser.h"
#include "sources/kinds/rectifier.h"
#include "sources/kinds/sine.h"
#include "sources/kinds/sliding_mode.h"
#include "sources/kinds/steps.h"
#include "sources/kinds/variable_dc.h"
#include "sources/kinds/wave_file.h"
#include "timesim/scope_state.h"

namespace cirvo {
namespace {

struct Answer {
  int kind;
  GenRepeat::Mode how;
};

TEST(GeneratorRepeats, EveryKindAnswers) {
  // The kinds see an engine's state through its view.
  Model m;
  auto s = std::make_unique<ScopeEngine>();
  s->TimeStep = 1e-5;
  s->Timebase = 2e-3;
  s->GenPar[1][1] = float(2 * std::acos(-1.0) * 50);  // a prepared sine of 50 Hz on input 1
  GenSweep& g = s->GenView.Of(m, *s, nullptr);
  const Answer answers[] = {
      {kGenVariableDC, GenRepeat::kTimeless}, {kGenDelayedCopy, GenRepeat::kRunning},
      {kGenWaveFile, GenRepeat::kPeriodic},   {kGenPwmFile, GenRepeat::kPeriodic},
      {kGenSine, GenRepeat::kPeriodic},       {kGenClip, GenRepeat::kTimeless},
      {kGenNoise, GenRepeat::kRunning},       {kGenComparator, GenRepeat::kTimeless},
      {kGenQuantiser, GenRepeat::kTimeless},  {kGenConstant, GenRepeat::kTimeless},
      {kGenMultiplier, GenRepeat::kTimeless}, {kGenPolynomial, GenRepeat::kTimeless},
      {kGenDivider, GenRepeat::kTimeless},    {kGenSlidingMode, GenRepeat::kRunning},
      {kGenAgc, GenRepeat::kRunning},         {kGenBattery, GenRepeat::kRunning},
  };
  for (const Answer& a : answers) {
    const GeneratorKind* kind = FindGeneratorKind(a.kind);
    ASSERT_NE(kind, nullptr) << a.kind;
    const GenRepeat r = kind->Repeats(g, 1);
    EXPECT_EQ(r.How, a.how) << "kind " << a.kind;
    if (r.How == GenRepeat::kRunning) {
      EXPECT_FALSE(r.Why.empty()) << "kind " << a.kind;
    }
  }
  EXPECT_NEAR(FindGeneratorKind(kGenSine)->Repeats(g, 1).Period, 0.02, 1e-9);
  // A wave without a period of its own follows the beam: one pass of ten divisions.
  EXPECT_NEAR(FindGeneratorKind(kGenWaveFile)->Repeats(g, 1).Period, 0.02, 1e-12);
}

TEST(GeneratorRepeats, PeriodsComeFromThePreparedValues) {
  Model m;
  auto s = std::make_unique<ScopeEngine>();
  s->TimeStep = 1e-5;
  s->Timebase = 1e-3;
  GenSweep& g = s->GenView.Of(m, *s, nullptr);

  kinds::RectifierKind rect;  // six pulses on 50 Hz: one firing every 1/300 s
  rect.MainsStep = float(2 * std::acos(-1.0) * 50 * g.TimeStep());
  rect.PulseAngle = float(2 * std::acos(-1.0) / 6);
  EXPECT_EQ(rect.Repeats(g, 1).How, GenRepeat::kPeriodic);
  EXPECT_NEAR(rect.Repeats(g, 1).Period, 1.0 / 300, 1e-9);
  rect.MainsStep = 0;  // 0 Hz: a constant
  EXPECT_EQ(rect.Repeats(g, 1).How, GenRepeat::kTimeless);

  kinds::StepsKind steps;  // a table of 12 ms
  steps.CycleSteps = 1200;
  EXPECT_NEAR(steps.Repeats(g, 1).Period, 0.012, 1e-12);
  steps.CycleSteps = 0;  // no step of any length
  EXPECT_EQ(steps.Repeats(g, 1).How, GenRepeat::kRunning);

  kinds::WaveFileKind wave;
  wave.WavePeriod = 0.04;
  EXPECT_NEAR(wave.Repeats(g, 1).Period, 0.04, 1e-15);
}

// A kind written without the steady state in mind.
class Silent : public kinds::Kind<Silent, kGenUnused> {
 public:
  const char* ShippedName() const override { return "QUIET"; }
  void Report(const GenReport&) const override {}
  void Evaluate(GenSweep& g, int n) override { g.Input(n) = 0; }
};

TEST(GeneratorRepeats, AKindThatDoesNotSayIsRefused) {
  Silent kind;
  Model m;
  auto s = std::make_unique<ScopeEngine>();
  const GenRepeat r = kind.Repeats(s->GenView.Of(m, *s, nullptr), 1);
  EXPECT_EQ(r.How, GenRepeat::kRunning);
  EXPECT_FALSE(r.Why.empty());
}

}  // namespace
}  // namespace cirvo
