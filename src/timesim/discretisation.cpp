/*
 * Turns the continuous state matrices in m.ABCD into the one-step matrix that the time simulation
 * multiplies its inputs and states by. ExpDeltaT leads: it takes over the settings texts, derives
 * the step length, scales the output rows, sums the exponential series and solves for the input
 * columns, writing into the slot m.CacheSlot. ABCD must therefore describe the present switch
 * state before the call. A refusal is left in s.SettingsError, with the slot possibly half
 * written. The smaller functions apply the step rules to hints and tooltips.
 */
#include "timesim/discretisation.h"

#include <cmath>
#include <memory>

#include "analysis/abcd.h"
#include "model/notation.h"
#include "model/status.h"

namespace cirvo {
namespace {

// Screen units: one division is 600 high, the zero line of an unshifted channel lies at 2475.
constexpr double kDivision = 600;
constexpr double kZeroLine = 2475;

// Output rows: C and D scaled to screen units. Returns the failing output (sensitivity 0) or 0.
int ScaleOutputs(Model& m, ScopeEngine& s, int slot) {
  const int n = m.StateCount;
  for (int o = 1; o <= m.OutputCount; ++o) {
    const int r = n + o;
    // Outputs beyond the probes keep this value, so their scale is 600 / 600 = 1 and their rows
    // stay unscaled. A probe at 2 per division gets 300 screen units per volt or ampere, and a
    // shift of 1.5 moves its baseline to 2475 - 900 = 1575.
    float sensitivity = 600;
    double shift = 0;
    if (o <= m.ProbeCount) {
      std::string channel = m.SweepSettings[size_t(m.OutputProbe[size_t(o)])];
      std::string after = SplitAfter(channel, ",");
      sensitivity = ParseValue(channel);
      shift = LeadingNumber(after);  // "0" when there is no comma
    }
    // Tested before the division below; the rows of earlier outputs are already written by then.
    if (sensitivity == 0) {
      s.SettingsError = SettingsRefusal::ZeroYPerDiv;
      return o;
    }
    const float scale = static_cast<float>(kDivision / sensitivity);
    s.Sensitivity[size_t(o)] = scale;
    s.Baseline[size_t(o)] = static_cast<float>(kZeroLine - kDivision * shift);
    auto& row = s.StepMat[size_t(slot)][size_t(r)];
    // The block order changes here: ABCD holds states first, then inputs, while a StepMat row
    // holds inputs first, to match SimVector.
    for (int i = 1; i <= n; ++i)
      row[size_t(m.InputCount + i)] = scale * m.ABCD[size_t(r)][size_t(i)];
    for (int i = 1; i <= m.InputCount; ++i)
      row[size_t(i)] = scale * m.ABCD[size_t(r)][size_t(n + i)];
  }
  return 0;
}

}  // namespace

// Each term is the one before times A q / k, and the identity is left out of the sum because the
// input matrix needs e^(A q) - I. With one state, A = -1 and q = 0.1, the terms are -0.1, 0.005,
// -0.000167 and 0.000004; the fourth is below the limit, so the sum ends at -0.09516.
bool SumTransition(const Model& m, double q, PhiMatrix& phiSum) {
  const int n = m.StateCount;
  PhiMatrix term{}, next{};
  for (int i = 1; i <= n; ++i) {
    term[size_t(i)][size_t(i)] = 1;
    for (int j = 1; j <= n; ++j) phiSum[size_t(i)][size_t(j)] = 0;
  }
  // Starts above the limit so that the first term is computed. Without states the loop is skipped
  // and the call succeeds. A NaN norm would end the loop as if converged, hence the finiteness
  // test inside it.
  double norm = 1;
  for (int k = 1; norm > 0.00001 && n > 0; ++k) {
    norm = 0;
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) {
        double sum = 0;
        for (int l = 1; l <= n; ++l)
          sum += term[size_t(i)][size_t(l)] * m.ABCD[size_t(l)][size_t(j)];
        next[size_t(i)][size_t(j)] = sum * q / k;
      }
    }
    // Copied only after the whole product is done, since later columns of a row still read the old
    // term.
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) {
        term[size_t(i)][size_t(j)] = next[size_t(i)][size_t(j)];
        phiSum[size_t(i)][size_t(j)] += next[size_t(i)][size_t(j)];
        norm += std::fabs(next[size_t(i)][size_t(j)]);
      }
    }
    // A step too long for the fastest time constant: the series explodes or crawls.
    if (norm > 1E20 || k == 30 || !std::isfinite(norm)) return false;
  }
  return true;
}

