// The sines of a sweep's arguments in blocks, by each path the processor runs (0 = std::sin for
// each, 1 = four lanes, 2 = eight lanes), the arguments left to std::sin included.
#include <benchmark/benchmark.h>

#include <vector>

#include "sources/sine_block.h"

namespace cirvo {
namespace {

void BM_SineBlocks(benchmark::State& state) {
  const auto path = SinePath(state.range(0));
  if (!RunsSinePath(path)) {
    state.SkipWithError("this processor does not run the path");
    return;
  }
  std::vector<double> args(4800), sines(args.size());
  const double w = double(float(50 * 6.283185308));
  double t = 0;
  for (double& a : args) {
    a = t * w;
    t += 2.0833333333333333e-05;
  }
  long count = 0;
  for (auto _ : state) {
    SinesOf(args.data(), sines.data(), int(args.size()), path);
    benchmark::DoNotOptimize(sines.data());
    count += long(args.size());
  }
  state.counters["ns_per_sine"] = benchmark::Counter(
      double(count) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SineBlocks)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cirvo

BENCHMARK_MAIN();
