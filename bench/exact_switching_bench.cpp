// The cost of "Exact switching": one scope pass ("New Sweep") of each switching circuit that the
// option is checked on against ngspice, with the ordinary rule (arg 0) and with the option (arg 1).
// Goal: the option at most twice the ordinary pass.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "analysis/analysis_chain.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "model/model.h"
#include "model/status.h"
#include "platform/null_surface.h"
#include "scope/frm_scoop.h"
#include "support/fake_host.h"

namespace {

using namespace cirvo;

const char* const kFiles[] = {
    "tests/data/buck_timer.ckt",
    "tests/data/boost_timer.ckt",
    "data/examples/half_wave_rectifier.ckt",
    "data/examples/bridge_rectifier.ckt",
    "tests/data/phase_control_rl.ckt",
};

void BM_ExactSwitchingPass(benchmark::State& state) {
  const char* file = kFiles[state.range(0)];
  const bool exact = state.range(1) != 0;
  auto m = std::make_unique<Model>();
  FakeHost host;
  NullSurface screen;
  m->ProgramFolder = CIRVO_SOURCE_DIR "/data";
  ApplyStartDefaults(*m);
  m->CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/" + file;
  LoadCircuit(*m);
  if (m->StatusCode == 0) RunAnalysisChain(*m);
  m->AnalysisMode = 1;
  m->NewAnalysis = true;
  auto f = std::make_unique<FrmScoop>(*m, host, screen);
  if (m->StatusCode != 0 || !f->Show()) {
    state.SkipWithError("the circuit did not analyse");
    return;
  }
  f->SetExactSwitching(exact);
  f->TrigClick();  // the first pass builds the configurations
  for (auto _ : state) {
    f->TrigClick();
    benchmark::DoNotOptimize(f->S.SimVector);
  }
  if (m->StatusCode != 0) state.SkipWithError(StatusLine(*m).c_str());
  state.SetLabel(std::string(file) + (exact ? " exact" : " ordinary"));
  state.counters["splits"] = double(f->S.Exact.Splits);
}
BENCHMARK(BM_ExactSwitchingPass)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
