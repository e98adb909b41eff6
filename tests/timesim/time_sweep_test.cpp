// Whole sweep passes on hand-made state-space models: the drawn traces against closed forms,
// and the pass controls (pause marker, stop, repeat, erase, AC coupling, strokes, overflow).
#include "timesim/time_sweep.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/status.h"
#include "sources/gen_catalogue.h"
#include "sources/kinds/battery.h"
#include "support/builtin_kinds.h"
#include "timesim/scope_rig.h"

namespace cirvo::test {
namespace {

using Op = RecordingSurface::Op;
using OpKind = RecordingSurface::OpKind;

// The trace segments of channel k, in drawing order.
std::vector<Op> Trace(const ScopeRig& rig, int channel) {
  std::vector<Op> out;
  for (const Op& op : rig.screen.Ops)
    if (op.Kind == OpKind::Line && op.Colour == rig.m.TraceColour[size_t(channel)])
      out.push_back(op);
  return out;
}

TEST(TimeSweep, RcPassFollowsTheDiscreteRecursion) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 1e-6);  // tau = 1 ms
  HandGenerator(rig->m, 1, kGenSine, "200", "0", "1", "0");
  rig->Type(7, "1m");
  rig->NewSweep();
  ASSERT_EQ(rig->m.StatusCode, 0);
  const double h = rig->s.TimeStep, tau = 1e-3;
  const double phi = std::exp(-h / tau), gamma = 1 - phi;
  const double w = double(float(200 * 6.283185308));
  // Independent recursion with a zero-order hold: u(k) = sin(w k h).
  std::vector<double> x(961, 0);
  for (int k = 0; k < 960; ++k) x[size_t(k + 1)] = phi * x[size_t(k)] + gamma * std::sin(w * k * h);
  const std::vector<Op> trace = Trace(*rig, 1);
  ASSERT_EQ(trace.size(), 240u);  // resolution 2: 240 points of 4 steps
  for (size_t p = 0; p < trace.size(); ++p) {
    EXPECT_DOUBLE_EQ(trace[p].X2, 60 + 30.0 * p);
    EXPECT_NEAR(trace[p].Y2, 4275 - 600 * x[4 * p], 0.05) << "point " << p;
  }
  EXPECT_NEAR(rig->State(1), x[960], 1e-4);
  EXPECT_NEAR(rig->s.SimTime, 960 * h, 1e-12);
  EXPECT_EQ(rig->s.SweepPhase, kSweepStopped);
  EXPECT_EQ(rig->s.BeamX, 60);
}

// Series R-L-C from a 1 V step, the capacitor voltage against the analytic underdamped answer.
TEST(TimeSweep, SeriesRlcMatchesTheAnalyticStepResponse) {
  auto rig = std::make_unique<ScopeRig>();
  Model& m = rig->m;
  const double r = 10, l = 1e-3, cap = 10e-6;
  m.StateCount = 2;  // x1 = capacitor voltage, x2 = inductor current
  m.InputCount = 1;
  m.ProbeCount = 1;
  m.OutputCount = 1;
  m.MatRows = 3;
  m.MatCols = 3;
  m.TimeScale = 1 / std::sqrt(l * cap);
  const double ts = m.TimeScale;
  m.ABCD[1][2] = 1 / (cap * ts);
  m.ABCD[2][1] = -1 / (l * ts);
  m.ABCD[2][2] = -r / (l * ts);
  m.ABCD[2][3] = 1 / (l * ts);
  m.ABCD[3][1] = 1;
  m.ProbeKind[1] = 2;
  m.ProbeOutput[1] = 1;
  m.OutputProbe[1] = 1;
  m.Recompute = 1;
  HandGenerator(m, 1, kGenConstant, "1");
  rig->Type(1, "0.5,-3");
  rig->Type(7, "200u");
  rig->NewSweep();
  ASSERT_EQ(m.StatusCode, 0);
  const double w0 = 1 / std::sqrt(l * cap), alpha = r / (2 * l);
  const double wd = std::sqrt(w0 * w0 - alpha * alpha);
  const double h = rig->s.TimeStep;
  const std::vector<Op> trace = Trace(*rig, 1);
  ASSERT_EQ(trace.size(), 240u);
  double worst = 0;
  for (size_t p = 1; p < trace.size(); ++p) {
    // The input is evaluated at time 0 already, so the step starts with the first step.
    const double t = 4.0 * p * h;
    const double v = 1 - std::exp(-alpha * t) * (std::cos(wd * t) + alpha / wd * std::sin(wd * t));
    const double drawn = (4275 - trace[p].Y2) / 1200;  // 0.5 V/div: 1200 units per volt
    worst = std::max(worst, std::fabs(drawn - v));
  }
  EXPECT_LT(worst, 2e-4);  // the zero-order hold is exact for a step; this is the series
}

