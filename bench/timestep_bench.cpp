// Cost of one calculation step of the time sweep (states, outputs, generators, drawing one
// segment per point on a surface that discards it) for RC ladders of 1 to 25 states, against a
// bare loop of the same arithmetic: the (n+1) x (n+1) step matrix times the vector of one input
// and n states, the states copied back and the input taken from a table. The difference is the
// step's fixed cost.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "model/model.h"
#include "model/notation.h"
#include "platform/null_surface.h"
#include "scope/scope_listeners.h"
#include "support/fake_host.h"
#include "timesim/discretisation.h"
#include "timesim/scope_state.h"
#include "timesim/time_sweep.h"

namespace cirvo {
namespace {

struct Bench {
  Model m;
  ScopeEngine s;
  ScopeControls c;
  NullSurface screen;
  FakeHost host;
  ScopeTraceListeners listeners{c, screen};  // as the window listens
};

// A ladder of n equal RC sections driven by a sine, probe 1 on the last capacitor.
// In units of 1/(RC): dv1 = (u - 2 v1 + v2), dvk = (v(k-1) - 2 vk + v(k+1)), dvn = (v(n-1) - vn).
std::unique_ptr<Bench> Ladder(int n) {
  auto b = std::make_unique<Bench>();
  Model& m = b->m;
  const double r = 1000, cap = 1e-6;
  m.StateCount = int16_t(n);
  m.InputCount = 1;
  m.ProbeCount = 1;
  m.OutputCount = 1;
  m.MatRows = int16_t(n + 1);
  m.MatCols = int16_t(n + 1);
  m.TimeScale = 1 / cap;
  const double g = 1 / (r * cap * m.TimeScale);
  for (int k = 1; k <= n; ++k) {
    m.ABCD[size_t(k)][size_t(k)] = k < n ? -2 * g : -g;
    if (k > 1) m.ABCD[size_t(k)][size_t(k - 1)] = g;
    if (k < n) m.ABCD[size_t(k)][size_t(k + 1)] = g;
  }
  m.ABCD[1][size_t(n + 1)] = g;
  m.ABCD[size_t(n + 1)][size_t(n)] = 1;
  m.ProbeKind[1] = 2;
  m.ProbeOutput[1] = 1;
  m.OutputProbe[1] = 1;
  m.Generators[1].SourceGenKind = 7;  // a sine
  m.Generators[1].GenOfSource = 1;
  m.Generators[1].Setting = {"SINE1", "50", "0", "1", "0"};
  m.Recompute = 1;
  m.SweepSettings[0] = "0";
  for (int k = 1; k <= 6; ++k) m.SweepSettings[size_t(k)] = "1V,-3";
  m.SweepSettings[7] = "10m";
  m.SweepSettings[8] = "10";  // 4800 calculation steps per pass
  m.SweepSettings[21] = "0";
  for (int i = 0; i <= 8; ++i) b->c.Text1[size_t(i)].Text = m.SweepSettings[size_t(i)];
  InitSineTable(b->s);
  ExpDeltaT(m, b->s, b->c);
  return b;
}

void BM_TimeStep(benchmark::State& state) {
  auto b = Ladder(int(state.range(0)));
  long steps = 0;
  for (auto _ : state) {
    b->s.Restart = true;
    TimeSweep(b->m, b->s, b->c, b->screen, b->host, b->listeners);
    steps += 480L * b->s.Iterations;
    benchmark::DoNotOptimize(b->s.SimVector);
  }
  state.SetItemsProcessed(steps);
  // Shown with an "s" appended: the number is nanoseconds per calculation step.
  state.counters["ns_per_step"] = benchmark::Counter(
      double(steps) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TimeStep)
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Arg(25)
    ->Unit(benchmark::kMicrosecond);

// The same number of multiply-adds per step and nothing else, 4800 steps per iteration as a
// pass of the ladder.
void BM_BareStepLoop(benchmark::State& state) {
  auto b = Ladder(int(state.range(0)));
  const int n = b->m.StateCount, cols = b->m.MatCols;
  const auto& mat = b->s.StepMat[size_t(b->m.CacheSlot)];
  std::vector<double> input(4800);
  for (size_t k = 0; k < input.size(); ++k) input[k] = double(k % 97) / 97;
  std::vector<double> v(size_t(cols) + 1, 0), next(size_t(n) + 2, 0);
  double out = 0;
  long steps = 0;
  for (auto _ : state) {
    for (double u : input) {
      v[1] = u;
      for (int r = 1; r <= n + 1; ++r) {
        const auto& row = mat[size_t(r)];
        double sum = 0;
        for (int c = 1; c <= cols; ++c) sum += v[size_t(c)] * row[size_t(c)];
        next[size_t(r)] = sum;
      }
      for (int i = 1; i <= n; ++i) v[size_t(1 + i)] = next[size_t(i)];
      out += next[size_t(n + 1)];
    }
    steps += long(input.size());
    benchmark::DoNotOptimize(out);
    benchmark::DoNotOptimize(v.data());
  }
  state.counters["ns_per_step"] = benchmark::Counter(
      double(steps) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareStepLoop)
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Arg(25)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cirvo

BENCHMARK_MAIN();
