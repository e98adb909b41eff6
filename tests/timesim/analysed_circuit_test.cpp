// Drawn circuits through the whole analysis chain and the time sweep, against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "analysis/analysis_chain.h"
#include "model/status.h"
#include "support/circuit_builder.h"
#include "timesim/scope_rig.h"

namespace cirvo::test {
namespace {

struct DrawnRig : ScopeRig {
  CircuitBuilder b{m};
  DrawnRig() { m.ProgramFolder = CIRVO_SOURCE_DIR "/data"; }
  // Probe 1's drawn values in volts at each point (channel text "1,-3": 600 per volt).
  std::vector<double> Volts() const {
    std::vector<double> v;
    for (const auto& op : screen.Ops)
      if (op.Kind == RecordingSurface::OpKind::Line && op.Colour == m.TraceColour[1] && op.Y1 != 90)
        v.push_back((4275 - op.Y2) / 600);
    return v;
  }
};

TEST(AnalysedCircuit, RcStepResponse) {
  auto rig = std::make_unique<DrawnRig>();
  CircuitBuilder& b = rig->b;
  b.V(b.Ve(1, 1), "Const");
  b.Ground(1, 2);
  b.Generator(1, "Const", "2");
  b.R(b.H(1, 1), "2k");
  b.C(b.Ve(2, 1), "4.7u", b.VoltageProbe(1));
  b.Ground(2, 2);
  RunAnalysisChain(rig->m);
  ASSERT_EQ(rig->m.StatusCode, 0) << StatusLine(rig->m);
  rig->Type(7, "5m");
  rig->NewSweep();
  ASSERT_EQ(rig->m.StatusCode, 0);
  const std::vector<double> v = rig->Volts();
  ASSERT_EQ(v.size(), 240u);
  const double tau = double(ParseValue("2k")) * double(ParseValue("4.7u"));
  for (size_t p = 0; p < v.size(); ++p) {
    const double t = 4.0 * p * rig->s.TimeStep;
    EXPECT_NEAR(v[p], 2 * (1 - std::exp(-t / tau)), 2e-4) << p;
  }
}

TEST(AnalysedCircuit, SeriesRlcRings) {
  auto rig = std::make_unique<DrawnRig>();
  CircuitBuilder& b = rig->b;
  b.V(b.Ve(1, 1), "Const");
  b.Ground(1, 2);
  b.Generator(1, "Const", "1");
  b.R(b.H(1, 1), "10");
  b.L(b.H(2, 1), "1m");
  b.C(b.Ve(3, 1), "10u", b.VoltageProbe(1));
  b.Ground(3, 2);
  RunAnalysisChain(rig->m);
  ASSERT_EQ(rig->m.StatusCode, 0) << StatusLine(rig->m);
  ASSERT_EQ(rig->m.StateCount, 2);
  rig->Type(1, "0.5,-3");
  rig->Type(7, "200u");
  rig->NewSweep();
  ASSERT_EQ(rig->m.StatusCode, 0);
  const double r = double(ParseValue("10")), l = double(ParseValue("1m")),
               cap = double(ParseValue("10u"));
  const double w0 = 1 / std::sqrt(l * cap), alpha = r / (2 * l);
  const double wd = std::sqrt(w0 * w0 - alpha * alpha);
  const std::vector<double> v = rig->Volts();
  ASSERT_EQ(v.size(), 240u);
  for (size_t p = 0; p < v.size(); ++p) {
    const double t = 4.0 * p * rig->s.TimeStep;
    const double exact =
        1 - std::exp(-alpha * t) * (std::cos(wd * t) + alpha / wd * std::sin(wd * t));
    EXPECT_NEAR(v[p] / 2, exact, 2e-4) << p;  // 0.5 V/div draws 1200 units per volt
  }
}

// A thyristor (diode option T) gated by the sine named "Sin*2": window of 2 twelfths, and the
// variable value -3 shifts the gate by three twelfths, so it fires at 75 degrees and conducts
// until the current ends at 180 degrees.
TEST(AnalysedCircuit, ThyristorFiresInsideItsPhaseWindow) {
  auto rig = std::make_unique<DrawnRig>();
  CircuitBuilder& b = rig->b;
  b.V(b.Ve(1, 1), "Sin*2");
  b.Ground(1, 2);
  b.Generator(1, "Sin*2", "50", "0", "10", "0");
  b.D(b.H(1, 1), "1,T");
  b.R(b.Ve(2, 1), "1k", b.VoltageProbe(1));
  b.Ground(2, 2);
  RunAnalysisChain(rig->m);
  ASSERT_EQ(rig->m.StatusCode, 0) << StatusLine(rig->m);
  ASSERT_EQ(rig->m.TimedSwitches, 1);
  ASSERT_EQ(rig->m.PhaseSetting, 2);
  rig->m.VarSourceValue = -3;
  rig->Type(1, "5,0");
  rig->Type(7, "2m");  // one mains period per screen: 1.5 degrees per point
  rig->NewSweep();
  ASSERT_EQ(rig->m.StatusCode, 0) << StatusLine(rig->m);
  std::vector<double> v;
  for (const auto& op : rig->screen.Ops)
    if (op.Kind == RecordingSurface::OpKind::Line && op.Colour == rig->m.TraceColour[1] &&
        op.Y1 != 90)
      v.push_back((2475 - op.Y2) / 120);  // 5 V/div
  ASSERT_EQ(v.size(), 240u);
  for (size_t p = 0; p < v.size(); ++p) {
    const double degrees = 1.5 * p;
    const double sine = 10 * std::sin(degrees * M_PI / 180);
    if ((degrees > 5 && degrees < 70) || (degrees > 185 && degrees < 355)) {
      EXPECT_LT(std::fabs(v[p]), 0.2) << degrees;  // blocking
    } else if (degrees > 80 && degrees < 175) {
      EXPECT_NEAR(v[p], sine * 1000 / 1001, 0.1) << degrees;  // conducting
    }
  }
}

}  // namespace
}  // namespace cirvo::test