TEST(TimeSweep, ResolutionOneGives160PointsOverATenthOfASecond) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 10e-6);
  HandGenerator(rig->m, 1, kGenConstant, "1");
  rig->Type(8, "1");
  rig->NewSweep();
  EXPECT_EQ(Trace(*rig, 1).size(), 160u);
  EXPECT_NEAR(rig->s.SimTime, 0.1, 1e-8);
  EXPECT_EQ(rig->host.DoEventsCount, 53);  // every third point
}

TEST(TimeSweep, PauseMarkerStopsThePassAndResumeFinishesIt) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 10e-6);
  HandGenerator(rig->m, 1, kGenConstant, "1");
  rig->Type(8, "1");
  rig->c.Marker.Visible = true;
  rig->c.Marker.X1 = 3600;
  rig->NewSweep();
  EXPECT_EQ(rig->s.BeamX, 3570);  // first within 31 twips of the marker
  EXPECT_FALSE(rig->c.Marker.Visible);
  EXPECT_EQ(rig->s.SweepPhase, kSweepStopped);
  EXPECT_EQ(Trace(*rig, 1).size(), 78u);
  const double paused = rig->State(1);
  rig->Resume();
  const std::vector<Op> trace = Trace(*rig, 1);
  EXPECT_EQ(trace.size(), 160u);
  EXPECT_DOUBLE_EQ(trace[78].X1, 3525);  // continues from the last point drawn
  EXPECT_GT(rig->State(1), paused);
  EXPECT_NEAR(rig->s.SimTime, 0.1, 1e-8);
}

TEST(TimeSweep, StopRequestedDuringEventsEndsThePass) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 10e-6);
  HandGenerator(rig->m, 1, kGenConstant, "1");
  rig->host.OnDoEvents = [&](int) { rig->m.StatusCode = kStatusSweepStopped; };
  rig->NewSweep();
  EXPECT_EQ(rig->m.StatusCode, kStatusSweepStopped);
  EXPECT_EQ(rig->s.SweepPhase, kSweepStopped);
  EXPECT_EQ(Trace(*rig, 1).size(), 4u);  // three points, then the fourth is drawn and stopped
}

TEST(TimeSweep, RepeatRunsPassesUntilUnchecked) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 10e-6);
  HandGenerator(rig->m, 1, kGenConstant, "1");
  rig->Type(8, "1");
  rig->c.AutoRetrace.Value = true;
  // 53 event services per pass of 160 points: uncheck in the middle of the third pass.
  rig->host.OnDoEvents = [&](int calls) {
    if (calls == 120) rig->c.AutoRetrace.Value = false;
  };
  rig->NewSweep();
  EXPECT_NEAR(rig->s.SimTime, 0.3, 1e-8);
  EXPECT_EQ(Trace(*rig, 1).size(), 480u);
  EXPECT_EQ(rig->s.BeamX, 60);
}

TEST(TimeSweep, CalcTimeAndProgressLineAtTheEndOfAPass) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 10e-6);
  HandGenerator(rig->m, 1, kGenConstant, "1");
  rig->host.Monotonic = 100;
  rig->host.MonotonicStep = 0.0375;  // start of pass, then its end
  rig->c.Lijn.X1 = 1;
  rig->NewSweep();
  EXPECT_EQ(rig->c.CalcTime.Caption, " 37ms");
  EXPECT_EQ(rig->c.Lijn.X1, rig->c.LijnX);
  EXPECT_EQ(rig->c.Lijn.X2, rig->c.LijnX + 1500);
}

TEST(TimeSweep, EraseAheadWipesEachColumnBeforeTheBeam) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 10e-6);
  HandGenerator(rig->m, 1, kGenConstant, "1");
  rig->c.ChkErase.Value = true;
  double furthest = 0;  // the progress line, seen from the window's event handlers
  rig->host.OnDoEvents = [&](int) { furthest = std::max(furthest, rig->c.Lijn.X1); };
  rig->NewSweep();
  int white = 0, gridColumns = 0;
  for (const Op& op : rig->screen.Ops) {
    if (op.Kind != OpKind::Line) continue;
    if (op.Colour == kWhite && op.Y1 == 0 && op.Y2 == 5040) ++white;
    if (op.Colour == 0xC0C0C0 && op.Y1 == 105) ++gridColumns;
  }
  EXPECT_EQ(white + gridColumns, 478);  // columns 75..7230, the last point
  EXPECT_EQ(gridColumns, 9);
  EXPECT_DOUBLE_EQ(furthest, rig->c.LijnX + 6540 / 5);  // moved at the last grid line
  EXPECT_DOUBLE_EQ(rig->c.Lijn.X1, rig->c.LijnX);       // full length again after the pass
}

