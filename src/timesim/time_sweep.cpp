#include "timesim/time_sweep.h"

#include <algorithm>
#include <cmath>

#include "model/notation.h"
#include "model/status.h"
#include "scope/measurements.h"
#include "scope/scope_grid.h"
#include "scope/spectrum.h"
#include "sources/gen_catalogue.h"
#include "sources/prepare_generators.h"
#include "timesim/discretisation.h"
#include "timesim/exact_switching.h"
#include "timesim/generator_eval.h"
#include "timesim/switches.h"

namespace cirvo {
namespace {

constexpr int kLeftX = 60;
constexpr int kRightX = 7260;
constexpr int kColumn = 15;
constexpr double kOutputLimit = 500000;
// States beyond this are an unstable circuit or configuration, not a picture.
constexpr double kStateLimit = 1e30;

void Restart(Model& m, ScopeEngine& s, ScopeControls& c, Surface& screen, Host& host) {
  for (int n = 1; n <= m.InputCount; ++n) {
    s.SimVector[size_t(n)] = 0;
    if (m.Generators[size_t(n)].SourceGenKind == kGenSteps && s.SlopeStep != 0)
      s.SimVector[size_t(n)] = s.StepLevel;
  }
  for (int k = 1; k <= m.StateCount; ++k)
    s.SimVector[size_t(m.InputCount + k)] = m.StateInit[size_t(k)];
  for (int o = 1; o <= m.ProbeCount; ++o)
    s.TraceY[size_t(o)] = int32_t(RoundHalfEven(s.Baseline[size_t(o)]));
  ReadSwitchTimers(m, s);
  s.TimerBase = 0;
  s.SimTime = 0;
  s.StepsSinceRestart = 0;
  s.BeamX = kLeftX;
  EvaluateGenerators(m, s, host);
  if (m.SwitchCount > 0) EvaluateSwitches(m, s, c, screen);
  RestartGenerators(s);
  s.StepsDone = 0;
}

void EraseAhead(ScopeEngine& s, ScopeControls& c, Surface& screen) {
  for (int x = s.TraceLastX + kColumn; x <= s.BeamX; x += kColumn) {
    if ((x - kLeftX) % 720 != 0) {
      screen.Line(x, 0, x, 5040, kWhite);
      screen.PSet(x, 90, kBlack);
      screen.PSet(x, 4890, kBlack);
      for (int l = 1; l <= 7; ++l) screen.PSet(x, 600.0 * l + 90, kGridGrey);
    } else {
      screen.Line(x, 105, x, 4890, kGridGrey);
      screen.Line(x, 0, x, 90, kWhite);
      c.LijnX1 = c.LijnX + x / 5;
      c.LijnX2 = c.LijnX1 + 150;
    }
  }
}

void DrawTraces(Model& m, ScopeEngine& s, const ScopeControls& c, Surface& screen) {
  s.SweepPhase = 2;
  if (s.PointHook) s.PointHook(s.PointHookContext, m, s);
  for (int o = 1; o <= m.ProbeCount; ++o) {
    const int channel = m.OutputProbe[size_t(o)];
    if (channel < 1 || channel > 6) continue;  // probes 7..9 are computed, never drawn
    double y = Mat(m, s, m.StateCount + o);
    // An output that is no number (infinite states that cancel) is drawn at the limit;
    // the next calculation step stops the pass on the states.
    if (std::isnan(y)) y = kOutputLimit;
    y = std::clamp(y, -kOutputLimit, kOutputLimit);
    if (o == s.FftOutput) AddSpectrumSample(s, y);
    AddMeasurementSample(s, o, y);
    if (c.AcMark[size_t(channel)]) y -= s.TraceMean[size_t(o)];
    const double yp = s.Baseline[size_t(o)] - y;
    int32_t& last = s.TraceY[size_t(o)];
    if (c.ChanChecked[size_t(channel)] && (s.PlusMode == 0 || std::fabs(last - yp) < 300))
      screen.Line(s.TraceLastX, last, s.BeamX, yp, m.TraceColour[size_t(channel)]);
    last = int32_t(RoundHalfEven(yp));
  }
  s.TraceLastX = s.BeamX;
  // The first trace, for the waveform editor.
  const double dot = RoundHalfEven((2475.0 - s.TraceY[1]) / 15);
  m.WaveData[0][size_t(RoundHalfEven(s.BeamX / 15.0))] =
      int16_t(std::clamp(dot, -32000.0, 32000.0));
}

// One calculation step. False when the pass must stop (status code set).
bool CalculationStep(Model& m, ScopeEngine& s, ScopeControls& c, Surface& screen, Host& host) {
  ++s.StepsDone;
  const int n = m.StateCount;
  if (s.Exact.Enabled && m.SwitchCount > 0) {
    if (!ExactSwitchingStep(m, s, c, screen)) return false;
  } else {
    if (m.SwitchCount > 0) EvaluateSwitches(m, s, c, screen);
    if (m.StatusCode != 0) return false;
    for (int i = 1; i <= n; ++i) s.NewState[size_t(i)] = Mat(m, s, i);
  }
  if (m.HasLimit) {
    for (int i = 1; i <= n; ++i) {
      const double limit = m.StateLimit[size_t(i)];
      if (limit > 0) s.NewState[size_t(i)] = std::clamp(s.NewState[size_t(i)], -limit, limit);
    }
  }
  for (int i = 1; i <= n; ++i) {
    if (!(std::fabs(s.NewState[size_t(i)]) <= kStateLimit)) {  // also NaN
      SetStatus(m, kStatusSweepOverflow);
      return false;
    }
  }
  s.SimTime += s.TimeStep;
  ++s.StepsSinceRestart;
  EvaluateGenerators(m, s, host);
  for (int i = 1; i <= n; ++i) s.SimVector[size_t(m.InputCount + i)] = s.NewState[size_t(i)];
  // A generator that left the numbers (a setting read as infinite, a product that grew without
  // bound) stops the pass too: an input that reaches only the outputs never shows in the states.
  for (int i = 1; i <= m.InputCount; ++i) {
    if (!std::isfinite(s.SimVector[size_t(i)])) {
      SetStatus(m, kStatusSweepOverflow);
      return false;
    }
  }
  if (s.Exact.Enabled && m.SwitchCount > 0) return ExactSwitchingAtStepEnd(m, s, c, screen);
  return true;
}

void EndOfPass(Model& m, ScopeEngine& s, ScopeControls& c, Surface& screen, Host& host) {
  DMMresult(m, s, c);
  if (s.BattOn && s.BattProbe >= 1 && s.BattProbe <= 9) {
    const int o = m.ProbeOutput[size_t(s.BattProbe)];
    if (o >= 1 && o <= m.ProbeCount) {
      double measure = s.BattMode == 1   ? s.DmmSumSq[size_t(o)]
                       : s.BattMode == 2 ? s.DmmSum[size_t(o)]
                       : s.BattMode == 3 ? s.DmmMax[size_t(o)]
                                         : s.DmmMin[size_t(o)];
      if (s.BattMode <= 2) measure = measure * s.PixelStep / s.SamplesPerSweep;
      if (s.BattMode == 1) measure = std::sqrt(measure);
      s.BattValue -=
          s.BattGain * (measure / std::fabs(double(s.Sensitivity[size_t(o)])) - s.BattTarget);
      s.BattValue = std::max(std::min(s.BattValue, double(s.BattLimit)), double(s.BattStart));
    }
  }
  SaveFFT(s);
  PutFFT(m, s, screen);
  s.SweepPhase = 1;
  s.BeamX = kLeftX;
  s.TraceLastX = kLeftX;
  c.CalcTime = NumberText(std::floor((host.MonotonicSeconds() - s.StartTime) * 1000)) + "ms";
  c.LijnX1 = c.LijnX;
  c.LijnX2 = c.LijnX + 1500;
}

}  // namespace

void TimeSweep(Model& m, ScopeEngine& s, ScopeControls& c, Surface& screen, Host& host) {
  if (s.BeamX < kLeftX) s.Restart = true;  // never swept: there is no position to resume
  if (m.Recompute != 0) {
    ResetCache(m);
    if (m.SwitchCount > 0) EvaluateSwitches(m, s, c, screen);
  }
  PrepareGenerators(m, s);
  s.SlideState = false;
  if (s.ClearFirst) {
    DrawGrid(screen);
    s.ClearFirst = false;
  }
  if (m.ProbeCount == 0) {
    screen.CurrentX = 3300;
    screen.CurrentY = 2100;
    screen.Print("no probes");
  }
  s.TimerCycle = ParseValue(m.SweepSettings[21]);
  if (s.TimerCycle == 0) s.TimerCycle = 10 * s.Timebase;  // one screen
  if (s.Restart) Restart(m, s, c, screen, host);
  s.Restart = false;

  for (;;) {
    if (s.BeamX == kLeftX) {
      s.TraceLastX = kLeftX;
      DMMinit(m, s, c);
      InitFFT(m, s, c);
      s.StartTime = host.MonotonicSeconds();
    }
    if (std::abs(s.BeamX - 3000) < 28) {
      screen.CurrentX = 6000;
      screen.CurrentY = 4500;
      screen.Print(s.StepFreqText);
      if (s.BattOn) {
        screen.CurrentX = 3500;
        screen.CurrentY = 270;
        screen.Print("iBatt=" + FormatValue(s.BattValue) + "V");
      }
    }
    if (c.EraseChecked) EraseAhead(s, c, screen);

    bool pointDone = false;
    while (!pointDone) {
      DrawTraces(m, s, c, screen);
      for (;;) {
        if (!CalculationStep(m, s, c, screen, host)) {
          s.SweepPhase = 1;
          return;
        }
        if (s.StepsDone >= s.StepsPerPoint) {
          pointDone = true;
          break;
        }
        if (s.PlusMode != 0) break;  // a vertical stroke for every calculation step
      }
    }

    s.BeamX = int16_t(s.BeamX + kColumn * s.PixelStep);
    s.StepsDone = 0;
    if (++s.PointsSinceEvents >= 3) {
      s.PointsSinceEvents = 0;
      host.DoEvents();
    }
    if (c.MarkerVisible && std::fabs(s.BeamX - c.MarkerX1) < 31) {
      c.MarkerVisible = false;
      s.SweepPhase = 1;
      return;
    }
    if (s.BeamX < kRightX) continue;
    EndOfPass(m, s, c, screen, host);
    if (!c.RepeatChecked) return;
  }
}

}  // namespace cirvo
