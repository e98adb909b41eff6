// The time engine against ngspice's transient analysis of the same drawn circuits.
//
// The engine's discretisation is exact for inputs held constant over each calculation step
// (a zero-order hold), so ngspice is driven with that very staircase: a PWL source holding each
// input the engine used over its step. The outputs are then the same up to the truncation of
// the Taylor series and ngspice's own integration error. With a continuous sine instead, the
// difference is the hold lag of about half a step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/analysis_chain.h"
#include "model/status.h"
#include "support/circuit_builder.h"
#include "support/ngspice.h"
#include "timesim/scope_rig.h"

namespace cirvo::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Sample {
  double t, v;
};

// Linear interpolation in ngspice's time points.
double At(const std::vector<Sample>& samples, double t) {
  auto later = std::lower_bound(samples.begin(), samples.end(), t,
                                [](const Sample& s, double x) { return s.t < x; });
  size_t i = std::clamp<size_t>(size_t(later - samples.begin()), 1, samples.size() - 1);
  const Sample &a = samples[i - 1], &b = samples[i];
  return a.v + (b.v - a.v) * (t - a.t) / (b.t - a.t);
}

// What the sweep computes at every calculation step ("+" resolution: every step is a stroke):
// the step number, the inputs used over that step and the outputs at full precision.
struct StepRecord {
  int64_t step;
  std::vector<double> u, y;
};

struct StepRecorder : TraceSink {
  std::vector<StepRecord> steps;
  bool WantsSteps() const override { return true; }
  void Step(const Model& m, const ScopeEngine& s) override {
    StepRecord r{s.StepsSinceRestart, {}, {}};
    for (int i = 1; i <= m.InputCount; ++i) r.u.push_back(s.SimVector[size_t(i)]);
    for (int o = 1; o <= m.ProbeCount; ++o)
      r.y.push_back(Mat(m, s, m.StateCount + o) / s.Sensitivity[size_t(o)]);
    steps.push_back(std::move(r));
  }
};

// A PWL source holding u[k] from k h to just before (k + 1) h.
std::string Staircase(const std::vector<StepRecord>& steps, int input, double h) {
  std::string pwl = "PWL(";
  for (size_t k = 0; k < steps.size(); ++k) {
    const std::string u = SpiceNumber(steps[k].u[size_t(input)]);
    pwl += (k % 4 == 0 ? "\n+ " : " ") + SpiceNumber(double(k) * h) + " " + u + " " +
           SpiceNumber((double(k) + 1 - 1e-6) * h) + " " + u;
  }
  return pwl + ")";
}

struct Case {
  const char* name;
  std::function<void(CircuitBuilder&)> draw;  // a Sine1 generator on input 1
  const char *freq, *phaseDeg, *amplitude;    // its settings (offset 0)
  std::vector<std::string> channels;          // sensitivity texts of probes 1, 2, ...
  int states;
};

