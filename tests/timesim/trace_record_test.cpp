// The trace record against the exact discrete recursion of an RC pass and against what the
// screen drew; its passes (numbering, pause and resume, restart, AC coupling, "+" strokes) and
// the per-step listener call.
#include "timesim/trace_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/status.h"
#include "sources/gen_catalogue.h"
#include "support/builtin_kinds.h"
#include "timesim/scope_rig.h"

namespace cirvo::test {
namespace {

using Op = RecordingSurface::Op;
using OpKind = RecordingSurface::OpKind;

std::vector<Op> Trace(const ScopeRig& rig, int channel) {
  std::vector<Op> out;
  for (const Op& op : rig.screen.Ops)
    if (op.Kind == OpKind::Line && op.Colour == rig.m.TraceColour[size_t(channel)])
      out.push_back(op);
  return out;
}

// RC with tau = 1 ms from a 200 Hz sine, timebase 1m: one pass is 960 calculation steps.
std::unique_ptr<ScopeRig> RcRig() {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 1e-6);
  HandGenerator(rig->m, 1, kGenSine, "200", "0", "1", "0");
  rig->Type(7, "1m");
  return rig;
}

// x(k + 1) = e^(-h/tau) x(k) + (1 - e^(-h/tau)) u(k) with u held over each step.
std::vector<double> ExactRc(double h, int steps) {
  const double phi = std::exp(-h / 1e-3), gamma = 1 - phi;
  const double w = double(float(200 * 6.283185308));
  std::vector<double> x(size_t(steps + 1), 0);
  for (int k = 0; k < steps; ++k)
    x[size_t(k + 1)] = phi * x[size_t(k)] + gamma * std::sin(w * k * h);
  return x;
}

TEST(TraceRecord, RcPassHoldsTheDrawnSamplesOfTheExactRecursion) {
  auto rig = RcRig();
  rig->NewSweep();
  ASSERT_EQ(rig->m.StatusCode, 0);
  const TraceRecord& record = rig->listeners.Record;
  ASSERT_NE(record.LastPass(), nullptr);
  const TracePass& pass = *record.LastPass();
  EXPECT_EQ(&pass, &record.Finished());
  EXPECT_EQ(record.Recording().Samples(), 0u);
  EXPECT_EQ(pass.Number, 1);
  EXPECT_TRUE(pass.Complete);
  EXPECT_FALSE(pass.PlusMode);
  EXPECT_EQ(pass.PixelStep, 2);
  ASSERT_EQ(pass.Channels.size(), 1u);
  const TraceChannel& v1 = pass.Channels[0];
  EXPECT_EQ(v1.Name, "V1");
  EXPECT_EQ(v1.Unit, "V");
  EXPECT_TRUE(v1.Drawn);
  EXPECT_TRUE(v1.Visible);
  EXPECT_FALSE(v1.AcCoupled);

  const double h = rig->s.TimeStep;
  const std::vector<double> x = ExactRc(h, 960);
  const std::vector<Op> drawn = Trace(*rig, 1);
  ASSERT_EQ(pass.Samples(), 240u);
  ASSERT_EQ(drawn.size(), pass.Samples());
  double worst = 0;
  for (size_t p = 0; p < pass.Samples(); ++p) {
    EXPECT_EQ(pass.BeamX[p], 60 + 30 * int(p));
    EXPECT_DOUBLE_EQ(pass.Time[p], 4.0 * double(p) * h);
    worst = std::max(worst, std::fabs(v1.Value[p] - x[4 * p]));
    // The screen drew exactly this value: 1 V/div, shifted down three divisions.
    EXPECT_DOUBLE_EQ(drawn[p].X2, pass.BeamX[p]);
    EXPECT_DOUBLE_EQ(drawn[p].Y2, v1.Baseline - v1.Value[p] * v1.Sensitivity) << p;
  }
  // Between them only the Taylor series of e^(A h) and the generator's single precision; a
  // continuous sine instead of the held one would be 1e-2 off.
  EXPECT_LT(worst, 1e-6);
  EXPECT_DOUBLE_EQ(v1.Sensitivity, 600);
  EXPECT_DOUBLE_EQ(v1.Baseline, 4275);
}

TEST(TraceRecord, PassesAreNumberedPausedPassesContinueAndARestartForgetsThem) {
  auto rig = RcRig();
  rig->NewSweep();
  rig->Resume();  // the next pass from the present state
  const TraceRecord& record = rig->listeners.Record;
  EXPECT_EQ(record.Finished().Number, 2);
  const std::vector<double> x = ExactRc(rig->s.TimeStep, 2880);
  EXPECT_NEAR(record.Finished().Channels[0].Value[0], x[960], 1e-6);
  EXPECT_DOUBLE_EQ(record.Finished().Time[0], 960 * rig->s.TimeStep);

  // Paused at the marker: the samples so far are the pass under way, and "Resume" adds to it.
  rig->c.Marker.Visible = true;
  rig->c.Marker.X1 = 3600;
  rig->Resume();
  EXPECT_EQ(rig->s.SweepPhase, kSweepStopped);
  EXPECT_EQ(record.Recording().Number, 3);
  const size_t before = record.Recording().Samples();
  EXPECT_GT(before, 100u);
  EXPECT_LT(before, 140u);
  EXPECT_EQ(record.LastPass(), &record.Finished());         // export takes the last complete pass
  EXPECT_EQ(record.PassShownAt(600), &record.Recording());  // left of the beam
  EXPECT_EQ(record.PassShownAt(6000), &record.Finished());  // ahead of it
  rig->Resume();
  EXPECT_EQ(record.Finished().Number, 3);
  EXPECT_EQ(record.Finished().Samples(), 240u);
  EXPECT_NEAR(record.Finished().Channels[0].Value[239], x[1920 + 956], 1e-6);

  rig->NewSweep();
  EXPECT_EQ(record.Finished().Number, 1);
  EXPECT_NEAR(record.Finished().Channels[0].Value[60], x[240], 1e-6);
}

TEST(TraceRecord, AcCouplingAndStrokesAreRecordedForTheReader) {
  auto rig = RcRig();
  rig->NewSweep();
  const TraceRecord& record = rig->listeners.Record;
  const double mean = rig->s.TraceMean[1] / 600;
  rig->c.LblAC[1].Visible = true;
  rig->screen.Ops.clear();
  rig->Resume();
  const TracePass& pass = record.Finished();
  const TraceChannel& v1 = pass.Channels[0];
  EXPECT_TRUE(v1.AcCoupled);
  EXPECT_DOUBLE_EQ(v1.AcMean, mean);
  const std::vector<Op> drawn = Trace(*rig, 1);
  ASSERT_EQ(drawn.size(), pass.Samples());
  for (size_t p = 0; p < pass.Samples(); p += 37)
    EXPECT_NEAR(drawn[p].Y2, v1.Baseline - (v1.Value[p] - v1.AcMean) * v1.Sensitivity, 1e-6);

  // "+": a sample per calculation step, four per column; SampleAt finds a column's first.
  rig->c.LblAC[1].Visible = false;
  rig->Type(8, "2+");
  rig->NewSweep();
  const TracePass& strokes = record.Finished();
  EXPECT_TRUE(strokes.PlusMode);
  ASSERT_EQ(strokes.Samples(), 960u);
  EXPECT_EQ(strokes.BeamX[4], 90);
  EXPECT_EQ(strokes.BeamX[7], 90);
  EXPECT_EQ(strokes.SampleAt(95), 4);
  EXPECT_EQ(strokes.SampleAt(110), 8);
  EXPECT_EQ(strokes.SampleAt(60), 0);
  EXPECT_EQ(strokes.SampleAt(7300), -1);
  const std::vector<double> x = ExactRc(rig->s.TimeStep, 960);
  for (size_t k = 0; k < 960; k += 53) EXPECT_NEAR(strokes.Channels[0].Value[k], x[k], 1e-6);
}

// What the step listener sees: every calculation step once, in order, before the states move.
struct StepCounter : TraceSink {
  std::vector<int64_t> steps;
  std::vector<double> states;
  bool WantsSteps() const override { return true; }
  void Step(const Model& m, const ScopeEngine& s) override {
    steps.push_back(s.StepsSinceRestart);
    states.push_back(s.SimVector[size_t(m.InputCount + 1)]);
  }
};

TEST(TraceRecord, StepListenersSeeEveryCalculationStep) {
  auto rig = RcRig();
  StepCounter counter;
  rig->listeners.Add(&counter);
  rig->NewSweep();
  ASSERT_EQ(counter.steps.size(), 960u);
  const std::vector<double> x = ExactRc(rig->s.TimeStep, 960);
  for (size_t k = 0; k < 960; ++k) {
    ASSERT_EQ(counter.steps[k], int64_t(k));
    ASSERT_NEAR(counter.states[k], x[k], 1e-6);
  }
  rig->listeners.Remove(&counter);
  rig->NewSweep();
  EXPECT_EQ(counter.steps.size(), 960u);
}

TEST(TraceRecord, CsvHasTheHeaderAndARowPerSample) {
  auto rig = RcRig();
  rig->NewSweep();
  const std::string csv = TraceCsv(rig->listeners.Record.Finished());
  EXPECT_EQ(csv.rfind("t,V1\n0,0\n", 0), 0u) << csv.substr(0, 40);
  size_t rows = 0;
  for (char ch : csv) rows += ch == '\n';
  EXPECT_EQ(rows, 241u);
  // Probes 7..9 are columns too, though never drawn.
  rig->m.OutputProbe[1] = 7;
  rig->m.ProbeKind[7] = 3;
  rig->screen.Ops.clear();
  rig->NewSweep();
  const TracePass& pass = rig->listeners.Record.Finished();
  EXPECT_EQ(TraceCsvHeader(pass.Channels), "t,I7\n");
  EXPECT_FALSE(pass.Channels[0].Drawn);
  EXPECT_EQ(pass.Samples(), 240u);
  EXPECT_TRUE(Trace(*rig, 1).empty());
}

TEST(TraceRecord, CsvRowsOfTheLongestNumbersOnEveryOutput) {
  // Every column at its widest text, so the rows fill all the room they are given.
  TracePass pass;
  const double wide[] = {-1.23456789e-308, -0.000123456789, -std::nan(""), -INFINITY, -0.0};
  pass.Channels.resize(kMaxOutputs);
  std::string expected;
  char buf[64];
  for (size_t i = 0; i < 50; ++i) {
    pass.Time.push_back(-1.98765432e-300 * double(i));
    std::snprintf(buf, sizeof buf, "%.9g", pass.Time.back());
    expected += buf;
    for (size_t o = 0; o < pass.Channels.size(); ++o) {
      pass.Channels[o].Value.push_back(wide[(i + o) % 5]);
      std::snprintf(buf, sizeof buf, ",%.9g", wide[(i + o) % 5]);
      expected += buf;
    }
    expected += '\n';
  }
  std::string out = "before\n";
  AppendTraceCsvRows(pass, out);
  EXPECT_EQ(out, "before\n" + expected);
}

}  // namespace
}  // namespace cirvo::test
