// The frequency window on circuits that go through the whole analysis chain.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "analysis/analysis_chain.h"
#include "freq/coefficients.h"
#include "freq/frm_freq.h"
#include "model/notation.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"
#include "support/circuit_builder.h"

namespace cirvo {
namespace {

using test::CircuitBuilder;
using Op = RecordingSurface::OpKind;
constexpr double kPi = 3.14159265358979323846;

struct ChainRig {
  Model m;
  CircuitBuilder b{m};
  FakeHost host;
  RecordingSurface plot{7695, 4830}, sf{2955, 1485}, sff{6105, 2370}, ts{7000, 3000};
  FrmFreq frm{m, host, plot, sf, sff, ts};

  ChainRig() {
    m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
    for (auto& g : m.Generators) g.Setting[0] = "*";
    SetTraceColours(m);
    const char* d[21] = {"0",    "1V,-3", "1V,-3", "1V,-3", "1V,-3", "1V,-3", "1V,-3",
                         "10m",  "2",     "1",     "1",     "1k",    "220",   "220",
                         "STEP", "0",     "6",     "-90",   "90",    "1",     "0"};
    for (int i = 0; i <= 20; ++i) m.SweepSettings[i] = d[i];
    m.NewAnalysis = true;
  }
  // Sine1 source, series R, C to ground with voltage probe 1.
  int RcLowPass(const std::string& r = "1k") {
    b.V(b.Ve(1, 1), "Sine1");
    int row = b.R(b.H(1, 1), r);
    b.C(b.Ve(2, 1), "1u", b.VoltageProbe(1));
    b.Ground(1, 2);
    b.Ground(2, 2);
    b.Generator(1, "Sine1", "50", "0", "1", "0");
    return row;
  }
};

TEST(FreqChainTest, RcLowPassThroughTheAnalysis) {
  ChainRig rig;
  rig.RcLowPass();
  RunAnalysisChain(rig.m);
  ASSERT_EQ(rig.m.StatusCode, 0);
  rig.frm.Show();
  ASSERT_EQ(rig.m.StatusCode, 0);
  EXPECT_EQ(rig.frm.Text1[4].Text, "SINE1");  // no "STEP" source: the first one is taken
  EXPECT_EQ(rig.frm.TransferUnit, "/V");
  EXPECT_NEAR(rig.frm.DenCoef[1], 1 / (1e3 * double(1e-6f) * rig.m.TimeScale), 1e-15);
  for (const auto& p : rig.frm.SweptPoints) {
    double x = 2 * kPi * p.FreqHz * 1e3 * double(1e-6f);
    EXPECT_NEAR(p.Gain[1], 1 / std::sqrt(1 + x * x), 1e-6);
    EXPECT_NEAR(p.Phase[1], -std::atan(x), 1e-6);
  }
  rig.frm.SingFreq.Text = "159.155";
  rig.frm.MnuSingleFreqClick();
  EXPECT_NE(rig.sf.PrintedLines()[1].find("-03.01 dB    707.1 mV /V-45.01"), std::string::npos)
      << rig.sf.PrintedLines()[1];
}

// Series RLC band-pass: V - L - C - R to ground, probe across R. Peak 1 at 1/(2 pi sqrt(LC)).
TEST(FreqChainTest, SeriesRlcBandPassPeaksAtResonance) {
  ChainRig rig;
  rig.b.V(rig.b.Ve(1, 1), "Sine1");
  rig.b.L(rig.b.H(1, 1), "10m");
  rig.b.C(rig.b.H(2, 1), "1u");
  rig.b.R(rig.b.Ve(3, 1), "100", rig.b.VoltageProbe(1));
  rig.b.Ground(1, 2);
  rig.b.Ground(3, 2);
  rig.b.Generator(1, "Sine1", "50", "0", "1", "0");
  RunAnalysisChain(rig.m);
  ASSERT_EQ(rig.m.StatusCode, 0);
  rig.m.SweepSettings[10] = "100";
  rig.m.SweepSettings[11] = "10k";
  rig.frm.Show();
  ASSERT_EQ(rig.m.StatusCode, 0);
  const double l = double(0.01f), c = double(1e-6f), r = 100;
  double best = 0, bestHz = 0;
  for (const auto& p : rig.frm.SweptPoints) {
    double w = 2 * kPi * p.FreqHz;
    std::complex<double> z(r, w * l - 1 / (w * c));
    std::complex<double> t = r / z;
    EXPECT_NEAR(p.Gain[1], std::abs(t), 1e-6);
    EXPECT_NEAR(p.Phase[1], std::arg(t), 1e-6);
    if (p.Gain[1] > best) best = p.Gain[1], bestHz = p.FreqHz;
  }
  EXPECT_NEAR(bestHz, 1 / (2 * kPi * std::sqrt(l * c)), 1591.55 * 0.02);
  EXPECT_NEAR(best, 1, 1e-3);
}

TEST(FreqChainTest, VarScrollBarChangesTheElementAndAddOverlays) {
  ChainRig rig;
  int row = rig.RcLowPass("1k;VAR");
  rig.m.VariableElement = int16_t(row);
  RunAnalysisChain(rig.m);
  ASSERT_EQ(rig.m.StatusCode, 0);
  rig.frm.Show();
  EXPECT_TRUE(rig.frm.FrmVar.Visible);
  EXPECT_EQ(rig.frm.LblVar.Caption, " 1 k");
  int clears = rig.plot.Count(Op::Cls);
  rig.frm.ChkAddClick(true);
  rig.frm.ScrVarChange(-50);  // (1 + 50/50) x 1k = 2k
  EXPECT_EQ(rig.frm.LblVar.Caption, " 2 k");
  EXPECT_EQ(rig.plot.Count(Op::Cls), clears);  // drawn over the present curves
  EXPECT_TRUE(rig.m.NewAnalysis);
  for (const auto& p : rig.frm.SweptPoints) {
    double x = 2 * kPi * p.FreqHz * 2e3 * double(1e-6f);
    EXPECT_NEAR(p.Gain[1], 1 / std::sqrt(1 + x * x), 1e-6);
  }
  rig.frm.ChkAddClick(false);
  EXPECT_EQ(rig.plot.Count(Op::Cls), clears + 1);
  // Activation sets the scroll bar back to 0: the nominal value again.
  rig.frm.Activate();
  EXPECT_EQ(rig.frm.ScrVar, 0);
  EXPECT_EQ(rig.frm.LblVar.Caption, " 1 k");
}

// A variable DC source adds its value to the components marked VAR; the scroll bar steps it.
TEST(FreqChainTest, VarScrollBarStepsTheVariableSource) {
  ChainRig rig;
  rig.RcLowPass("1k var");
  rig.b.V(rig.b.Ve(4, 1), "Var1");
  rig.b.R(rig.b.H(4, 1), "10k");
  rig.b.Ground(4, 2);
  rig.b.Ground(5, 1);
  rig.b.Generator(2, "Var1", "2", "0.5");
  rig.m.SweepSettings[14] = "SINE";
  RunAnalysisChain(rig.m);
  ASSERT_EQ(rig.m.StatusCode, 0) << rig.m.StatusDetail;
  ASSERT_EQ(rig.m.VarGen, 2);
  rig.frm.Show();
  ASSERT_EQ(rig.m.StatusCode, 0);
  EXPECT_TRUE(rig.frm.FrmVar.Visible);
  EXPECT_EQ(rig.frm.LblVar.Caption, "2");  // the source's own setting text
  auto denominatorFor = [&](double r) { return 1 / (r * double(1e-6f) * rig.m.TimeScale); };
  EXPECT_NEAR(rig.frm.DenCoef[1], denominatorFor(1002), 1e-12);
  rig.frm.ScrVarChange(-4);  // 2 - (-4 x 0.5) = 4
  EXPECT_EQ(rig.frm.LblVar.Caption, " 4 ");
  EXPECT_DOUBLE_EQ(rig.m.VarSourceValue, 4);
  EXPECT_NEAR(rig.frm.DenCoef[1], denominatorFor(1004), 1e-12);
}

// An active low-pass: a voltage-controlled voltage source of gain 10 buffers an RC section.
TEST(FreqChainTest, ControlledSourceGain) {
  ChainRig rig;
  rig.b.V(rig.b.Ve(1, 1), "Sine1");
  rig.b.R(rig.b.H(1, 1), "1k");
  rig.b.C(rig.b.Ve(2, 1), "100n", 2);  // label 2 is the controlling element
  rig.b.Vc(rig.b.Ve(3, 1), "10,2");
  rig.b.R(rig.b.Ve(4, 1), "10k", rig.b.VoltageProbe(1));
  rig.b.Wire(rig.b.H(3, 1));
  rig.b.Ground(1, 2);
  rig.b.Ground(2, 2);
  rig.b.Ground(3, 2);
  rig.b.Ground(4, 2);
  rig.b.Generator(1, "Sine1", "50", "0", "1", "0");
  RunAnalysisChain(rig.m);
  ASSERT_EQ(rig.m.StatusCode, 0) << rig.m.StatusDetail;
  rig.frm.Show();
  ASSERT_EQ(rig.m.StatusCode, 0);
  for (const auto& p : rig.frm.SweptPoints) {
    double x = 2 * kPi * p.FreqHz * 1e3 * double(1e-7f);
    EXPECT_NEAR(p.Gain[1], 10 / std::sqrt(1 + x * x), 1e-5);
  }
}

// A resistive divider has no states: the window shows its direct gain, a flat line, instead of
// whatever coefficients an earlier circuit left.
TEST(FreqChainTest, CircuitWithoutStatesIsAFlatLineAtItsDirectGain) {
  ChainRig rig;
  rig.RcLowPass();
  RunAnalysisChain(rig.m);
  rig.frm.Show();
  ASSERT_EQ(rig.m.StatusCode, 0);

  ChainRig divider;
  divider.b.V(divider.b.Ve(1, 1), "Sine1");
  divider.b.R(divider.b.H(1, 1), "3k");
  divider.b.R(divider.b.Ve(2, 1), "1k", divider.b.VoltageProbe(1));
  divider.b.Ground(1, 2);
  divider.b.Ground(2, 2);
  divider.b.Generator(1, "Sine1", "50", "0", "1", "0");
  RunAnalysisChain(divider.m);
  ASSERT_EQ(divider.m.StatusCode, 0);
  ASSERT_EQ(divider.m.StateCount, 0);
  // The same window object, so the RC's coefficients are still held.
  static_cast<FreqState&>(divider.frm) = static_cast<const FreqState&>(rig.frm);
  divider.frm.Show();
  ASSERT_EQ(divider.m.StatusCode, 0);
  EXPECT_EQ(divider.host.Beeps, 0);
  for (const auto& p : divider.frm.SweptPoints) {
    EXPECT_NEAR(p.Gain[1], 0.25, 1e-7);
    EXPECT_EQ(p.Phase[1], 0);
  }
}

}  // namespace
}  // namespace cirvo