int FittingIterations(const Model& m, double timebase) {
  auto phi = std::make_unique<PhiMatrix>();
  // Goes from the longest step to shorter ones, so the first success is the fewest iterations. A
  // timebase of 0.01 tries 208 us, then 104 us, and so on.
  for (int iterations = 1; iterations <= 199; ++iterations)
    if (SumTransition(m, m.TimeScale * timebase / (iterations * 48.0), *phi)) return iterations;
  return 0;
}

std::string FittingIterationsHint(const Model& m, double timebase) {
  const int iterations = FittingIterations(m, timebase);
  if (iterations == 0)
    return "(no Iterations value up to 199 fits: choose fewer seconds per division)";
  return "(Iterations " + std::to_string(iterations) + " would fit)";
}

double Fraction(double x) {
  return x - std::floor(x);
}

void ResetCache(Model& m) {
  // -1 marks a slot as empty, so ExpDeltaT rebuilds it even with Recompute at 0.
  m.CacheKey.fill(-1);
  m.CacheAge.fill(0);
  m.Recompute = 0;
}

double CalculationStep(const std::string& timebase, const std::string& resolution) {
  double base = ParseValue(timebase);
  // Written as a negated comparison so that a NaN also becomes 1.
  if (!(base > 0)) base = 1;
  double iterations = RoundHalfEven(LeadingNumber(resolution));
  if (!(iterations >= 1)) iterations = 1;
  iterations = std::min(iterations, 199.0);
  return base / (iterations * 48.0);
}

std::string TimebaseReading(const std::string& timebase) {
  const double base = ParseValue(timebase);
  if (!(base > 0)) return "Reads as 1 s/div (no time above 0 was found)";
  return "Reads as " + EngineeringText(base, "s/div");
}

std::string ResolutionReading(const std::string& resolution) {
  // The step derived from one division of 48 steps gives the iterations back.
  const double iterations = std::round(1 / (48 * CalculationStep("1", resolution)));
  return "Reads as " + NumberText(iterations).substr(1) +
         (iterations == 1 ? " iteration" : " iterations") + " per pixel";
}

std::string ChannelReading(const std::string& channel, bool current) {
  std::string text = channel;
  const std::string after = SplitAfter(text, ",");
  const float sensitivity = ParseValue(channel);
  const double shift = LeadingNumber(after);
  const std::string unit = current ? "A/div" : "V/div";
  if (sensitivity == 0) return "Reads as 0 " + unit + ": the sweep refuses it";
  std::string out = "Reads as " + EngineeringText(sensitivity, unit);
  if (shift != 0) out += ", shifted " + EngineeringText(shift, "div");
  return out;
}

