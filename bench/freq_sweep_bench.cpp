// The frequency sweep of a 25-state, 6-probe model: 1001 points on a logarithmic axis, with the
// drawing going to a surface that does nothing, so the numbers show the evaluation itself.
#include <benchmark/benchmark.h>

#include "../tests/freq/freq_fixture.h"
#include "freq/coefficients.h"
#include "freq/frequency_sweep.h"
#include "support/fake_host.h"
#include "platform/null_surface.h"

namespace cirvo {
namespace {


struct Rig {
  Model m;
  FreqState f;
  FakeHost host;
  NullSurface plot{7695, 4830};
  Rig() {
    test::SweepDefaults(m);
    test::LoadStateSpace(m, test::RandomStable(25, 2, 6, 2024), 1);
    m.SweepSettings[10] = "1m";
    m.SweepSettings[11] = "1k";
    m.SweepSettings[12] = "1000";
    f.Text1[5].Text = "0";
    FindCoefficients(m, f, host);
  }
};

void BM_FrequencySweep1001Points(benchmark::State& state) {
  Rig rig;
  if (rig.m.StatusCode != 0) {
    state.SkipWithError("coefficients failed");
    return;
  }
  for (auto _ : state) {
    rig.m.NewAnalysis = true;
    FrequencySweep(rig.m, rig.f, rig.plot, rig.host);
    benchmark::DoNotOptimize(rig.f.SweptPoints.data());
  }
  state.counters["points"] = double(rig.f.SweptPoints.size());
}
BENCHMARK(BM_FrequencySweep1001Points)->Unit(benchmark::kMicrosecond);

void BM_FindCoefficients25States(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    FindCoefficients(rig.m, rig.f, rig.host);
    benchmark::DoNotOptimize(rig.f.DenCoef.data());
  }
}
BENCHMARK(BM_FindCoefficients25States)->Unit(benchmark::kMicrosecond);

void BM_Sanalyze25States6Probes(benchmark::State& state) {
  Rig rig;
  double w = 0.37;
  for (auto _ : state) {
    Sanalyze(rig.m, rig.f, w);
    benchmark::DoNotOptimize(rig.f.Gain.data());
  }
}
BENCHMARK(BM_Sanalyze25States6Probes);

}  // namespace
}  // namespace cirvo

BENCHMARK_MAIN();