const Case kCases[] = {
    {"RcLadder",
     [](CircuitBuilder& b) {  // three sections of 1k and 1u, probe 1 on the last capacitor
       b.V(b.Ve(1, 1), "Sine1");
       b.Ground(1, 2);
       for (int k = 1; k <= 3; ++k) {
         b.R(b.H(k, 1), "1k");
         b.C(b.Ve(k + 1, 1), "1u", k == 3 ? b.VoltageProbe(1) : 0);
         b.Ground(k + 1, 2);
       }
     },
     "200",
     "0",
     "1",
     {"0.1,0"},
     3},
    {"SeriesRlcRinging",
     [](CircuitBuilder& b) {  // 10 ohm, 10 mH, 1 uF: 1.59 kHz, Q = 10, switched on at its peak
       b.V(b.Ve(1, 1), "Sine1");
       b.Ground(1, 2);
       b.R(b.H(1, 1), "10");
       b.L(b.H(2, 1), "10m", b.CurrentProbe(2));
       b.C(b.Ve(3, 1), "1u", b.VoltageProbe(1));
       b.Ground(3, 2);
     },
     "500",
     "90",
     "1",
     {"1,0", "10m,0"},
     2},
    {"ControlledSources",
     [](CircuitBuilder& b) {
       // R1 C1, a VCVS of 3 times V(C1) driving R2 into C2, and a CCCS of 0.5 times the
       // current of R2 across C2.
       b.V(b.Ve(1, 1), "Sine1");
       b.Ground(1, 2);
       b.R(b.H(1, 1), "1k");
       b.C(b.Ve(2, 1), "1u", 10);
       b.Ground(2, 2);
       b.Vc(b.Ve(3, 1), "3,10");
       b.Ground(3, 2);
       b.R(b.H(3, 1), "1k", b.CurrentProbe(2));
       b.C(b.Ve(4, 1), "470n", b.VoltageProbe(1));
       b.Ground(4, 2);
       b.Wire(b.H(4, 1));
       b.Ic(b.Ve(5, 1), "0.5,-2");
       b.Ground(5, 2);
     },
     "300",
     "0",
     "1",
     {"1,0", "1m,0"},
     2},
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class StaircaseCompare : public testing::TestWithParam<Case> {};

TEST_P(StaircaseCompare, EngineIsExactForTheInputsItHolds) {
  ASSERT_TRUE(NgspiceInstalled()) << kNgspiceMissing;
  const Case& c = GetParam();
  auto rig = std::make_unique<ScopeRig>();
  rig->m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
  CircuitBuilder b(rig->m);
  c.draw(b);
  b.Generator(1, "Sine1", c.freq, c.phaseDeg, c.amplitude, "0");
  RunAnalysisChain(rig->m);
  ASSERT_EQ(rig->m.StatusCode, 0) << StatusLine(rig->m);
  ASSERT_EQ(rig->m.StateCount, c.states);
  ASSERT_EQ(rig->m.InputCount, 1);
  ASSERT_EQ(rig->m.ProbeCount, int(c.channels.size()));
  for (size_t p = 0; p < c.channels.size(); ++p) rig->Type(int(p) + 1, c.channels[p]);
  rig->Type(7, "1m");
  // 96 steps per division, every one a stroke. (ngspice's time grows with the square of the
  // number of PWL points, so one pass of 960 steps keeps the test short.)
  rig->Type(8, "2+");
  StepRecorder recorder;
  rig->listeners.Add(&recorder);
  rig->NewSweep();
  const std::vector<StepRecord>& steps = recorder.steps;
  ASSERT_EQ(rig->m.StatusCode, 0) << StatusLine(rig->m);
  const double h = rig->s.TimeStep;
  ASSERT_DOUBLE_EQ(h, double(1e-3f) / 96);  // the timebase is read in single precision

  // One record per calculation step of the pass, in order from step 0.
  ASSERT_EQ(steps.size(), 960u);
  for (size_t k = 0; k < steps.size(); ++k) ASSERT_EQ(steps[k].step, int64_t(k));
  // The input recorded at step k is the generator's value at t = k h, the start of the step
  // it is held over: x(k + 1) = Phi x(k) + Gamma u(k).
  const double freq = std::stod(c.freq), phase = std::stod(c.phaseDeg),
               amplitude = std::stod(c.amplitude);
  double worstInput = 0;
  for (size_t k = 0; k < steps.size(); ++k) {
    const double t = double(k) * h;
    const double u = amplitude * std::sin(2 * kPi * freq * t + phase * kPi / 180);
    worstInput = std::max(worstInput, std::fabs(steps[k].u[0] - u));
  }
  EXPECT_LT(worstInput, 1e-5 * amplitude);  // the generator's settings are single precision

  std::vector<std::string> vectors;
  std::string why;
  const std::string netlist = SpiceNetlist(rig->m, {Staircase(steps, 0, h)}, vectors, why);
  ASSERT_FALSE(netlist.empty()) << why;
  std::string deck = "* " + std::string(c.name) + "\n" + netlist +
                     ".options reltol=1e-7 abstol=1e-15 vntol=1e-10 numdgt=15\n" + ".tran " +
                     SpiceNumber(h / 20) + " " + SpiceNumber(double(steps.size()) * h) + " 0 " +
                     SpiceNumber(h / 20) + " uic\n.control\nset wr_singlescale\nrun\nwrdata " +
                     NgspiceFile(c.name, "txt");
  for (const auto& v : vectors) deck += " " + v;
  deck += "\n.endc\n.end\n";
  const auto rows = RunNgspice(c.name, deck, why);
  ASSERT_FALSE(rows.empty()) << why;
  ASSERT_EQ(rows[0].size(), 1 + vectors.size());

  for (size_t o = 0; o < vectors.size(); ++o) {
    std::vector<Sample> spice;
    for (const auto& r : rows) spice.push_back({r[0], r[1 + o]});
    double fullScale = 0, worst = 0;
    for (const auto& s : spice) fullScale = std::max(fullScale, std::fabs(s.v));
    for (size_t k = 0; k < steps.size(); ++k) {
      // At the step's start, where the PWL has just reached u(k) (a time point of ngspice).
      const double t = double(k) * h;
      worst = std::max(worst, std::fabs(steps[k].y[o] - At(spice, t)));
    }
    std::printf("[ measured ] %s %s: full scale %.6g, worst deviation %.3g %% of full scale\n",
                c.name, vectors[o].c_str(), fullScale, 100 * worst / fullScale);
    EXPECT_GT(fullScale, 0) << vectors[o];
    EXPECT_LT(worst, 1e-3 * fullScale) << vectors[o];
  }
}

INSTANTIATE_TEST_SUITE_P(NgspiceCompare, StaircaseCompare, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

// A continuous sine into the same ladder: the drawn trace lags ngspice's by the hold of the
// input over each calculation step of about 1 us, about pi / (steps per period) of the peak.
TEST(NgspiceCompare, RcLadderFollowsTheTransientAnalysis) {
  ASSERT_TRUE(NgspiceInstalled()) << kNgspiceMissing;
  std::string why;
  const auto rows = RunNgspice("timesim_ladder",
                               "* ladder\n"
                               "V1 1 0 SIN(0 1 200 0 0 0)\n"
                               "R1 1 2 1k\nC1 2 0 1u\n"
                               "R2 2 3 1k\nC2 3 0 1u\n"
                               "R3 3 4 1k\nC3 4 0 1u\n"
                               ".options reltol=1e-7 abstol=1e-12 vntol=1e-9\n"
                               ".tran 0.5u 10m 0 0.5u\n"
                               ".control\nrun\nwrdata " +
                                   NgspiceFile("timesim_ladder", "txt") + " v(4)\n.endc\n.end\n",
                               why);
  ASSERT_FALSE(rows.empty()) << why;
  std::vector<Sample> spice;
  for (const auto& r : rows) spice.push_back({r[0], r[1]});

  auto rig = std::make_unique<ScopeRig>();
  rig->m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
  CircuitBuilder b(rig->m);
  kCases[0].draw(b);
  b.Generator(1, "Sine1", "200", "0", "1", "0");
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
  std::printf("[ measured ] continuous sine: peak %.6g V, worst deviation %.3g V = %.3g %%\n", peak,
              worst, 100 * worst / peak);
  EXPECT_GT(peak, 0.05);   // the comparison is not between two flat lines
  EXPECT_LT(worst, 2e-4);  // measured 8e-5 V; holding the input for h = 1 us delays it by about h/2
}

}  // namespace
}  // namespace cirvo::test
