#include "timesim/exact_switching.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "analysis/abcd.h"
#include "model/status.h"
#include "timesim/discretisation.h"
#include "timesim/scope_state.h"
#include "timesim/switches.h"
#include "timesim/trace_sink.h"

namespace cirvo {
namespace {

using Vector = std::array<double, kMatCols>;  // inputs, then states, as SimVector
using Values = std::array<double, kMaxSwitches + 1>;

double RowAt(const Model& m, const ScopeEngine& s, int slot, int row, const Vector& w) {
  if (row < 0 || row >= kMatRows) return 0;
  const auto& r = s.StepMat[size_t(slot)][size_t(row)];
  double sum = 0;
  for (int col = 1; col <= m.MatCols; ++col) sum += w[size_t(col)] * r[size_t(col)];
  return sum;
}

// The driving quantities (and gate probes) of every switch in configuration `slot`.
void Quantities(const Model& m, const ScopeEngine& s, int slot, const Vector& w, Values& v,
                Values& g) {
  for (int k = 1; k <= m.SwitchCount; ++k) {
    const SwitchEntry& e = m.SwitchTable[size_t(k)];
    v[size_t(k)] = RowAt(m, s, slot, e.Dr, w);
    g[size_t(k)] = e.T == kSwitchGated ? RowAt(m, s, slot, e.Pu, w) : 0;
  }
}

bool Bit(int32_t key, int k) {
  return (key & (int32_t(1) << (k - 1))) != 0;
}

// Switch k's rule; the timer is judged at time t.
bool RuleOn(const Model& m, const ScopeEngine& s, int k, double v, double g, int32_t previous,
            double t) {
  const SwitchEntry& e = m.SwitchTable[size_t(k)];
  const bool timerOn = e.T == kSwitchTimer && TimerStateAt(s, e.Pu, t);
  return SwitchRuleOn(m, s, e, v, g, Bit(previous, k), timerOn);
}

// The configuration the rules give after `previous`, coupled diodes included.
int32_t Decide(const Model& m, const ScopeEngine& s, int32_t previous, const Values& v,
               const Values& g, double t) {
  int32_t state = 0;
  for (int k = 1; k <= m.SwitchCount; ++k)
    if (RuleOn(m, s, k, v[size_t(k)], g[size_t(k)], previous, t)) state |= int32_t(1) << (k - 1);
  return ApplyCoupledDiodes(m, state, previous);
}

double CycleStart(const ScopeEngine& s, double t) {
  if (!(s.TimerCycle > 0)) return 0;  // a cycle that is no length never repeats
  return std::floor(t / s.TimerCycle) * s.TimerCycle;
}

// The earliest instant in (ta, tb] at which timer `timer` changes state, each state judged
// `lean` after its instant (clear of the rounding of the instants); false if none.
bool NextTimerChange(const ScopeEngine& s, int timer, double ta, double tb, double lean,
                     double& at) {
  if (timer < 1 || timer > 3) return false;
  const auto& events = s.SwitchTimer[size_t(timer)];
  std::array<double, 4 * 9> candidates{};
  size_t count = 0;
  double base = CycleStart(s, ta);
  for (int cycle = 0; cycle < 4 && base <= tb; ++cycle) {
    if (cycle > 0) candidates[count++] = base;  // a new cycle rewinds the timer
    for (size_t e = 0; e < 8 && events[e] != 0; ++e)
      candidates[count++] = base + std::fabs(events[e]);
    if (!(s.TimerCycle > 0)) break;
    base += s.TimerCycle;
  }
  bool inside = false;
  for (size_t i = 0; i < count; ++i) inside = inside || (candidates[i] > ta && candidates[i] <= tb);
  if (!inside) return false;
  std::sort(candidates.begin(), candidates.begin() + long(count));
  const bool before = TimerStateAt(s, timer, ta + lean);
  for (size_t i = 0; i < count; ++i) {
    const double t = candidates[i];
    if (t <= ta || t > tb) continue;
    if (TimerStateAt(s, timer, t + lean) != before) {
      at = t;
      return true;
    }
  }
  return false;
}

// Rebuilds configuration `key` on the side and makes its binary pieces. The model's matrices,
// element values and sizes are put back afterwards, so the full-step path never sees this.
bool BuildPieces(Model& m, const ScopeEngine& s, int32_t key, FractionalPieces& p) {
  const auto abcd = std::make_unique<decltype(m.ABCD)>(m.ABCD);
  const auto work = std::make_unique<decltype(m.WorkMat)>(m.WorkMat);
  const auto values = std::make_unique<decltype(m.ElemValue)>(m.ElemValue);
  const int16_t rows = m.MatRows, cols = m.MatCols, stateV = m.StateVCount;
  const auto netTotal = m.NetTotal;
  auto restore = [&] {
    m.ABCD = *abcd;
    m.WorkMat = *work;
    m.ElemValue = *values;
    m.MatRows = rows;
    m.MatCols = cols;
    m.StateVCount = stateV;
    m.NetTotal = netTotal;
  };

  for (int k = 1; k <= m.SwitchCount; ++k) {
    const SwitchEntry& e = m.SwitchTable[size_t(k)];
    m.ElemValue[size_t(e.N)] = float(Bit(key, k) ? e.Zoff / e.Ratio : e.Zoff);
  }
  BuildABCD(m);
  const int n = m.StateCount, inputs = m.InputCount;
  if (m.StatusCode != 0 || m.MatCols != cols || n + inputs != cols) {
    restore();
    return false;
  }
  m.WorkMat = m.ABCD;
  if (inputs > 0) SolveWorkMat(m);  // input columns become A^-1 B
  if (m.StatusCode != 0) {
    restore();
    return false;
  }
  p.Pieces.assign(size_t(kFractionBits) * size_t(n) * size_t(cols), 0);
  PhiMatrix phi{};
  for (int j = 1; j <= kFractionBits; ++j) {
    const double q = m.TimeScale * s.TimeStep / double(1 << j);
    if (!SumTransition(m, q, phi)) {
      restore();
      SetStatus(m, kStatusSwitchStepTooLong);
      return false;
    }
    double* piece = p.Pieces.data() + size_t(j - 1) * size_t(n) * size_t(cols);
    for (int i = 1; i <= n; ++i) {
      double* row = piece + size_t(i - 1) * size_t(cols);
      for (int jj = 1; jj <= inputs; ++jj) {
        double sum = 0;
        for (int l = 1; l <= n; ++l)
          sum += phi[size_t(i)][size_t(l)] * m.WorkMat[size_t(l)][size_t(n + jj)];
        row[jj - 1] = sum;
      }
      for (int jj = 1; jj <= n; ++jj)
        row[inputs + jj - 1] = phi[size_t(i)][size_t(jj)] + (i == jj ? 1 : 0);
    }
  }
  restore();
  return true;
}

bool SameFullRows(const Model& m, const ScopeEngine& s, int slot, const FractionalPieces& p) {
  const int n = m.StateCount, cols = m.MatCols;
  if (p.Rows != n || p.Cols != cols || p.Step != s.TimeStep) return false;
  for (int i = 1; i <= n; ++i)
    for (int col = 1; col <= cols; ++col)
      if (p.FullRows[size_t((i - 1) * cols + col - 1)] !=
          s.StepMat[size_t(slot)][size_t(i)][size_t(col)])
        return false;
  return true;
}

// The pieces of the configuration in `slot` (key `key`), made on first use. Null on failure.
const FractionalPieces* PiecesFor(Model& m, ScopeEngine& s, int slot, int32_t key) {
  auto& x = s.Exact;
  auto& cache = x.Cache;
  FractionalPieces* hit = nullptr;
  for (auto& p : cache)
    if (p.Key == key) hit = &p;
  if (hit && !SameFullRows(m, s, slot, *hit)) hit->Key = -1;  // stale: make it again below
  if (!hit || hit->Key == -1) {
    if (!hit) {
      if (cache.size() < size_t(kFractionEntries)) {
        cache.emplace_back();
        hit = &cache.back();
      } else {
        hit = &*std::min_element(cache.begin(), cache.end(),
                                 [](const FractionalPieces& a, const FractionalPieces& b) {
                                   return a.LastUse < b.LastUse;
                                 });
      }
    }
    hit->Key = -1;
    if (!BuildPieces(m, s, key, *hit)) return nullptr;
    const int n = m.StateCount, cols = m.MatCols;
    hit->Rows = n;
    hit->Cols = cols;
    hit->Step = s.TimeStep;
    hit->FullRows.resize(size_t(n) * size_t(cols));
    for (int i = 1; i <= n; ++i)
      for (int col = 1; col <= cols; ++col)
        hit->FullRows[size_t((i - 1) * cols + col - 1)] =
            s.StepMat[size_t(slot)][size_t(i)][size_t(col)];
    hit->Key = key;
    ++x.PiecesBuilt;
  }
  hit->LastUse = ++x.UseClock;
  return hit;
}

// Hands the advance of `units` in configuration `slot` (key `key`) to the listeners that asked
// for it, as Advance has just applied it: the full step's rows, or one binary piece after the
// other. Looks the pieces up without touching their use order, so listening changes nothing.
// Called only when s.AdvanceSink is set, and kept out of line: the step without listeners
// costs what it did.
[[gnu::noinline]] void ReportAdvance(const Model& m, const ScopeEngine& s, int slot, int32_t key,
                                     int units) {
  if (units <= 0 || m.StateCount == 0) return;
  StateAdvance advance;
  advance.Key = key;
  advance.Rows = m.StateCount;
  advance.Cols = m.MatCols;
  if (units >= kFractionUnits) {
    advance.Units = kFractionUnits;
    advance.Matrix = &s.StepMat[size_t(slot)][1][1];
    advance.Stride = kMatCols;
    s.AdvanceSink->Advance(m, s, advance);
    return;
  }
  const FractionalPieces* p = nullptr;
  for (const auto& entry : s.Exact.Cache)
    if (entry.Key == key) p = &entry;
  if (!p) return;
  const int cols = m.MatCols;
  advance.Stride = cols;
  for (int j = 1; j <= kFractionBits; ++j) {
    if ((units & (kFractionUnits >> j)) == 0) continue;
    advance.Units = kFractionUnits >> j;
    advance.Matrix = p->Pieces.data() + size_t(j - 1) * size_t(m.StateCount) * size_t(cols);
    s.AdvanceSink->Advance(m, s, advance);
  }
}

// Advances the states of w over `units` of a step in configuration `slot`.
bool Advance(Model& m, ScopeEngine& s, int slot, int32_t key, Vector& w, int units) {
  const int n = m.StateCount, inputs = m.InputCount;
  if (units <= 0 || n == 0) return true;
  std::array<double, kMaxStates + 1> next;  // rows 1..n, written before read
  if (units >= kFractionUnits) {
    for (int i = 1; i <= n; ++i) next[size_t(i)] = RowAt(m, s, slot, i, w);
    for (int i = 1; i <= n; ++i) w[size_t(inputs + i)] = next[size_t(i)];
    return true;
  }
  const FractionalPieces* p = PiecesFor(m, s, slot, key);
  if (!p) return false;
  const int cols = m.MatCols;
  for (int j = 1; j <= kFractionBits; ++j) {
    if ((units & (kFractionUnits >> j)) == 0) continue;
    const double* piece = p->Pieces.data() + size_t(j - 1) * size_t(n) * size_t(cols);
    for (int i = 1; i <= n; ++i) {
      const double* row = piece + size_t(i - 1) * size_t(cols);
      double sum = 0;
      for (int col = 1; col <= cols; ++col) sum += row[col - 1] * w[size_t(col)];
      next[size_t(i)] = sum;
    }
    for (int i = 1; i <= n; ++i) w[size_t(inputs + i)] = next[size_t(i)];
  }
  return true;
}

// The fraction of the interval (0, 1] at which switch k's rule first differs from `start`
// along the straight line between the quantities at the interval's ends.
double Crossing(const Model& m, const ScopeEngine& s, int k, bool start, double v0, double v1,
                double g0, double g1, int32_t key, double t) {
  double lo = 0, hi = 1;
  for (int it = 0; it < 24; ++it) {
    const double mid = 0.5 * (lo + hi);
    const bool on = RuleOn(m, s, k, v0 + mid * (v1 - v0), g0 + mid * (g1 - g0), key, t);
    (on != start ? hi : lo) = mid;
  }
  return hi;
}

bool Select(Model& m, ScopeEngine& s, ScopeControls& c, Surface& screen, int32_t key) {
  m.SwitchState = key;
  SelectConfiguration(m, s, c, screen);
  return m.StatusCode == 0;
}

// Switches from `key` to `next` at one instant (states w, timers judged at t) and lets the
// others follow in the new configuration. A switch that has changed here keeps its new state;
// one that wants to undo it, or a chain longer than kChainRechecks, is reported. `next` and the
// slot in use end as the settled configuration.
bool Settle(Model& m, ScopeEngine& s, ScopeControls& c, Surface& screen, const Vector& w,
            int32_t key, int32_t& next, double t) {
  auto& x = s.Exact;
  Values v, g;  // filled for switches 1..SwitchCount before use
  int32_t held = next ^ key;
  bool settled = false, undone = false;
  for (int recheck = 0; recheck < kChainRechecks; ++recheck) {
    if (!Select(m, s, c, screen, next)) return false;
    Quantities(m, s, m.CacheSlot, w, v, g);
    const int32_t wanted = Decide(m, s, next, v, g, t);
    if ((wanted ^ next) & held) undone = true;
    const int32_t follow = (wanted & ~held) | (next & held);
    if (follow == next) {
      settled = true;
      break;
    }
    held |= follow ^ next;
    next = follow;
  }
  if (!settled && !Select(m, s, c, screen, next)) return false;
  if (!settled || undone) {
    ++x.UnsettledChains;
    if (x.FirstUnsettledTime < 0) x.FirstUnsettledTime = t;
  }
  return true;
}

}  // namespace

bool TimerStateAt(const ScopeEngine& s, int timer, double t) {
  if (timer < 1 || timer > 3) return false;  // no such timer
  const auto& events = s.SwitchTimer[size_t(timer)];
  const double since = t - CycleStart(s, t);
  size_t e = 0;
  while (e < 8 && events[e] != 0 && std::fabs(events[e]) <= since) ++e;
  return events[e] < 0;  // the pending event opens the switch: it is closed now
}

bool ExactSwitchingAtStepEnd(Model& m, ScopeEngine& s, ScopeControls& c, Surface& screen) {
  const double t = s.SimTime + 0.5 * s.TimeStep / kFractionUnits;
  Values v, g;  // filled for switches 1..SwitchCount before use
  Quantities(m, s, m.CacheSlot, s.SimVector, v, g);
  const int32_t key = m.CacheKey[size_t(m.CacheSlot)];
  int32_t next = Decide(m, s, key, v, g, t);
  s.Exact.SettledFresh = next == key || key == -1;
  if (s.Exact.SettledFresh) {
    s.Exact.SettledV = v;
    s.Exact.SettledG = g;
  } else {
    ++s.Exact.Splits;
    if (!Select(m, s, c, screen, next)) return false;
    if (!Settle(m, s, c, screen, s.SimVector, key, next, t)) return false;
  }
  // The next step starts from these states and inputs: its start decision is made.
  s.Exact.SettledStep = s.StepsSinceRestart;
  s.Exact.SettledKey = m.CacheKey[size_t(m.CacheSlot)];
  s.Exact.SettledManual = m.ManualSwitch;
  return true;
}

bool ExactSwitchingStep(Model& m, ScopeEngine& s, ScopeControls& c, Surface& screen) {
  auto& x = s.Exact;
  const double h = s.TimeStep;
  const double unit = h / kFractionUnits;
  // Timers are judged half a unit late, so an instant rounded to a unit has passed there.
  const double lean = 0.5 * unit;
  const double t0 = s.SimTime;
  const int inputs = m.InputCount;

  Vector w = s.SimVector;
  Values v0, g0, v1, g1;  // filled for switches 1..SwitchCount before use

  // The step's start: the ordinary decision from the present states and inputs, unless the end
  // of the previous step has just made it for these very states and inputs.
  if (m.CacheAge[size_t(m.CacheSlot)] < 32000) ++m.CacheAge[size_t(m.CacheSlot)];
  const int32_t previous = m.CacheKey[size_t(m.CacheSlot)];
  int32_t key = previous;
  bool fresh = false;  // v0, g0 hold the quantities at w in the slot in use
  if (x.SettledStep == s.StepsSinceRestart && x.SettledKey == previous && previous != -1 &&
      x.SettledManual == m.ManualSwitch) {
    if (x.SettledFresh) {
      v0 = x.SettledV;
      g0 = x.SettledG;
      fresh = true;
    }
  } else {
    const int before = m.CacheSlot;
    Quantities(m, s, before, w, v0, g0);
    key = Decide(m, s, previous, v0, g0, t0 + lean);
    if (!Select(m, s, c, screen, key)) return false;
    fresh = key == previous && m.CacheSlot == before;
    // A change at the step's start (an input that jumped there, an instant that fell on the
    // step boundary) lets the others follow at once too.
    if (key != previous && previous != -1 && !Settle(m, s, c, screen, w, previous, key, t0 + lean))
      return false;
  }

  int done = 0;  // units of the step already advanced
  for (int split = 0; split < kSplitsPerStep && done < kFractionUnits; ++split) {
    const int slot = m.CacheSlot;
    const int rest = kFractionUnits - done;
    const double tNow = t0 + done * unit;
    Vector end = w;
    if (!Advance(m, s, slot, key, end, rest)) return false;
    if (!fresh) Quantities(m, s, slot, w, v0, g0);
    fresh = false;
    Quantities(m, s, slot, end, v1, g1);

    // The earliest change inside the rest of the step.
    double first = 2;
    for (int k = 1; k <= m.SwitchCount; ++k) {
      const SwitchEntry& e = m.SwitchTable[size_t(k)];
      double at = 0;
      if (e.T == kSwitchTimer) {
        if (NextTimerChange(s, e.Pu, tNow, t0 + h, lean, at))
          first = std::min(first, (at - tNow) / (rest * unit));
        continue;
      }
      const bool start = RuleOn(m, s, k, v0[size_t(k)], g0[size_t(k)], key, tNow + lean);
      // A switch held against its rule at this instant waits for the next step.
      if (start != Bit(key, k)) continue;
      if (RuleOn(m, s, k, v1[size_t(k)], g1[size_t(k)], key, tNow + lean) == start) continue;
      first = std::min(first, Crossing(m, s, k, start, v0[size_t(k)], v1[size_t(k)], g0[size_t(k)],
                                       g1[size_t(k)], key, tNow + lean));
    }
    if (first > 1) {
      w = end;
      if (s.AdvanceSink) [[unlikely]]
        ReportAdvance(m, s, slot, key, rest);
      done = kFractionUnits;
      break;
    }
    const int units = std::clamp(int(std::ceil(first * rest - 1e-9)), 1, rest);
    if (units >= rest) {  // at the step's end: switch there, so the step's end shows it
      w = end;
      if (s.AdvanceSink) [[unlikely]]
        ReportAdvance(m, s, slot, key, rest);
      done = kFractionUnits;
      const double tEnd = t0 + h + lean;
      int32_t next = Decide(m, s, key, v1, g1, tEnd);
      if (next != key) {
        ++x.Splits;
        if (!Settle(m, s, c, screen, w, key, next, tEnd)) return false;
      }
      break;
    }
    if (!Advance(m, s, slot, key, w, units)) return false;
    if (s.AdvanceSink) [[unlikely]]
      ReportAdvance(m, s, slot, key, units);
    done += units;

    // Has it really switched there? The straight line may reach the threshold early; then the
    // next round looks again from here with the quantities of this point.
    const double tHere = t0 + done * unit + lean;
    Quantities(m, s, slot, w, v0, g0);
    int32_t next = Decide(m, s, key, v0, g0, tHere);
    if (next == key) {
      fresh = true;
      continue;
    }

    ++x.Splits;
    if (!Settle(m, s, c, screen, w, key, next, tHere)) return false;
    key = next;
  }
  if (done < kFractionUnits) {  // too many instants in one step: finish as it stands
    if (!Advance(m, s, m.CacheSlot, key, w, kFractionUnits - done)) return false;
    if (s.AdvanceSink) [[unlikely]]
      ReportAdvance(m, s, m.CacheSlot, key, kFractionUnits - done);
  }

  for (int i = 1; i <= m.StateCount; ++i) s.NewState[size_t(i)] = w[size_t(inputs + i)];

  // Keep the ordinary timer positions in step, so switching the option off mid-sweep goes on.
  const double tEnd = t0 + h;
  s.TimerBase = CycleStart(s, tEnd);
  for (size_t t = 1; t <= 3; ++t) {
    int16_t e = 0;
    while (e < 8 && s.SwitchTimer[t][size_t(e)] != 0 &&
           std::fabs(s.SwitchTimer[t][size_t(e)]) <= tEnd - s.TimerBase)
      ++e;
    s.TimerIndex[t] = e;
  }
  return true;
}

}  // namespace cirvo
