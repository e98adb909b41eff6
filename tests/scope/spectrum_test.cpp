// The spectrum table printed after a pass, for sines whose period fits the screen.
#include "scope/spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "sources/gen_catalogue.h"
#include "support/builtin_kinds.h"
#include "timesim/scope_rig.h"

namespace cirvo::test {
namespace {

// Probe 1 shows input 1 (a sine of the given frequency) at 1 V/div, 10 ms/div, resolution 1.
std::unique_ptr<ScopeRig> SineRig(const char* hertz, const char* amplitude = "1") {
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
  HandGenerator(m, 1, kGenSine, hertz, "0", amplitude, "0");
  rig->Type(0, "1");
  rig->Type(1, "1,0");
  rig->Type(8, "1");
  return rig;
}

TEST(Spectrum, OnePeriodPerScreenIsAPureFundamental) {
  auto rig = SineRig("10");
  rig->NewSweep();
  const auto lines = rig->screen.PrintedLines();
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], "Trace 1 Largest peak is 707.1 mV at 10 Hz");
  EXPECT_EQ(lines[1], "Harmonics in % of fundam. , THD 0.00%");
  EXPECT_EQ(lines[2], "02    -   08    -   14    -   20    -   ");
  EXPECT_EQ(lines[7], "07    -   13    -   19    -   25    -   ");
  // The table starts at (250, 3100) and every line starts again at x = 250.
  double y = 3100;
  for (const auto* op : rig->screen.OpsOf(RecordingSurface::OpKind::Print)) {
    if (op->Text.empty()) continue;  // the steps frequency text at mid-screen
    EXPECT_DOUBLE_EQ(op->X1, 250) << op->Text;
    EXPECT_DOUBLE_EQ(op->Y1, y) << op->Text;
    y += rig->screen.LineHeight;
  }
}

TEST(Spectrum, FivePeriodsGiveTheWholeSpectrumInPercent) {
  auto rig = SineRig("50");
  rig->NewSweep();
  const auto lines = rig->screen.PrintedLines();
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], "Trace 1 Largest peak is 707.1 mV at 50 Hz");
  EXPECT_EQ(lines[1], "Spectrum in % of largest peak in multiples of  10 Hz");
  EXPECT_EQ(lines[6].substr(0, 10), "05 100.0  ");  // row 5, harmonic 5
  EXPECT_EQ(lines[2].substr(0, 10), "01    -   ");
}

TEST(Spectrum, FlatTraceIsTooLow) {
  auto rig = SineRig("10", "0");
  rig->NewSweep();
  const auto lines = rig->screen.PrintedLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Trace 1 Largest peak is too low");
}

TEST(Spectrum, ChannelSevenOrAboveEmptiesTheField) {
  auto rig = SineRig("10");
  rig->Type(0, "8");
  rig->NewSweep();
  EXPECT_EQ(rig->listeners.Spectrum.State().FftOutput, 0);
  EXPECT_EQ(rig->c.Text1[0].Text, "");
  EXPECT_EQ(rig->screen.PrintedText().find("Trace"), std::string::npos);
}

TEST(Spectrum, NoChannelPrintsNothing) {
  auto rig = SineRig("10");
  rig->Type(0, "0");
  rig->NewSweep();
  EXPECT_EQ(rig->screen.PrintedText().find("Trace"), std::string::npos);
}

// The largest peak reads 100.0 % for every amplitude, also where 100 / P, multiplied back by
// P, falls a hair below 100.
class PeakInPercent : public ::testing::TestWithParam<float> {};

TEST_P(PeakInPercent, IsPrintedAsOneHundred) {
  auto rig = SineRig("50");
  ExpDeltaT(rig->m, rig->s, rig->c);
  SpectrumState f;
  f.FftOutput = 1;
  f.SpecAmp[5] = GetParam();
  PutFFT(rig->m, rig->s, f, rig->screen);
  const auto lines = rig->screen.PrintedLines();
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[6].substr(0, 10), "05 100.0  ") << GetParam();  // row 5, harmonic 5
}

INSTANTIATE_TEST_SUITE_P(Amplitudes, PeakInPercent,
                         ::testing::Values(720394.438f, 41000.0f, 250.0f, 123456.7f));

// A sample is added to the running sum in double precision and the sum stored as single once.
TEST(Spectrum, SampleIsAddedToTheSumBeforeRounding) {
  auto rig = SineRig("10");
  rig->s.BeamX = 60;  // column 0: the cosine sums take the whole sample
  SpectrumState f;
  f.SpecCos[1] = 16777216.0f;
  const double v = 1 + std::ldexp(1.0, -25);
  AddSpectrumSample(f, rig->s, v);
  EXPECT_EQ(f.SpecCos[1], float(16777216.0 + double(rig->s.SineTable[120]) * v));
}

}  // namespace
}  // namespace cirvo::test
