#include "timesim/time_sweep.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/checked_index.h"
#include "model/notation.h"
#include "model/status.h"
#include "platform/scope_geometry.h"
#include "timesim/discretisation.h"
#include "timesim/exact_switching.h"
#include "timesim/generator_eval.h"
#include "timesim/pass_sums.h"
#include "timesim/step_columns.h"
#include "timesim/switches.h"
#include "timesim/trace_sink.h"

namespace cirvo {
namespace {

constexpr double kOutputLimit = 500000;
// States beyond this are an unstable circuit or configuration, not a picture.
constexpr double kStateLimit = 1e30;
// Trace positions in twips, far beyond any screen but within an int.
constexpr int64_t kMaxTraceY = 1000000000;

void Restart(Model& m, ScopeEngine& s, ScopeControls& c, Surface& screen, Host& host) {
  for (int n = 1; n <= m.InputCount; ++n) s.SimVector[size_t(n)] = GeneratorRestartValue(m, s, n);
  const bool given = !s.StartStates.empty();
  for (int k = 1; k <= m.StateCount; ++k) {
    const size_t i = size_t(k - 1);
    s.SimVector[size_t(m.InputCount + k)] =
        given ? (i < s.StartStates.size() ? s.StartStates[i] : 0) : m.StateInit[size_t(k)];
  }
  for (int o = 1; o <= m.ProbeCount; ++o) {
    int64_t y = 0;
    if (CheckedIndex(m, s.Baseline[size_t(o)], -kMaxTraceY, kMaxTraceY, y, "trace position"))
      s.TraceY[size_t(o)] = int32_t(y);
  }
  ReadSwitchTimers(m, s);
  s.TimerBase = 0;
  s.SimTime = 0;
  s.StepsSinceRestart = 0;
  s.BeamX = kScopeLeftX;
  EvaluateGenerators(m, s, host);
  if (m.SwitchCount > 0) EvaluateSwitches(m, s, c, screen);
  RestartGenerators(s);
  s.StepsDone = 0;
}

// One stroke: every output's value at the present state, handed to the listeners, and the
// traces' screen positions moved on (the generators that follow the first trace read them).
// The sweep's one stroke record, made empty once: every stroke writes each output's fields anew
// (those of an output that is not drawn are 0), so it reads as a fresh one without clearing all
// its tables every time.
struct StrokeRecord {
  TraceStroke Stroke;
  int Outputs = 0;  // outputs 1..Outputs may hold an earlier stroke's values
};

void Stroke(Model& m, ScopeEngine& s, const ScopeControls& c, TraceSink& sink,
            StrokeRecord& record) {
  s.SweepPhase = kSweepRunning;
  TraceStroke& stroke = record.Stroke;
  // Fewer outputs than the last stroke had (a circuit changed during the pass): the rest as new.
  for (int o = std::max(0, int(m.ProbeCount)) + 1; o <= record.Outputs; ++o) {
    stroke.Value[size_t(o)] = 0;
    stroke.Deflection[size_t(o)] = 0;
    stroke.FromY[size_t(o)] = 0;
    stroke.ToY[size_t(o)] = 0;
  }
  record.Outputs = m.ProbeCount;
  stroke.Time = double(s.StepsSinceRestart) * s.TimeStep;
  std::array<double, kOutputSlots> outputs;
  MatRows(m, s, m.StateCount + 1, m.ProbeCount, &outputs[1]);
  for (int o = 1; o <= m.ProbeCount; ++o) {
    double y = outputs[size_t(o)];
    const double sensitivity = s.Sensitivity[size_t(o)];
    stroke.Value[size_t(o)] = sensitivity != 0 ? y / sensitivity : y;
    const int channel = m.OutputProbe[size_t(o)];
    if (channel < 1 || channel > 6) {  // probes 7..9 are computed, never drawn
      stroke.Deflection[size_t(o)] = 0;
      stroke.FromY[size_t(o)] = 0;
      stroke.ToY[size_t(o)] = 0;
      continue;
    }
    // An output that is no number (infinite states that cancel) is drawn at the limit;
    // the next calculation step stops the pass on the states.
    if (std::isnan(y)) y = kOutputLimit;
    y = std::clamp(y, -kOutputLimit, kOutputLimit);
    stroke.Deflection[size_t(o)] = y;
    AddMeasurementSample(s, o, y);
    if (c.LblAC[size_t(channel)].Visible) y -= s.TraceMean[size_t(o)];
    const double yp = s.Baseline[size_t(o)] - y;
    int32_t& last = s.TraceY[size_t(o)];
    stroke.FromY[size_t(o)] = last;
    stroke.ToY[size_t(o)] = yp;
    int64_t pos = 0;
    if (CheckedIndex(m, yp, -kMaxTraceY, kMaxTraceY, pos, "trace position")) last = int32_t(pos);
  }
  sink.Stroke(m, s, stroke);
  s.TraceLastX = s.BeamX;
  // The first trace, for the waveform editor.
  const double dot = RoundHalfEven((2475.0 - s.TraceY[1]) / 15);
  m.WaveData[0][size_t(RoundHalfEven(s.BeamX / double(kScopeColumn)))] =
      int16_t(std::clamp(dot, -32000.0, 32000.0));
}

// The whole step just computed, to the listeners that asked for every advance of the states.
void ReportFullStep(const Model& m, const ScopeEngine& s) {
  const int slot = m.CacheSlot;
  StateAdvance advance;
  advance.Key = m.CacheKey[size_t(slot)];
  advance.Units = kFractionUnits;
  advance.Rows = m.StateCount;
  advance.Cols = m.MatCols;
  advance.Matrix = &s.StepMat[size_t(slot)][1][1];
  advance.Stride = kMatCols;
  s.AdvanceSink->Advance(m, s, advance);
}

// State i's new value x held at its element's limit, where the circuit gives one.
inline double HeldState(const Model& m, int i, double x) {
  const double limit = m.StateLimit[size_t(i)];
  return limit > 0 ? std::clamp(x, -limit, limit) : x;
}

// States beyond this are an unstable circuit or configuration (NaN fails too).
inline bool StateInRange(double x) {
  return std::fabs(x) <= kStateLimit;
}

// NewState held at the limits, then tested. False when a state left the numbers.
bool HoldAndTestStates(const Model& m, ScopeEngine& s, int n) {
  if (m.HasLimit)
    for (int i = 1; i <= n; ++i) s.NewState[size_t(i)] = HeldState(m, i, s.NewState[size_t(i)]);
  for (int i = 1; i <= n; ++i)
    if (!StateInRange(s.NewState[size_t(i)])) return false;
  return true;
}

// One calculation step. False when the pass must stop (status code set).
// stepSink: the listeners that asked for every step or advance, or null. kAdvances: they asked
// for every advance (s.AdvanceSink); the loop without them has not even the test.
template <bool kAdvances>
bool CalculationStep(Model& m, ScopeEngine& s, ScopeControls& c, Surface& screen, Host& host,
                     TraceSink* stepSink) {
  ++s.StepsDone;
  const int n = m.StateCount;
  bool inRange = true;
  if (s.Exact.Enabled && m.SwitchCount > 0) {
    // The previous step's end has already switched for these states and inputs.
    if (stepSink) stepSink->Step(m, s);
    if (!ExactSwitchingStep(m, s, c, screen)) return false;
    inRange = HoldAndTestStates(m, s, n);
  } else {
    if (m.SwitchCount > 0) EvaluateSwitches(m, s, c, screen);
    if (m.StatusCode != 0) return false;
    if (stepSink) stepSink->Step(m, s);
    if (!kAdvances && n < kWideStates) {
      // Each state held and tested while its sum is in a register, as HoldAndTestStates would.
      const auto& slot = s.StepMat[size_t(m.CacheSlot)];
      const bool limited = m.HasLimit;
      double* next = s.NewState.data();
      MatGroups(
          s, m.MatCols, [&](int k) { return slot[size_t(1 + k)].data(); }, n,
          [&](int k, double x) {
            if (limited) x = HeldState(m, 1 + k, x);
            inRange &= StateInRange(x);
            next[1 + k] = x;
          });
    } else {
      // The wide update's own test, first here: a small circuit makes no call for it.
      if (n < kWideStates || !WideStateUpdate(s.StepColumns[size_t(m.CacheSlot)],
                                              s.SimVector.data(), n, m.MatCols, &s.NewState[1]))
        MatRows(m, s, 1, n, &s.NewState[1]);
      if constexpr (kAdvances) ReportFullStep(m, s);
      inRange = HoldAndTestStates(m, s, n);
    }
  }
  if (!inRange) {
    SetStatus(m, kStatusSweepOverflow);
    return false;
  }
  s.SimTime += s.TimeStep;
  ++s.StepsSinceRestart;
  EvaluateGenerators(m, s, host);
  const int inputs = m.InputCount;
  double* v = s.SimVector.data();
  for (int i = 1; i <= n; ++i) v[inputs + i] = s.NewState[size_t(i)];
  // A generator that left the numbers (a setting read as infinite, a product that grew without
  // bound) stops the pass too: an input that reaches only the outputs never shows in the states.
  bool finite = true;
  for (int i = 1; i <= inputs; ++i) finite &= std::isfinite(v[i]);
  if (!finite) {
    SetStatus(m, kStatusSweepOverflow);
    return false;
  }
  if (s.Exact.Enabled && m.SwitchCount > 0) return ExactSwitchingAtStepEnd(m, s, c, screen);
  return true;
}

// The beam is at the left edge: what the pass starts with, before the listeners hear of it.
void BeginPass(Model& m, ScopeEngine& s, ScopeControls& c) {
  BeginPassSums(m, s);
  // The measurement chosen is kept with the circuit's sweep settings.
  s.DmIndex = c.DM.ListIndex;
  m.SweepSettings[9] = NumberText(double(s.DmIndex));
  // A spectrum channel of 7 and above is none: its field is emptied.
  if (RoundHalfEven(LeadingNumber(m.SweepSettings[0])) >= 7) c.Text1[0].Text.clear();
}

void EndOfPass(Model& m, ScopeEngine& s, ScopeControls& c, Host& host, TraceSink& sink) {
  // What the next pass reads back, before the listeners: the means for the AC coupling, and
  // the generators' once-per-pass update (the integrating battery follows its probe).
  EndPassSums(m, s);
  EndGeneratorPass(m, s);
  sink.PassEnd(m, s);
  s.SweepPhase = kSweepStopped;
  s.BeamX = kScopeLeftX;
  s.TraceLastX = kScopeLeftX;
  c.CalcTime.Caption =
      NumberText(std::floor((host.MonotonicSeconds() - s.StartTime) * 1000)) + "ms";
  c.Lijn.X1 = c.LijnX;
  c.Lijn.X2 = c.LijnX + 1500;
}

// Pass after pass from where the beam stands, as TimeSweep describes.
template <bool kAdvances>
void Passes(Model& m, ScopeEngine& s, ScopeControls& c, Surface& screen, Host& host,
            TraceSink& sink, TraceSink* stepSink) {
  StrokeRecord stroke;
  for (;;) {
    if (s.BeamX == kScopeLeftX) {
      s.TraceLastX = kScopeLeftX;
      // A listener that clicks "Resume" now is ignored, as during the pass.
      s.SweepPhase = kSweepRunning;
      BeginPass(m, s, c);
      sink.PassStart(m, s);
      s.StartTime = host.MonotonicSeconds();
    }
    sink.Point(m, s);

    bool pointDone = false;
    while (!pointDone) {
      Stroke(m, s, c, sink, stroke);
      for (;;) {
        if (!CalculationStep<kAdvances>(m, s, c, screen, host, stepSink)) {
          s.SweepPhase = kSweepStopped;
          return;
        }
        if (s.StepsDone >= s.StepsPerPoint) {
          pointDone = true;
          break;
        }
        if (s.PlusMode != 0) break;  // a vertical stroke for every calculation step
      }
    }

    s.BeamX = int16_t(s.BeamX + kScopeColumn * s.PixelStep);
    s.StepsDone = 0;
    if (++s.PointsSinceEvents >= 3) {
      s.PointsSinceEvents = 0;
      host.DoEvents();
    }
    if (c.Marker.Visible && std::fabs(s.BeamX - c.Marker.X1) < 31) {
      c.Marker.Visible = false;
      s.SweepPhase = kSweepStopped;
      return;
    }
    if (s.BeamX < kScopeRightX) continue;
    EndOfPass(m, s, c, host, sink);
    if (!c.AutoRetrace.Value) return;
  }
}

}  // namespace

void TimeSweep(Model& m, ScopeEngine& s, ScopeControls& c, Surface& screen, Host& host,
               TraceSink& sink) {
  if (s.BeamX < kScopeLeftX) s.Restart = true;  // never swept: there is no position to resume
  if (m.Recompute != 0) {
    ResetCache(m);
    if (m.SwitchCount > 0) EvaluateSwitches(m, s, c, screen);
  }
  PrepareGenerators(m, s);
  BeginGeneratorSweep(s);
  sink.SweepStart(m, s);  // the screen is cleared here when ClearFirst asks for it
  s.ClearFirst = false;
  // The listeners that asked for every step or every advance of the states (a fan-out hands
  // each call only to those that asked for it).
  TraceSink* stepSink = sink.WantsSteps() || sink.WantsAdvances() ? &sink : nullptr;
  s.AdvanceSink = sink.WantsAdvances() ? &sink : nullptr;
  s.TimerCycle = ParseValue(m.SweepSettings[21]);
  if (s.TimerCycle == 0) s.TimerCycle = 10 * s.Timebase;  // one screen
  if (s.Restart) Restart(m, s, c, screen, host);
  s.Restart = false;
  if (s.AdvanceSink) {
    Passes<true>(m, s, c, screen, host, sink, stepSink);
  } else {
    Passes<false>(m, s, c, screen, host, sink, stepSink);
  }
  s.AdvanceSink = nullptr;  // the engine outlives the listeners
}

}  // namespace cirvo
