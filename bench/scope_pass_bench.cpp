// The scope window's "New Sweep" headless: the time of one pass at the default settings for a
// 20-state LC ladder with six probes, and the time per calculation step of the bridge
// rectifier example (four diodes, LC filter), whose diodes switch configurations every half
// period; the same through the pass runner (no window), also keeping its step log.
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
#include "scope/pass_runner.h"
#include "support/fake_host.h"

namespace {

using namespace cirvo;

// Locators of the grid edges: horizontal from (col, row) to (col + 1, row), vertical from
// (col, row) down to (col, row + 1).
int H(int col, int row) {
  return col + 16 * row;
}
int Ve(int col, int row) {
  return -(col - 1 + 16 * row);
}

struct Scope {
  std::unique_ptr<Model> m = std::make_unique<Model>();
  FakeHost host;
  NullSurface screen;
  std::unique_ptr<FrmScoop> f;

  bool Open() {
    RunAnalysisChain(*m);
    if (m->StatusCode != 0) return false;
    m->AnalysisMode = 1;
    m->NewAnalysis = true;
    f = std::make_unique<FrmScoop>(*m, host, screen);
    return f->Show();
  }
};

// A 50 Hz sine through 10 ohm into ten LC sections (10 mH series, 10 uF shunt) ended by 30 ohm:
// 20 states; probes 1..6 on the capacitors of sections 1, 3, 5, 7, 9 and 10.
bool BuildLadder(Model& m) {
  m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
  ApplyStartDefaults(m);
  auto add = [&](int kind, int loc, const std::string& text, int label = 0) {
    return InsertElement(m, 0, loc, kind, label, text) != 0;
  };
  bool ok = add(kVoltageSource, Ve(1, 1), "Sine1") && add(kGround, Ve(1, 2), "") &&
            add(kResistor, H(1, 1), "10");
  const int probed[10] = {1, 0, 2, 0, 3, 0, 4, 0, 5, 6};
  for (int i = 0; i < 10; ++i) {
    const int col = 2 + i;
    ok = ok && add(kInductor, H(col, 1), "10m");
    ok = ok && add(kCapacitor, Ve(col + 1, 1), "10u", probed[i]);
    ok = ok && add(kGround, Ve(col + 1, 2), "");
    if (probed[i] != 0) m.ProbeKind[size_t(probed[i])] = kProbeVoltage;
  }
  ok = ok && add(kWire, H(12, 1), "") && add(kResistor, Ve(13, 1), "30") &&
       add(kGround, Ve(13, 2), "");
  m.Generators[1].Setting = {"SINE1", "50", "0", "1", "0"};
  return ok;
}

void BM_PassLadder20States6Probes(benchmark::State& state) {
  Scope scope;
  if (!BuildLadder(*scope.m) || !scope.Open() || scope.m->StateCount != 20 ||
      scope.m->ProbeCount != 6) {
    state.SkipWithError("ladder did not analyse as 20 states and 6 probes");
    return;
  }
  int64_t steps = 0;
  for (auto _ : state) {
    scope.f->TrigClick();  // "New Sweep" at the default settings: 10m, resolution 2
    steps += 480 / scope.f->S.PixelStep * scope.f->S.StepsPerPoint;
  }
  if (scope.m->StatusCode != 0) state.SkipWithError(StatusLine(*scope.m).c_str());
  state.counters["steps/pass"] = double(480 / scope.f->S.PixelStep * scope.f->S.StepsPerPoint);
  state.counters["ns/step"] = benchmark::Counter(
      double(steps) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PassLadder20States6Probes)->Unit(benchmark::kMillisecond);

void BM_StepBridgeRectifierLcFilter(benchmark::State& state) {
  Scope scope;
  Model& m = *scope.m;
  m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
  ApplyStartDefaults(m);
  m.CircuitPath = CIRVO_SOURCE_DIR "/data/examples/bridge_rectifier.ckt";
  LoadCircuit(m);
  if (m.StatusCode != 0 || !scope.Open()) {
    state.SkipWithError("bridge rectifier example did not load");
    return;
  }
  scope.f->TrigClick();  // the first pass builds the configurations into the cache
  int64_t steps = 0;
  for (auto _ : state) {
    scope.f->CmdResumeMouseUp(FrmScoop::kLeftButton);  // the next pass, the circuit runs on
    steps += 480 / scope.f->S.PixelStep * scope.f->S.StepsPerPoint;
  }
  if (m.StatusCode != 0) state.SkipWithError(StatusLine(m).c_str());
  state.counters["states"] = m.StateCount;
  state.counters["switches"] = m.SwitchCount;
  state.counters["ns/step"] = benchmark::Counter(
      double(steps) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepBridgeRectifierLcFilter)->Unit(benchmark::kMicrosecond);

// The ladder's pass through the pass runner: no window, the same listeners; with the step log
// its cost of a copy of the inputs and a check of the matrix per step.
void BM_RunnerPassLadder(benchmark::State& state) {
  auto m = std::make_unique<Model>();
  if (!BuildLadder(*m)) {
    state.SkipWithError("ladder did not build");
    return;
  }
  RunAnalysisChain(*m);
  FakeHost host;
  PassRunner runner(*m, host);
  runner.RecordSteps(state.range(0) != 0);
  if (m->StatusCode != 0 || m->StateCount != 20 || !runner.Prepare()) {
    state.SkipWithError("ladder did not analyse as 20 states");
    return;
  }
  for (auto _ : state) runner.Run(1);
  if (m->StatusCode != 0) state.SkipWithError(StatusLine(*m).c_str());
  const ScopeEngine& s = runner.Engine();
  state.counters["ns/step"] =
      benchmark::Counter(double(state.iterations()) * (480 / s.PixelStep * s.StepsPerPoint) * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunnerPassLadder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
