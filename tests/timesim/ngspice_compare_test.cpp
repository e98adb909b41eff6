// A drawn three-section RC ladder driven by a sine, swept by the time engine and by ngspice's
// transient analysis: the drawn trace of the last capacitor must agree within the error of the
// zero-order hold (the input is held over each calculation step of about 1 us).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis_chain.h"
#include "model/status.h"
#include "support/circuit_builder.h"
#include "timesim/scope_rig.h"

namespace cirvo::test {
namespace {

struct Sample {
  double t, v;
};

// Runs ngspice in batch mode; false when it wrote no data.
bool RunNgspice(const std::string& netlist, std::vector<Sample>& out) {
  const std::string dir = CIRVO_BINARY_DIR;
  const std::string cir = dir + "/timesim_ladder.cir", data = dir + "/timesim_ladder.txt";
  std::remove(data.c_str());
  std::ofstream(cir) << netlist << ".control\nrun\nwrdata " << data << " v(4)\n.endc\n.end\n";
  const std::string command = "ngspice -b " + cir + " > " + dir + "/timesim_ladder.log 2>&1";
  std::system(command.c_str());  // batch mode exits non-zero without .print lines; the data says
  std::ifstream in(data);
  Sample s;
  while (in >> s.t >> s.v) out.push_back(s);
  return !out.empty();
}

double At(const std::vector<Sample>& samples, double t) {
  size_t i = 1;
  while (i + 1 < samples.size() && samples[i].t < t) ++i;
  const Sample &a = samples[i - 1], &b = samples[i];
  return a.v + (b.v - a.v) * (t - a.t) / (b.t - a.t);
}

TEST(NgspiceCompare, RcLadderFollowsTheTransientAnalysis) {
  if (std::system("ngspice -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "ngspice is not installed";
  std::vector<Sample> spice;
  ASSERT_TRUE(
      RunNgspice("* ladder\n"
                 "V1 1 0 SIN(0 1 200 0 0 0)\n"
                 "R1 1 2 1k\nC1 2 0 1u\n"
                 "R2 2 3 1k\nC2 3 0 1u\n"
                 "R3 3 4 1k\nC3 4 0 1u\n"
                 ".options reltol=1e-7 abstol=1e-12 vntol=1e-9\n"
                 ".tran 0.5u 10m 0 0.5u\n",
                 spice));

  auto rig = std::make_unique<ScopeRig>();
  rig->m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
  CircuitBuilder b(rig->m);
  b.V(b.Ve(1, 1), "Sine1");
  b.Ground(1, 2);
  b.Generator(1, "Sine1", "200", "0", "1", "0");
  for (int k = 1; k <= 3; ++k) {
    b.R(b.H(k, 1), "1k");
    b.C(b.Ve(k + 1, 1), "1u", k == 3 ? b.VoltageProbe(1) : 0);
    b.Ground(k + 1, 2);
  }
  RunAnalysisChain(rig->m);
  ASSERT_EQ(rig->m.StatusCode, 0) << StatusLine(rig->m);
  ASSERT_EQ(rig->m.StateCount, 3);
  rig->Type(1, "0.1,0");  // 6000 units per volt
  rig->Type(7, "1m");
  rig->Type(8, "20");  // 960 steps per division, one point per 20 steps
  rig->NewSweep();
  ASSERT_EQ(rig->m.StatusCode, 0);

  std::vector<double> drawn;
  for (const auto& op : rig->screen.Ops)
    if (op.Kind == RecordingSurface::OpKind::Line && op.Colour == rig->m.TraceColour[1])
      drawn.push_back((2475 - op.Y2) / 6000);
  ASSERT_EQ(drawn.size(), 480u);
  double worst = 0, peak = 0;
  for (size_t p = 0; p < drawn.size(); ++p) {
    const double t = 20.0 * p * rig->s.TimeStep;
    worst = std::max(worst, std::fabs(drawn[p] - At(spice, t)));
    peak = std::max(peak, std::fabs(At(spice, t)));
  }
  EXPECT_GT(peak, 0.05);   // the comparison is not between two flat lines
  EXPECT_LT(worst, 2e-4);  // measured 8e-5 V; holding the input for h = 1 us delays it by about h/2
}

}  // namespace
}  // namespace cirvo::test