void ExpDeltaT(Model& m, ScopeEngine& s, const ScopeControls& c) {
  // 1. Working copy for the elimination.
  for (int r = 1; r <= m.MatRows; ++r)
    for (int col = 1; col <= m.MatCols; ++col)
      m.WorkMat[size_t(r)][size_t(col)] = m.ABCD[size_t(r)][size_t(col)];

  // 2. Take over the settings boxes; an AC-coupled channel keeps its "@".
  for (int i = 0; i <= 8; ++i) {
    std::string text = c.Text1[size_t(i)].Text;
    // The mark is part of the stored text, so switching a channel between AC and DC counts as a
    // changed setting and forces a rebuild.
    if (i >= 1 && i <= 6 && c.LblAC[size_t(i)].Visible) text += "@";
    if (text != m.SweepSettings[size_t(i)]) {
      m.SweepSettings[size_t(i)] = text;
      m.Recompute = 1;
    }
  }

  // 3. The slot in use is current.
  const int slot = m.CacheSlot;
  if (m.CacheKey[size_t(slot)] == m.SwitchState && m.Recompute == 0) return;

  // 4..7. Step length and points per screen.
  s.Timebase = ParseValue(m.SweepSettings[7]);
  if (!(s.Timebase > 0)) {
    s.Timebase = 1;
    m.SweepSettings[7] = "1";
  }
  const std::string& resolution = m.SweepSettings[8];
  const double iterations = RoundHalfEven(LeadingNumber(resolution));
  const size_t plus = resolution.find('+');
  // The position is counted from 1, which leaves 0 to mean that there is no plus sign.
  s.PlusMode = plus == std::string::npos ? 0 : static_cast<int16_t>(plus + 1);
  if (!(iterations >= 1)) {
    s.Iterations = 1;
    m.SweepSettings[8] = "1";
  } else if (iterations > 199) {
    s.Iterations = 199;
    m.SweepSettings[8] = "199";
  } else {
    s.Iterations = static_cast<int16_t>(iterations);
  }
  s.TimeStep = s.Timebase / (s.Iterations * 48.0);
  // Few iterations are made up for by wider points: 1, 2 and 3 iterations give pixel steps of 3, 2
  // and 1, so a point spans 3, 4 and 3 calculation steps, never fewer than 3.
  s.PixelStep = static_cast<int16_t>(s.Iterations < 3 ? 4 - s.Iterations : 1);
  s.StepsPerPoint = static_cast<int16_t>(s.Iterations * s.PixelStep);
  // Widened before multiplying: 199 * 480 = 95520 does not fit 16 bits.
  s.SamplesPerSweep = s.PlusMode != 0 ? int32_t(s.StepsPerPoint) * 480 : 480;

  // 8. A corrected setting clears the old complaint.
  if (s.SettingsError != SettingsRefusal::None) {
    s.SettingsError = SettingsRefusal::None;
    m.StatusCode = 0;
  }
  s.RefusedChannel = 0;

  // 9. Output rows in screen units.
  const int failing = ScaleOutputs(m, s, slot);
  // After a refused Y/div the state rows are not touched.
  if (failing == 0) {
    // 10. Transition matrix.
    if (!SumTransition(m, m.TimeScale * s.TimeStep, s.PhiSum)) {
      s.SettingsError = SettingsRefusal::TimebaseTooLong;
      s.TimebaseHint = FittingIterationsHint(m, s.Timebase);
    }
    // 11. Input matrix through the elimination: Gamma = (e^(A h) - I) A^-1 B.
    if (s.SettingsError == SettingsRefusal::None) {
      const int n = m.StateCount;
      // The elimination works in place on the copy from step 1 and leaves A^-1 B in the input
      // columns, so ABCD itself survives.
      if (m.InputCount > 0) SolveWorkMat(m);
      auto& mat = s.StepMat[size_t(slot)];
      for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= m.InputCount; ++j) {
          double sum = 0;
          for (int l = 1; l <= n; ++l)
            sum += s.PhiSum[size_t(i)][size_t(l)] * m.WorkMat[size_t(l)][size_t(n + j)];
          mat[size_t(i)][size_t(j)] = sum;
        }
        // Adds back the identity that SumTransition leaves out. For A = -1, B = 1 and a scaled
        // step of 0.1, Phi is 0.9048 and Gamma is -0.0952 * -1 = 0.0952, so a constant input of 1
        // settles at -A^-1 B = 1.
        for (int j = 1; j <= n; ++j)
          mat[size_t(i)][size_t(m.InputCount + j)] =
              s.PhiSum[size_t(i)][size_t(j)] + (i == j ? 1 : 0);
      }
      StoreStepColumns(mat, n, m.MatCols, s.StepColumns[size_t(slot)]);
    }
  }

  // 12. Which channel's Y/div was refused (the window marks its field).
  if (s.SettingsError == SettingsRefusal::ZeroYPerDiv)
    s.RefusedChannel = m.OutputProbe[size_t(failing)];
}

}  // namespace cirvo