TEST(TimeSweep, StrokesInPlusModeLeaveOutLargeJumps) {
  auto rig = std::make_unique<ScopeRig>();
  HandDirect(rig->m);
  // A square wave of +-1 V (a sine into a comparator would need a probe; steps do it).
  HandGenerator(rig->m, 1, kGenSteps, "S5", "0", "1", "1\r\n-1");
  rig->Type(8, "2+");
  rig->NewSweep();
  const std::vector<Op> trace = Trace(*rig, 1);
  EXPECT_EQ(rig->s.SamplesPerSweep, 1920);
  EXPECT_LT(trace.size(), 960u);  // the jumps of 1200 units are not drawn
  EXPECT_GT(trace.size(), 900u);
  for (const Op& op : trace) EXPECT_LT(std::fabs(op.Y1 - op.Y2), 300);
  // Every calculation step fed the measurements: 240 points of 4 samples.
  EXPECT_NEAR(rig->s.DmmMax[1], 600, 1e-9);
  EXPECT_NEAR(rig->s.DmmMin[1], -600, 1e-9);
}

TEST(TimeSweep, AcCouplingSubtractsTheMeanOfThePreviousPass) {
  auto rig = std::make_unique<ScopeRig>();
  HandDirect(rig->m);
  HandGenerator(rig->m, 1, kGenConstant, "2");
  rig->c.LblAC[1].Visible = true;
  rig->NewSweep();
  EXPECT_NEAR(rig->s.TraceMean[1], 1200, 1e-9);  // 2 V at 600 units per volt
  rig->screen.ClearOps();
  rig->Resume();
  const std::vector<Op> trace = Trace(*rig, 1);
  ASSERT_FALSE(trace.empty());
  EXPECT_NEAR(trace.back().Y2, 4275, 1e-9);  // drawn on its zero line
}

TEST(TimeSweep, NoProbesStillComputes) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 10e-6);
  rig->m.ProbeCount = 0;
  rig->m.OutputCount = 0;
  rig->m.MatRows = 1;
  HandGenerator(rig->m, 1, kGenConstant, "1");
  rig->NewSweep();
  EXPECT_NE(rig->screen.PrintedText().find("no probes"), std::string::npos);
  EXPECT_NEAR(rig->State(1), 1 - std::exp(-0.1 / 0.01), 1e-4);
}

TEST(TimeSweep, StateLimitHoldsTheCapacitor) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 10e-6);
  rig->m.HasLimit = true;
  rig->m.StateLimit[1] = 5;
  HandGenerator(rig->m, 1, kGenConstant, "10");
  rig->NewSweep();
  EXPECT_DOUBLE_EQ(rig->State(1), 5);
  for (const Op& op : Trace(*rig, 1)) EXPECT_GE(op.Y2, 4275 - 600 * 5 - 1e-9);
}

// Every calculation step's simulation vector, as a listener that asks for each step sees it.
class StepLog : public TraceSink {
 public:
  bool WantsSteps() const override { return true; }
  void Step(const Model& /*m*/, const ScopeEngine& s) override { Vectors.push_back(s.SimVector); }
  std::vector<std::array<double, kMatCols>> Vectors;
};

