// Cost of one calculation step of the time sweep (states, outputs, generators, drawing one
// segment per point on a surface that discards it), for a 1-state RC and a 10-state RC ladder.
#include <benchmark/benchmark.h>

#include <memory>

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
BENCHMARK(BM_TimeStep)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cirvo

BENCHMARK_MAIN();
