// "Steady State" against brute force, in one run: for each of the circuits that need it,
// the time of the steady state (Newton with its trial passes, the last of them the periodic pass
// on the window's engine, as the window runs it)
// against the time of plain passes from the initial states until the last pass is as close to
// the settled circuit as the steady state's pass is. The settled circuit is the reference: pass
// after pass until two passes end in the same states to 1e-11.
//
// Counters: ratio (brute force time / steady state time, goal at least 5), newton (iterations),
// trials (passes the Newton ran), error (the steady state's largest difference from the
// reference over the pass, of the channel's full scale), brute_passes (plain passes to that
// accuracy), loose_ratio and loose_passes for the accuracy the comparison asks at least
// (0.2 % RMS and 0.5 % max of full scale), and agree_ratio and agree_passes for plain passes
// until two in a row agree to 1e-9 of the states' scale, the steady state's own criterion.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis_chain.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "model/model.h"
#include "model/status.h"
#include "scope/pass_runner.h"
#include "scope/steady_state_run.h"
#include "support/brute_force_steady.h"
#include "support/fake_host.h"

namespace {

using namespace cirvo;
using Clock = std::chrono::steady_clock;

struct Circuit {
  const char* file;
  bool exact;
  size_t channel;  // the output probe among the trace channels
  double fullScale;
};

const Circuit kCircuits[] = {
    {"tests/data/steady_rc_slow.ckt", false, 0, 8.0},
    {"tests/data/steady_buck.ckt", true, 0, 16.0},
    {"tests/data/steady_boost.ckt", true, 0, 40.0},
    {"tests/data/steady_half_wave.ckt", false, 1, 16.0},
    // The same through 10 ohms, as a small transformer feeds it: it charges ten times slower.
    {"tests/data/steady_half_wave_10ohm.ckt", false, 1, 16.0},
};

// Passes from the initial states until the last pass is within rms and max of the reference.
class Closeness : public TraceSink {
 public:
  Closeness(const TracePass& reference, size_t channel, double rms, double max)
      : reference_(reference), channel_(channel), rms_(rms), max_(max) {}
  void Watch(PassRunner& runner) { runner_ = &runner; }
  void PassEnd(const Model&, const ScopeEngine&) override {
    ++passes_;
    const test::TraceDifference d =
        test::DifferenceOf(runner_->Record().Finished(), reference_, channel_);
    if (d.Rms <= rms_ && d.Max <= max_) {
      reached_ = passes_;
      runner_->Stop();
    }
    if (passes_ >= 100000) runner_->Stop();
  }
  int reached_ = 0;

