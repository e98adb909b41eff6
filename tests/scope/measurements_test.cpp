// The scope's readings over one pass of a known waveform.
#include "scope/measurements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "sources/gen_catalogue.h"
#include "support/builtin_kinds.h"
#include "timesim/scope_rig.h"

namespace cirvo::test {
namespace {

// Probe 1 shows input 1 directly; one period of a 1 V sine per screen (10 ms/div, resolution 1).
std::unique_ptr<ScopeRig> SineOnePeriod(const char* channel = "1,0") {
  auto rig = std::make_unique<ScopeRig>();
  Model& m = rig->m;
  m.StateCount = 0;
  m.InputCount = 1;
  m.ProbeCount = 1;
  m.OutputCount = 1;
  m.MatRows = 1;
  m.MatCols = 1;
  m.ABCD[1][1] = 1;
  m.ProbeKind[1] = 2;
  m.ProbeOutput[1] = 1;
  m.OutputProbe[1] = 1;
  m.Recompute = 1;
  HandGenerator(m, 1, kGenSine, "10", "0", "1", "0");
  rig->Type(1, channel);
  rig->Type(8, "1");
  return rig;
}

struct ReadingCase {
  int index;
  const char* label;
};

class Reading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(Reading, OfAOneVoltSine) {
  auto rig = SineOnePeriod();
  rig->c.DM.ListIndex = GetParam().index;
  rig->NewSweep();
  EXPECT_EQ(rig->c.LblDMM[1].Caption, GetParam().label);
  for (int k = 2; k <= 6; ++k)
    EXPECT_EQ(rig->c.LblDMM[size_t(k)].Caption, "") << k;  // no probe there
  EXPECT_EQ(rig->m.SweepSettings[9], NumberText(double(GetParam().index)));
}

INSTANTIATE_TEST_SUITE_P(Cases, Reading,
                         ::testing::Values(ReadingCase{0, ""}, ReadingCase{1, " 707.1 mV rms"},
                                           ReadingCase{3, " 1 V max"}, ReadingCase{4, "-1 V min"},
                                           ReadingCase{5, " 2 V pkpk"}));

TEST(Measurements, AverageOfASineIsZeroAndTheMeanFeedsAcCoupling) {
  auto rig = SineOnePeriod();
  rig->c.DM.ListIndex = 2;
  rig->NewSweep();
  // (single-precision generator parameters leave a trace of a millionth of a twip)
  EXPECT_NEAR(rig->s.DmmSum[1] / 160, 0, 1e-4);
  EXPECT_NEAR(rig->s.TraceMean[1], 0, 1e-4);
  // Another choice after the pass reads the stored sums again.
  rig->c.DM.ListIndex = 5;
  DMMresult(rig->m, rig->s, rig->c);
  EXPECT_EQ(rig->c.LblDMM[1].Caption, " 2 V pkpk");
}

TEST(Measurements, NegativeSensitivityStillReadsTheTrueAverage) {
  auto rig = SineOnePeriod("-2,0");
  HandGenerator(rig->m, 1, kGenConstant, "3");
  rig->c.DM.ListIndex = 2;
  rig->NewSweep();
  EXPECT_EQ(rig->c.LblDMM[1].Caption, " 3 V av");
  rig->c.DM.ListIndex = 1;
  DMMresult(rig->m, rig->s, rig->c);
  EXPECT_EQ(rig->c.LblDMM[1].Caption, " 3 V rms");
  rig->c.DM.ListIndex = 3;  // the inverted deflection: max shows the smallest value, here the same
  DMMresult(rig->m, rig->s, rig->c);
  EXPECT_EQ(rig->c.LblDMM[1].Caption, " 3 V max");
}

struct MeanCase {
  int16_t pixelStep;
  int32_t samples;
  double sum;
};

class PassMean : public ::testing::TestWithParam<MeanCase> {};

// The mean for AC coupling is PixelStep times the sum, divided by the samples of a pass.
TEST_P(PassMean, IsPixelStepTimesSumOverSamples) {
  const MeanCase& k = GetParam();
  auto rig = SineOnePeriod();
  ExpDeltaT(rig->m, rig->s, rig->c);
  rig->s.PixelStep = k.pixelStep;
  rig->s.SamplesPerSweep = k.samples;
  rig->s.DmmSum[1] = k.sum;
  EndPassSums(rig->m, rig->s);
  EXPECT_EQ(rig->s.TraceMean[1], double(k.pixelStep) * k.sum / k.samples);
}

INSTANTIATE_TEST_SUITE_P(Sums, PassMean,
                         ::testing::Values(MeanCase{2, 480, 22.664099999999998},
                                           MeanCase{2, 480, 28.512899999999998},
                                           MeanCase{2, 480, 31.4373}));

}  // namespace
}  // namespace cirvo::test
