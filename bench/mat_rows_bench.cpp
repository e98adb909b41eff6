// The state update x(k+1) = Phi x(k) + Gamma u(k) of one calculation step, as the sweep sums it
// (up to eight rows per pass over the vector) against one row after another, for 7, 15 and 25
// states with one input: the two give the same numbers to the bit, so the ratio is the gain.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "model/model.h"
#include "timesim/discretisation.h"
#include "timesim/scope_state.h"
#include "timesim/step_columns.h"

namespace cirvo {
namespace {

struct Step {
  Model m;
  ScopeEngine s;
};

std::unique_ptr<Step> RandomStep(int states) {
  auto b = std::make_unique<Step>();
  b->m.StateCount = int16_t(states);
  b->m.InputCount = 1;
  b->m.MatCols = int16_t(states + 1);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> d(-0.05, 0.05);
  for (auto& row : b->s.StepMat[0])
    for (double& x : row) x = d(rng);
  for (double& x : b->s.SimVector) x = d(rng);
  return b;
}

void BM_StateUpdateOneRowAtATime(benchmark::State& state) {
  auto b = RandomStep(int(state.range(0)));
  for (auto _ : state) {
    for (int i = 1; i <= b->m.StateCount; ++i) b->s.NewState[size_t(i)] = Mat(b->m, b->s, i);
    benchmark::DoNotOptimize(b->s.NewState);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StateUpdateOneRowAtATime)->Arg(7)->Arg(15)->Arg(25);

void BM_StateUpdateRowsInGroups(benchmark::State& state) {
  auto b = RandomStep(int(state.range(0)));
  for (auto _ : state) {
    MatRows(b->m, b->s, 1, b->m.StateCount, &b->s.NewState[1]);
    benchmark::DoNotOptimize(b->s.NewState);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StateUpdateRowsInGroups)->Arg(7)->Arg(15)->Arg(25);

// The same rows stored by columns and summed four states to a vector register (AVX2), from 15
// states on: still the same numbers to the bit.
void BM_StateUpdateWide(benchmark::State& state) {
  auto b = RandomStep(int(state.range(0)));
  const int n = b->m.StateCount;
  StoreStepColumns(b->s.StepMat[0], n, b->m.MatCols, b->s.StepColumns[0]);
  if (!WideStateUpdate(b->s.StepColumns[0], b->s.SimVector.data(), n, b->m.MatCols,
                       &b->s.NewState[1])) {
    state.SkipWithError("no wide update on this processor");
    return;
  }
  for (auto _ : state) {
    WideStateUpdate(b->s.StepColumns[0], b->s.SimVector.data(), n, b->m.MatCols, &b->s.NewState[1]);
    benchmark::DoNotOptimize(b->s.NewState);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StateUpdateWide)->Arg(15)->Arg(25);

}  // namespace
}  // namespace cirvo

BENCHMARK_MAIN();