// A ladder of n RC sections from two inputs, every other state held at a limit it reaches:
// each step's states against the step matrix's rows summed one at a time and held, to the bit,
// for every way the rows fall into groups (1 to 9 states).
TEST(TimeSweep, SmallCircuitsStepAsTheirRowsSumToTheBit) {
  for (int n = 1; n <= 9; ++n) {
    auto rig = std::make_unique<ScopeRig>();
    Model& m = rig->m;
    m.StateCount = int16_t(n);
    m.InputCount = 2;
    m.ProbeCount = 1;
    m.OutputCount = 1;
    m.MatRows = int16_t(n + 1);
    m.MatCols = int16_t(n + 2);
    m.TimeScale = 1e4;
    // ABCD has the states' columns first, then the inputs'.
    for (int k = 1; k <= n; ++k) {
      const size_t row = size_t(k);
      m.ABCD[row][row] = k < n ? -2.1 : -1.3;
      if (k > 1) m.ABCD[row][row - 1] = 1.1;
      if (k < n) m.ABCD[row][row + 1] = 0.9;
      m.StateLimit[row] = k % 2 == 1 ? 0.3 + 0.01 * k : 0;
    }
    m.ABCD[1][size_t(n + 1)] = 1.7;
    m.ABCD[size_t(n)][size_t(n + 2)] = -0.6;
    m.ABCD[size_t(n + 1)][size_t(n)] = 1;
    m.HasLimit = true;
    m.ProbeKind[1] = 2;
    m.ProbeOutput[1] = 1;
    m.OutputProbe[1] = 1;
    HandGenerator(m, 1, kGenConstant, "1");
    HandGenerator(m, 2, kGenSine, "150", "10", "0.7", "0.1");
    m.Recompute = 1;
    StepLog log;
    rig->listeners.Add(&log);
    rig->NewSweep();
    ASSERT_EQ(m.StatusCode, 0) << n << " states";
    ASSERT_GT(log.Vectors.size(), 100u);
    const auto& slot = rig->s.StepMat[size_t(m.CacheSlot)];
    int held = 0;
    for (size_t j = 0; j + 1 < log.Vectors.size(); ++j) {
      const auto& v = log.Vectors[j];
      for (int i = 1; i <= n; ++i) {
        double sum = 0;
        for (int col = 1; col <= m.MatCols; ++col)
          sum += v[size_t(col)] * slot[size_t(i)][size_t(col)];
        const double limit = m.StateLimit[size_t(i)];
        if (limit > 0 && std::fabs(sum) > limit) {
          sum = std::copysign(limit, sum);
          ++held;
        }
        ASSERT_EQ(std::bit_cast<uint64_t>(log.Vectors[j + 1][size_t(2 + i)]),
                  std::bit_cast<uint64_t>(sum))
            << n << " states, step " << j << ", state " << i;
      }
    }
    EXPECT_GT(held, 0) << n << " states: no limit was reached";
  }
}

// What a listener added later hears of output 2 in every stroke.
class SecondOutputLog : public TraceSink {
 public:
  void Stroke(const Model& m, const ScopeEngine& /*s*/, const TraceStroke& stroke) override {
    Outputs.push_back(m.ProbeCount);
    Values.push_back(stroke.Value[2]);
    Deflections.push_back(stroke.Deflection[2]);
    ToY.push_back(stroke.ToY[2]);
  }
  std::vector<int> Outputs;
  std::vector<double> Values, Deflections, ToY;
};

// The sweep keeps one stroke record: when a window event leaves the circuit with one output of
// two during the pass, the strokes after it hold nothing of the second output, as new ones.
TEST(TimeSweep, AStrokeAfterAnOutputWentHoldsNothingOfIt) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 10e-6);
  Model& m = rig->m;
  m.ProbeCount = 2;
  m.OutputCount = 2;
  m.MatRows = 3;
  m.ABCD[3][1] = 1;  // output 2: the capacitor too, on channel 2
  m.ProbeKind[2] = 2;
  m.ProbeOutput[2] = 2;
  m.OutputProbe[2] = 2;
  HandGenerator(m, 1, kGenConstant, "1");
  SecondOutputLog log;
  rig->listeners.Add(&log);
  rig->host.OnDoEvents = [&](int count) {
    if (count == 20) m.ProbeCount = 1;
  };
  rig->NewSweep();
  ASSERT_EQ(m.StatusCode, 0);
  size_t before = 0, after = 0;
  for (size_t k = 0; k < log.Outputs.size(); ++k) {
    if (log.Outputs[k] == 2) {
      ++before;
      if (k > 0) {  // the capacitor starts at 0
        EXPECT_NE(log.Values[k], 0) << "stroke " << k;
      }
      continue;
    }
    ++after;
    EXPECT_EQ(log.Values[k], 0) << "stroke " << k;
    EXPECT_EQ(log.Deflections[k], 0) << "stroke " << k;
    EXPECT_EQ(log.ToY[k], 0) << "stroke " << k;
  }
  EXPECT_GT(before, 10u);
  EXPECT_GT(after, 10u);
}