 private:
  const TracePass& reference_;
  size_t channel_;
  double rms_, max_;
  PassRunner* runner_ = nullptr;
  int passes_ = 0;
};

int PassesToReach(const Model& m, Host& host, const Circuit& c, const TracePass& reference,
                  double rms, double max) {
  PassRunner runner(PassRunner::OwnCopy{}, m, host);
  runner.SetExactSwitching(c.exact);
  Closeness watch(reference, c.channel, rms, max);
  watch.Watch(runner);
  runner.Add(&watch);
  runner.Run(PassRunner::kUntilStopped);
  return watch.reached_;
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

void BM_SteadyStateVsBruteForce(benchmark::State& state) {
  const Circuit& c = kCircuits[state.range(0)];
  auto m = std::make_unique<Model>();
  FakeHost host;
  m->ProgramFolder = CIRVO_SOURCE_DIR "/data";
  ApplyStartDefaults(*m);
  m->CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/" + c.file;
  LoadCircuit(*m);
  if (m->StatusCode == 0) RunAnalysisChain(*m);
  if (m->StatusCode != 0) {
    state.SkipWithError(StatusLine(*m).c_str());
    return;
  }
  const test::BruteForceRun reference = test::RunUntilSettled(*m, host, c.exact, 1e-11, 100000);
  if (!reference.Settled) {
    state.SkipWithError("the reference did not settle");
    return;
  }

  double steadySeconds = 0, bruteSeconds = 0, looseSeconds = 0;
  SteadyStateRun found;
  test::TraceDifference error;
  int brutePasses = 0, loosePasses = 0, agreePasses = 0;
  double agreeSeconds = 0;
  // Each time is the best of a few runs: the machine is shared, a slow run says nothing.
  constexpr int kRepeats = 5;
  auto best = [](double& seconds, double run) {
    seconds = seconds == 0 ? run : std::min(seconds, run);
  };
  for (auto _ : state) {
    for (int r = 0; r < kRepeats; ++r) {
      // The steady state as the window runs it: Newton, then the periodic pass on the
      // window's engine (made beforehand, as the window is).
      PassRunner periodic(PassRunner::OwnCopy{}, *m, host);
      periodic.SetExactSwitching(c.exact);
      periodic.Prepare();
      ShownPass onWindow = [&](const std::vector<double>& states, TraceSink& listener,
                               std::vector<double>& end) {
        periodic.Add(&listener);
        const bool done = periodic.RunFrom(states, 1);
        periodic.Remove(&listener);
        end = periodic.States();
        return done;
      };
      const auto start = Clock::now();
      found = FindSteadyState(*m, host, c.exact, {}, {}, onWindow);
      if (found.Found && !found.Outcome.Shown) periodic.RunFrom(found.States, 1);
      best(steadySeconds, Seconds(start));
      if (!found.Found) {
        state.SkipWithError(found.Message.c_str());
        return;
      }
      error = test::DifferenceOf(periodic.Record().Finished(), reference.Last, c.channel);
    }

    // Brute force to the same accuracy (no closer than 1e-9 of full scale), then timed alone.
    const double floor = 1e-9 * c.fullScale;
    brutePasses = PassesToReach(*m, host, c, reference.Last, std::max(error.Rms, floor),
                                std::max(error.Max, floor));
    loosePasses =
        PassesToReach(*m, host, c, reference.Last, 0.002 * c.fullScale, 0.005 * c.fullScale);
    for (int r = 0; r < kRepeats; ++r) {
      auto start = Clock::now();
      test::RunUntilSettled(*m, host, c.exact, 0, brutePasses, brutePasses);
      best(bruteSeconds, Seconds(start));
      start = Clock::now();
      test::RunUntilSettled(*m, host, c.exact, 0, loosePasses, loosePasses);
      best(looseSeconds, Seconds(start));
      start = Clock::now();
      agreePasses = test::RunUntilSettled(*m, host, c.exact, 1e-9, 100000).Passes;
      best(agreeSeconds, Seconds(start));
    }
  }
  state.SetLabel(c.file);
  state.counters["ratio"] = bruteSeconds / steadySeconds;
  state.counters["steady_ms"] = steadySeconds * 1000;
  state.counters["brute_ms"] = bruteSeconds * 1000;
  state.counters["newton"] = found.Outcome.Iterations;
  state.counters["trials"] = found.Outcome.Passes;
  state.counters["residual"] = found.Outcome.Residual;
  state.counters["error"] = error.Max / c.fullScale;
  state.counters["brute_passes"] = brutePasses;
  state.counters["ref_passes"] = reference.Passes;
  state.counters["loose_passes"] = loosePasses;
  state.counters["loose_ratio"] = looseSeconds / steadySeconds;
  state.counters["agree_passes"] = agreePasses;
  state.counters["agree_ratio"] = agreeSeconds / steadySeconds;
}
BENCHMARK(BM_SteadyStateVsBruteForce)
    ->DenseRange(0, 4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Locators of the grid edges: horizontal from (col, row) to (col + 1, row), vertical from
// (col, row) down to (col, row + 1).
int H(int col, int row) {
  return col + 16 * row;
}
int Ve(int col, int row) {
  return -(col - 1 + 16 * row);
}

// The product of the step matrices costs states^3 per step: its price on a large circuit, a
// 50 Hz sine through 10 ohm into ten LC sections (10 mH, 10 uF) ended by 30 ohm, 20 states, at
// 2 ms/div (one period per pass). Counter passes_equivalent: the steady state's time in plain
// passes of the same circuit.
void BM_SteadyStateLadder20States(benchmark::State& state) {
  auto m = std::make_unique<Model>();
  FakeHost host;
  m->ProgramFolder = CIRVO_SOURCE_DIR "/data";
  ApplyStartDefaults(*m);
  auto add = [&](int kind, int loc, const std::string& text, int label = 0) {
    return InsertElement(*m, 0, loc, kind, label, text) != 0;
  };
  bool ok = add(kVoltageSource, Ve(1, 1), "Sine1") && add(kGround, Ve(1, 2), "") &&
            add(kResistor, H(1, 1), "10");
  for (int i = 0; i < 10; ++i) {
    const int col = 2 + i;
    ok = ok && add(kInductor, H(col, 1), "10m") &&
         add(kCapacitor, Ve(col + 1, 1), "10u", i == 9 ? 1 : 0) && add(kGround, Ve(col + 1, 2), "");
  }
  ok = ok && add(kWire, H(12, 1), "") && add(kResistor, Ve(13, 1), "30") &&
       add(kGround, Ve(13, 2), "");
  m->ProbeKind[1] = 2;
  m->Generators[1].Setting = {"SINE1", "50", "0", "1", "0"};
  m->SweepSettings[7] = "2m";
  if (ok) RunAnalysisChain(*m);
  if (!ok || m->StatusCode != 0 || m->StateCount != 20) {
    state.SkipWithError("the ladder did not build");
    return;
  }
  double steadySeconds = 0, passSeconds = 0;
  SteadyStateRun found;
  for (auto _ : state) {
    PassRunner plain(PassRunner::OwnCopy{}, *m, host);
    plain.Prepare();
    auto start = Clock::now();
    plain.Run(5);
    passSeconds = Seconds(start) / 5;
    start = Clock::now();
    found = FindSteadyState(*m, host, false);
    plain.RunFrom(found.States, 1);
    steadySeconds = Seconds(start);
  }
  if (!found.Found) state.SkipWithError(found.Message.c_str());
  state.counters["steady_ms"] = steadySeconds * 1000;
  state.counters["pass_ms"] = passSeconds * 1000;
  state.counters["passes_equivalent"] = steadySeconds / passSeconds;
  state.counters["newton"] = found.Outcome.Iterations;
}
BENCHMARK(BM_SteadyStateLadder20States)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
