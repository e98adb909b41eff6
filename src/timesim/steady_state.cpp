#include "timesim/steady_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "model/notation.h"
#include "timesim/generator_eval.h"

namespace cirvo {
namespace {

// "20ms", "1.5ks": FormatValue without its blanks, and the unit.
std::string Seconds(double x) {
  std::string text = FormatValue(x);
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text + "s";
}

struct Period {
  std::string Name;  // what repeats, as the message names it
  double Seconds = 0;
};

// The timebase text nearest to the present pass that fits: ten divisions of it hold a whole
// number of `named` and of every other period, read back as the timebase field reads it (a
// period of 1/300 s fits 1m but not the 3.333m its own four digits would give). Empty if none.
std::string FittingTimebase(double named, double pass, int iterations,
                            const std::vector<Period>& all) {
  if (!(named > 0) || !std::isfinite(named)) return {};
  // Whole numbers of `named`, nearest to the present pass first.
  const double k0 = std::max(1.0, std::round(pass / named));
  for (int d = 0; d <= 2000; ++d) {
    double ks[2] = {k0 - d, k0 + d};
    if (std::fabs(ks[1] * named - pass) < std::fabs(ks[0] * named - pass)) std::swap(ks[0], ks[1]);
    for (double k : ks) {
      if (k < 1 || (d == 0 && k != ks[0])) continue;
      std::string text = Seconds(k * named / 10);
      text.pop_back();  // the field takes the number and its letter, without the "s"
      const double typed = 10 * double(ParseValue(text));
      const double step = typed / (480.0 * std::max(iterations, 1));
      bool fits = typed > 0;
      for (const Period& p : all) fits = fits && PeriodFitsPass(p.Seconds, typed, step);
      if (fits) return text;
    }
  }
  return {};
}

double Norm(const std::vector<double>& v) {
  double n = 0;
  for (double x : v) n = std::max(n, std::fabs(x));
  return n;
}

// The residual of a trial from x: max |P(x) - x| over the states' scale.
double Residual(const std::vector<double>& x, const TrialPass& t) {
  double diff = 0;
  for (size_t i = 0; i < x.size(); ++i) diff = std::max(diff, std::fabs(t.End[i] - x[i]));
  const double scale = std::max({t.Scale, Norm(x), Norm(t.End)});
  if (diff == 0) return 0;
  return scale > 0 ? diff / scale : diff;
}

// Solves (J - I) d = rhs in place of rhs by elimination with partial pivoting; false when the
// matrix is singular to working precision.
bool SolveShifted(std::vector<double> a, std::vector<double>& rhs) {
  const size_t n = rhs.size();
  for (size_t i = 0; i < n; ++i) a[i * n + i] -= 1;
  double size = 0;
  for (double x : a) size = std::max(size, std::fabs(x));
  if (size == 0) return n == 0;
  for (size_t col = 0; col < n; ++col) {
    size_t pivot = col;
    for (size_t r = col + 1; r < n; ++r)
      if (std::fabs(a[r * n + col]) > std::fabs(a[pivot * n + col])) pivot = r;
    if (!(std::fabs(a[pivot * n + col]) > 1e-13 * size)) return false;
    if (pivot != col) {
      for (size_t c = 0; c < n; ++c) std::swap(a[col * n + c], a[pivot * n + c]);
      std::swap(rhs[col], rhs[pivot]);
    }
    for (size_t r = col + 1; r < n; ++r) {
      const double f = a[r * n + col] / a[col * n + col];
      if (f == 0) continue;
      for (size_t c = col; c < n; ++c) a[r * n + c] -= f * a[col * n + c];
      rhs[r] -= f * rhs[col];
    }
  }
  for (size_t i = n; i-- > 0;) {
    double sum = rhs[i];
    for (size_t c = i + 1; c < n; ++c) sum -= a[i * n + c] * rhs[c];
    rhs[i] = sum / a[i * n + i];
  }
  return true;
}

std::string Exponent(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2g", x);
  return buf;
}

}  // namespace

bool PeriodFitsPass(double period, double pass, double step) {
  if (!(period > 0) || !(pass > 0)) return false;
  const double count = std::round(pass / period);
  if (count < 1) return false;
  return std::fabs(pass - count * period) <= 0.01 * step;
}

std::string PassPeriodRefusal(Model& m, ScopeEngine& s) {
  const double pass = 10 * s.Timebase;
  std::vector<Period> periods;
  for (int n = 1; n <= m.InputCount; ++n) {
    const std::string& name = m.Generators[size_t(n)].SourceName;
    const GenRepeat repeat = GeneratorRepeats(m, s, n);
    if (repeat.How == GenRepeat::kRunning)
      return "Steady State: the generator " + name + " " + repeat.Why +
             ", so a pass need not repeat the one before. Steady State works with generators "
             "that follow only time and the circuit.";
    if (repeat.How == GenRepeat::kPeriodic)
      periods.push_back({"the generator " + name, repeat.Period});
  }
  bool timers = false;
  for (int k = 1; k <= m.SwitchCount; ++k)
    timers = timers || m.SwitchTable[size_t(k)].T == kSwitchTimer;
  if (timers) periods.push_back({"the timer cycle", s.TimerCycle > 0 ? s.TimerCycle : pass});

  for (const Period& p : periods) {
    if (PeriodFitsPass(p.Seconds, pass, s.TimeStep)) continue;
    std::string message = "Steady State needs a pass of whole periods: " + p.Name +
                          " repeats every " + Seconds(p.Seconds) +
                          ", the pass (10 divisions) lasts " + Seconds(pass) + ".";
    const std::string fit = FittingTimebase(p.Seconds, pass, s.Iterations, periods);
    if (!fit.empty()) message += " A timebase of " + fit + "s/div fits.";
    return message;
  }
  return {};
}

SteadyStateOutcome FindPeriodicState(const std::vector<double>& start,
                                     const TrialPassFunction& pass, const SteadyStateLimits& limits,
                                     const std::string& failure, const TrialPassFunction& shown) {
  SteadyStateOutcome out;
  const size_t n = start.size();
  std::vector<double> x = start;
  TrialPass trial;
  auto run = [&](const std::vector<double>& from, TrialPass& t, bool seen) {
    ++out.Passes;
    out.Shown = seen;
    t = TrialPass{};
    if (!(seen ? shown : pass)(from, t)) return false;
    return t.End.size() == n && t.Jacobian.size() == n * n;
  };
  out.State = x;
  if (!run(x, trial, false)) {
    out.Message = failure;
    return out;
  }
  double residual = Residual(x, trial);
  out.Residual = residual;
  std::vector<int64_t> used;  // the sequence the last Newton step was made for
  bool stepped = false;
  // What the product of the step matrices leaves out of the derivative (a generator that
  // follows a probe feeds the states back into the inputs): learnt from the secants of steps
  // that kept their switching sequence (Broyden's update), zero for a circuit without it.
  std::vector<double> missing(n * n, 0.0);
  for (;;) {
    if (residual <= limits.Tolerance && (!stepped || trial.Sequence == used)) {
      out.Converged = true;
      break;
    }
    if (out.Iterations >= limits.MaxIterations) {
      out.Message = "Steady State did not converge in " + std::to_string(out.Iterations) +
                    " iterations (residual " + Exponent(residual) + " of the states' scale): " +
                    (trial.Sequence == used
                         ? std::string("the pass depends on its start in a way the search does "
                                       "not follow (a generator that follows a probe, a state "
                                       "held at its limit). Try a few passes with \"Repeat\" "
                                       "first.")
                         : std::string("the switching pattern keeps changing from pass to pass. "
                                       "Try \"Exact switching\", more iterations per pixel, or "
                                       "a few passes with \"Repeat\" first."));
      break;
    }
    // Newton: (J - I) d = x - P(x).
    std::vector<double> d(n), jacobian = trial.Jacobian;
    for (size_t i = 0; i < n; ++i) d[i] = x[i] - trial.End[i];
    for (size_t i = 0; i < n * n; ++i) jacobian[i] += missing[i];
    if (!SolveShifted(jacobian, d)) {
      out.Message =
          "Steady State: this circuit has no single periodic state: a part of it keeps what it "
          "is given over a pass (a capacitor or inductor without a path that settles it).";
      break;
    }
    // Where this step should land, its pass is the one to show: it is then also the proof. It
    // should where the map is affine or the residual small enough for Newton to square it away.
    const bool landing = bool(shown) && (limits.Affine || residual <= limits.Landing);
    used = std::move(trial.Sequence);
    stepped = true;
    ++out.Iterations;
    double lambda = 1;
    std::vector<double> next(n);
    TrialPass nextTrial;
    double nextResidual = 0;
    for (int back = 0;; ++back) {
      for (size_t i = 0; i < n; ++i) next[i] = x[i] + lambda * d[i];
      if (!run(next, nextTrial, landing && back == 0)) {
        out.State = next;
        out.Message = failure;
        return out;
      }
      nextResidual = Residual(next, nextTrial);
      if (nextResidual <= residual || nextResidual <= limits.Tolerance ||
          back >= limits.MaxBacktracks)
        break;
      lambda /= 2;
    }
    if (nextTrial.Sequence == used) {
      // The same piece of the map from x to next: the secant there, against the mean of the two
      // products, shows what they leave out.
      std::vector<double> dx(n), r(n);
      double dx2 = 0;
      for (size_t i = 0; i < n; ++i) {
        dx[i] = next[i] - x[i];
        dx2 += dx[i] * dx[i];
      }
      for (size_t i = 0; i < n && dx2 > 0; ++i) {
        double predicted = 0;
        for (size_t j = 0; j < n; ++j)
          predicted += (0.5 * (trial.Jacobian[i * n + j] + nextTrial.Jacobian[i * n + j]) +
                        missing[i * n + j]) *
                       dx[j];
        r[i] = nextTrial.End[i] - trial.End[i] - predicted;
      }
      for (size_t i = 0; i < n && dx2 > 0; ++i)
        for (size_t j = 0; j < n; ++j) missing[i * n + j] += r[i] * dx[j] / dx2;
    }
    x = next;
    trial = std::move(nextTrial);
    residual = nextResidual;
    out.State = x;
    out.Residual = residual;
  }
  out.State = x;
  out.Residual = residual;
  return out;
}

std::string SteadyStateSummary(const SteadyStateOutcome& o) {
  char buf[160];
  std::snprintf(buf, sizeof buf,
                "steady state: %s after %d Newton iteration%s (%d pass%s), residual %.3g",
                o.Converged ? "converged" : "not converged", o.Iterations,
                o.Iterations == 1 ? "" : "s", o.Passes, o.Passes == 1 ? "" : "es", o.Residual);
  return buf;
}

}  // namespace cirvo