TEST(TimeSweep, FirstTraceIsRecordedForTheWaveEditor) {
  auto rig = std::make_unique<ScopeRig>();
  HandDirect(rig->m);
  HandGenerator(rig->m, 1, kGenConstant, "1");
  rig->Type(1, "1,0");
  rig->NewSweep();
  EXPECT_EQ(rig->m.WaveData[0][4], 40);  // 600 twips above the 2475 line, in 15-twip dots
  EXPECT_EQ(rig->m.WaveData[0][482], 40);
}

TEST(TimeSweep, ProbeSevenIsComputedButNotDrawn) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 10e-6);
  rig->m.ProbeKind[1] = 0;
  rig->m.ProbeKind[7] = 2;
  rig->m.ProbeOutput[1] = 0;
  rig->m.ProbeOutput[7] = 1;
  rig->m.OutputProbe[1] = 7;
  // A comparator on probe 7 drives the RC: +1 V while the capacitor voltage is positive, else
  // -1 V. It starts at exactly 0, so it charges towards -1 V and stays there.
  HandGenerator(rig->m, 1, kGenComparator, "1", "-1", "1");
  rig->m.Generators[1].DriverOutput = 1;
  rig->NewSweep();
  EXPECT_EQ(Trace(*rig, 7).size(), 0u);  // no black segment at all (channel 1 is black too)
  EXPECT_NEAR(rig->State(1), -(1 - std::exp(-0.1 / 0.01)), 1e-3);
}

TEST(TimeSweep, UnstableCircuitStopsWithItsOwnMessage) {
  auto rig = std::make_unique<ScopeRig>();
  HandRc(rig->m, 1000, 1e-6);
  rig->m.ABCD[1][1] = +1 / (1e-3 * rig->m.TimeScale);  // a growing exponential, tau 1 ms
  HandGenerator(rig->m, 1, kGenConstant, "1");
  rig->Type(7, "10m");
  rig->NewSweep();
  EXPECT_EQ(rig->m.StatusCode, kStatusSweepOverflow);
  EXPECT_EQ(StatusText(rig->m.StatusCode), "Overflow: circuit unstable");
  EXPECT_EQ(rig->s.SweepPhase, kSweepStopped);
  EXPECT_TRUE(std::isfinite(rig->State(1)));
  EXPECT_LE(std::fabs(rig->State(1)), 1e30);
  for (const Op& op : Trace(*rig, 1)) EXPECT_TRUE(std::isfinite(op.Y2));
  EXPECT_LT(Trace(*rig, 1).size(), 240u);
}

TEST(TimeSweep, BatteryMovesTowardsItsTargetOncePerPass) {
  auto rig = std::make_unique<ScopeRig>();
  HandDirect(rig->m);
  HandGenerator(rig->m, 1, kGenBattery, "1", "2AV", "0.5", "0");
  rig->NewSweep();
  // The first pass averaged 0 V: 0 - 0.5 * (0 - 2) = 1.
  EXPECT_NEAR(KindAs<kinds::BatteryKind>(rig->s.Gens, kGenBattery)->BattValue, 1, 1e-9);
  // The next pass sees 1 V from its second point on (its first point shows the input as the
  // last step left it): 1 - 0.5 * (239/240 - 2).
  rig->Resume();
  EXPECT_NEAR(KindAs<kinds::BatteryKind>(rig->s.Gens, kGenBattery)->BattValue,
              1 - 0.5 * (239.0 / 240 - 2), 1e-9);
  EXPECT_NE(rig->screen.PrintedText().find("iBatt= 1 V"), std::string::npos);
}

TEST(TimeSweep, RestartPresetsASlopedStepsInput) {
  auto rig = std::make_unique<ScopeRig>();
  HandDirect(rig->m);
  HandGenerator(rig->m, 1, kGenSteps, "10m", "PTP", "1", "1\r\n3");
  rig->NewSweep();
  // Point to point from the last level (3) to 1 and back: the trace starts at 3 V.
  const std::vector<Op> trace = Trace(*rig, 1);
  ASSERT_FALSE(trace.empty());
  EXPECT_NEAR(trace.front().Y2, 4275 - 600 * 3, 1e-6);
  double lo = 1e9, hi = -1e9;
  for (const Op& op : trace) {
    lo = std::min(lo, (4275 - op.Y2) / 600);
    hi = std::max(hi, (4275 - op.Y2) / 600);
  }
  EXPECT_NEAR(lo, 1, 0.05);
  EXPECT_NEAR(hi, 3, 0.05);
}

}  // namespace
}  // namespace cirvo::test
