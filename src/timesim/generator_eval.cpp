#include "timesim/generator_eval.h"

#include <algorithm>
#include <cmath>

#include "model/checked_index.h"
#include "model/notation.h"
#include "sources/gen_catalogue.h"
#include "timesim/discretisation.h"

namespace cirvo {
namespace {

constexpr double kTwoPi = 6.283185308;

double Sign(double x) {
  return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

double StepsValue(ScopeEngine& s, double present) {
  size_t i = size_t(std::floor(s.StepPos));
  if (i >= size_t(kStepEntries)) i = size_t(kStepEntries) - 1;
  double v = s.StepDelta[i];
  s.StepPos += s.StepRate[i];
  // The table repeats; a jump that passes more than one cycle still lands inside it.
  while (s.StepPos >= s.StepCount && s.StepCount > 1) s.StepPos = s.StepPos - s.StepCount + 1;
  if (s.SlopeStep > 0) {
    double d = std::clamp(v - present, -double(s.SlopeStep), double(s.SlopeStep));
    return present + d;
  }
  if (s.SlopeStep < 0) return present + v;  // point to point: v is an increment
  return v;
}

double RectifierValue(const Model& m, ScopeEngine& s) {
  if (s.RectMode == 1) s.Alpha = float(m.VarSourceValue * kTwoPi / 360);
  if (s.RectMode == 2) s.Alpha = float((s.TraceY[1] - 690) * kTwoPi / 7200);
  s.Alpha = std::clamp(s.Alpha, 0.0f, 3.0f);
  s.RectPhase += s.MainsStep;
  if (s.RectPhase > s.Alpha + s.FireWindow) s.RectPhase -= s.PulseAngle;  // next thyristor
  double v = s.RectAmplitude * std::sin(double(s.RectPhase));
  if (s.PulseCount < 0 && v < 0) v = 0;
  return v;
}

// The sine that synchronises the phase-controlled switches moves PhasePos (and, with Q
// switches, PhaseSetting).
void Synchronise(Model& m, ScopeEngine& s, double a) {
  double w = s.SyncByTrace ? (2490.0 - s.TraceY[1]) / 600 : m.VarSourceValue;
  double f;
  if (m.HasQ) {
    w = std::clamp(w, 0.0, 12.0);
    m.PhaseSetting = float(w);
    f = a / kTwoPi;
  } else {
    w = std::clamp(w, -6.0, 6.0);
    f = a / kTwoPi + w / 12;
  }
  s.PhasePos = float((f - std::floor(f)) * 12);
  if (s.PhasePos >= 12) s.PhasePos = 0;  // single rounding of 11.99999...
}

double AgcValue(const Model& m, const ScopeEngine& s, int n, double p, double p1) {
  const double base = s.AgcType > 0 ? p1 / s.Sensitivity[1] : 1;
  double g = p;
  if (s.AgcType == 2) {
    const int driver = m.Generators[size_t(n)].DriverOutput;
    g = 1 / (driver >= 1 && driver < kOutputSlots ? s.Sensitivity[size_t(driver)] : 1.0f);
  }
  size_t i = 1;
  while (i < size_t(s.AgcCount) && i < size_t(kAgcEntries) - 1 && !(g < s.AgcTable[i].X)) ++i;
  return (s.AgcTable[i].Slope * g + s.AgcTable[i].Icpt) * base;
}

}  // namespace

void RestartGenerators(ScopeEngine& s) {
  s.StepPos = 1;
  s.RectPhase = s.Alpha + s.FireWindow;
}

void EvaluateGenerators(Model& m, ScopeEngine& s, Host& host) {
  const int n0 = m.StateCount;
  for (int n = 1; n <= m.InputCount; ++n) {
    const size_t j = size_t(n);
    const auto& par = s.GenPar;
    const int driver = m.Generators[j].DriverOutput;
    double& out = s.SimVector[j];
    switch (m.Generators[j].SourceGenKind) {
      case kGenSteps:
        out = StepsValue(s, out);
        break;
      case kGenVariableDC:
        out = m.VarSourceValue;
        break;
      case kGenRectifier:
        out = RectifierValue(m, s);
        break;
      case kGenDelayedCopy: {
        if (++s.DelayPos > s.DelaySteps) s.DelayPos = 0;
        const size_t pos = size_t(s.DelayPos);
        out = s.DelayLine[pos];
        s.DelayLine[pos] = s.DelaySource != 0 ? float(s.SimVector[size_t(s.DelaySource)])
                                              : float(par[3][j] * Mat(m, s, n0 + driver));
        break;
      }
      case kGenWaveFile:
      case kGenPwmFile: {
        const size_t t = m.Generators[j].SourceGenKind == kGenWaveFile ? 1 : 2;
        double i = s.WavePeriod[t] != 0 ? 4 + Fraction(s.SimTime / s.WavePeriod[t]) * 480
                                        : s.BeamX / 15.0;  // the wave follows the beam
        int64_t dot = 0;
        if (!CheckedIndex(m, std::clamp(i, 0.0, double(kWaveDots - 1)), 0, kWaveDots - 1, dot,
                          "wave table position"))
          break;
        out = m.WaveData[t][size_t(dot)] * double(s.WaveScale[t]);
        break;
      }
      case kGenSine: {
        const double a = s.SimTime * par[1][j] + par[2][j];
        out = par[4][j] + par[3][j] * std::sin(a);
        if (n == m.TimedSwitches) Synchronise(m, s, a);
        break;
      }
      case kGenClip: {
        const double v = par[3][j] * Mat(m, s, n0 + driver);
        double limited = std::min(v, double(par[1][j]));
        limited = std::max(limited, double(par[2][j]));  // the lower limit is applied last
        out = par[4][j] > 0.1 ? v - limited : limited;
        break;
      }
      case kGenNoise: {
        double r = host.Random() - 0.5;
        if (par[3][j] == 1) r = 4 * r * r * r;
        out = par[2][j] + par[1][j] * r;
        break;
      }
      case kGenComparator:
        out = Mat(m, s, n0 + driver) > 0 ? par[1][j] : par[2][j];
        break;
      case kGenQuantiser:
        out = std::floor(par[2][j] * Mat(m, s, n0 + driver)) * par[1][j] + par[3][j];
        break;
      case kGenConstant:
        out = par[1][j];
        break;
      case kGenMultiplier: {
        const double p = Mat(m, s, n0 + driver);
        double v = par[2][j] * Mat(m, s, n0 + 1);
        v = s.MulSelf ? Sign(p) * v : p * v;
        if (v > par[3][j]) v = par[3][j];  // an upper limit only
        out = v;
        break;
      }
      case kGenPolynomial: {
        const double p = Mat(m, s, n0 + driver);
        out = par[2][j] * p * p + par[3][j] * p + par[4][j];
        break;
      }
      case kGenDivider: {
        const double p = Mat(m, s, n0 + driver);
        const double limit = par[4][j];
        double v = p != 0 ? par[2][j] / p + par[3][j] : limit;
        if (std::fabs(v) > limit) v = Sign(v) * limit;
        switch (s.DivMode) {
          case 1:
            if (p < 0) v = 0;
            break;
          case 2:
            if (p > 0) v = 0;
            break;
          case 3:
            if (p < 0) v = Sign(v) * limit;
            break;
          case 4:
            if (p > 0) v = Sign(v) * limit;
            break;
          default:
            break;
        }
        out = v;
        break;
      }
      case kGenSlidingMode: {
        const double p = Mat(m, s, n0 + driver);
        const double p1 = Mat(m, s, n0 + 1);
        if (p > s.SlideHyst) s.SlideState = true;
        if (p < -s.SlideHyst) s.SlideState = false;
        double v = 0;
        if (s.SlideState && p1 > s.SlideHyst) {
          v = par[1][j];
        } else if (p1 < -s.SlideHyst && !s.SlideState) {
          v = -par[1][j];
        }
        out = v;
        break;
      }
      case kGenAgc:
        out = AgcValue(m, s, n, Mat(m, s, n0 + driver), Mat(m, s, n0 + 1));
        break;
      case kGenBattery:
        out = s.BattValue;
        break;
      default:
        break;  // no kind: the input keeps its value
    }
  }
}

}  // namespace cirvo
