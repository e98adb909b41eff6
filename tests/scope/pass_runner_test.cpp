// The pass runner: the window's sweep without a window, to the bit; runs from given states; the
// step log of matrices and switch configurations against the engine's own states and against
// finite differences; runs on copies of the circuit, also on several threads at once.
#include "scope/pass_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analysis/analysis_chain.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "model/status.h"
#include "scope/frm_scoop.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"
#include "timesim/exact_switching.h"

namespace cirvo::test {
namespace {

// A circuit of the source tree, loaded and analysed as the program does it.
std::unique_ptr<Model> Circuit(const std::string& path) {
  auto m = std::make_unique<Model>();
  m->ProgramFolder = CIRVO_SOURCE_DIR "/data";
  ApplyStartDefaults(*m);
  m->CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/" + path;
  LoadCircuit(*m);
  if (m->StatusCode == 0) RunAnalysisChain(*m);
  return m;
}

std::unique_ptr<Model> Example(const std::string& name) {
  return Circuit("data/examples/" + name);
}

// Every sample of every output of a pass, and its times.
std::vector<std::vector<double>> Values(const TracePass& pass) {
  std::vector<std::vector<double>> v{pass.Time};
  for (const TraceChannel& ch : pass.Channels) v.push_back(ch.Value);
  return v;
}

// Sets "Repeat" in the window until the last wanted pass has begun: how a user gets N passes.
class WindowRepeat : public TraceSink {
 public:
  WindowRepeat(FrmScoop& f, int passes) : f_(f), passes_(passes) {}
  void PassStart(const Model&, const ScopeEngine&) override {
    ++started_;
    if (started_ == 1 && passes_ > 1) f_.AutoRetraceMouseUp(true);
    if (started_ >= passes_ && f_.AutoRetrace.Value) f_.AutoRetraceMouseUp(false);
  }

 private:
  FrmScoop& f_;
  int passes_, started_ = 0;
};

struct Case {
  const char* File;
  int Passes;
  bool Exact;
};

class RunnerAsWindow : public ::testing::TestWithParam<Case> {};

TEST_P(RunnerAsWindow, GivesTheWindowsPassesToTheBit) {
  const Case c = GetParam();
  auto forWindow = Example(c.File);
  ASSERT_EQ(forWindow->StatusCode, 0) << StatusLine(*forWindow);
  Model forRunner = *forWindow;

  FakeHost windowHost;
  RecordingSurface windowScreen{7395, 5055};
  forWindow->AnalysisMode = 1;
  forWindow->NewAnalysis = true;
  auto f = std::make_unique<FrmScoop>(*forWindow, windowHost, windowScreen);
  WindowRepeat repeat(*f, c.Passes);
  f->Listeners.Add(&repeat);
  ASSERT_TRUE(f->Show());
  f->SetExactSwitching(c.Exact);
  f->TrigClick();

  FakeHost runnerHost;
  RecordingSurface runnerScreen{7395, 5055};
  PassRunner r(forRunner, runnerHost, &runnerScreen);
  r.SetExactSwitching(c.Exact);
  ASSERT_TRUE(r.Run(c.Passes)) << r.Failure();

  EXPECT_EQ(r.PassesDone(), c.Passes);
  EXPECT_EQ(r.Record().Finished().Number, c.Passes);
  EXPECT_EQ(f->Listeners.Record.Finished().Number, c.Passes);
  EXPECT_EQ(Values(r.Record().Finished()), Values(f->Listeners.Record.Finished()));
  for (int k = 1; k <= 6; ++k)
    EXPECT_EQ(r.Controls().LblDMM[size_t(k)].Caption, f->LblDMM[size_t(k)].Caption);
  for (int k = 1; k <= forRunner.StateCount; ++k)
    EXPECT_EQ(r.States()[size_t(k - 1)], f->S.SimVector[size_t(forRunner.InputCount + k)]);
  EXPECT_EQ(runnerHost.RandomCalls, windowHost.RandomCalls);
  // The same picture, stroke for stroke.
  EXPECT_EQ(runnerScreen.Ops.size(), windowScreen.Ops.size());
  EXPECT_EQ(forRunner.SweepSettings, forWindow->SweepSettings);
}

INSTANTIATE_TEST_SUITE_P(Examples, RunnerAsWindow,
                         ::testing::Values(Case{"rc_lowpass.ckt", 1, false},
                                           Case{"gen_battery.ckt", 4, false},
                                           Case{"gen_noise.ckt", 2, false},
                                           Case{"buck_converter.ckt", 3, false},
                                           Case{"buck_converter.ckt", 2, true},
                                           Case{"subcircuit_ladder.ckt", 3, false}));

TEST(PassRunner, DrawsNothingWithoutAScreenAndGivesTheSameNumbers) {
  auto m = Example("series_rlc.ckt");
  ASSERT_EQ(m->StatusCode, 0);
  FakeHost h1, h2;
  RecordingSurface screen{7395, 5055};
  PassRunner drawn(PassRunner::OwnCopy{}, *m, h1, &screen);
  PassRunner blind(PassRunner::OwnCopy{}, *m, h2);
  ASSERT_TRUE(drawn.Run(2));
  ASSERT_TRUE(blind.Run(2));
  EXPECT_GT(screen.Ops.size(), 100u);
  EXPECT_EQ(Values(blind.Record().Finished()), Values(drawn.Record().Finished()));
  EXPECT_EQ(blind.States(), drawn.States());
}

TEST(PassRunner, AnOwnCopyLeavesTheCallersTablesAlone) {
  auto m = Example("buck_converter.ckt");
  ASSERT_EQ(m->StatusCode, 0);
  const auto before = std::make_unique<Model>(*m);
  FakeHost host;
  PassRunner r(PassRunner::OwnCopy{}, *m, host);
  r.Circuit().SweepSettings[7] = "2m";  // a change to the copy only
  ASSERT_TRUE(r.Run(2));
  EXPECT_NE(r.Circuit().WaveData, before->WaveData);  // the run wrote its own first trace
  EXPECT_EQ(m->WaveData, before->WaveData);
  EXPECT_EQ(m->SweepSettings, before->SweepSettings);
  EXPECT_EQ(m->CacheKey, before->CacheKey);
  EXPECT_EQ(m->SwitchState, before->SwitchState);
  EXPECT_EQ(m->AnalysisMode, before->AnalysisMode);
}

TEST(PassRunner, PassEndStatesFollowOneAnotherAndResumeGoesOn) {
  auto m = Example("series_rlc.ckt");
  ASSERT_EQ(m->StatusCode, 0);
  FakeHost h1, h2;
  PassRunner three(PassRunner::OwnCopy{}, *m, h1);
  ASSERT_TRUE(three.Run(3));
  ASSERT_EQ(three.PassEndStates().size(), 3u);
  EXPECT_EQ(three.PassEndStates()[2], three.States());
  EXPECT_NE(three.PassEndStates()[0], three.PassEndStates()[1]);

  // One pass, then two more without a restart: the same three passes.
  PassRunner split(PassRunner::OwnCopy{}, *m, h2);
  ASSERT_TRUE(split.Run(1));
  EXPECT_EQ(split.States(), three.PassEndStates()[0]);
  ASSERT_TRUE(split.Resume(2));
  EXPECT_EQ(split.PassesDone(), 2);
  EXPECT_EQ(split.States(), three.States());
  EXPECT_EQ(Values(split.Record().Finished()), Values(three.Record().Finished()));
}

TEST(PassRunner, RunFromGivenStatesStartsThereAtTimeZero) {
  auto m = Example("series_rlc.ckt");
  ASSERT_EQ(m->StatusCode, 0);
  ASSERT_EQ(m->StateCount, 2);
  FakeHost h1, h2, h3;
  // From the circuit's own initial states: exactly "New Sweep".
  PassRunner plain(PassRunner::OwnCopy{}, *m, h1);
  PassRunner given(PassRunner::OwnCopy{}, *m, h2);
  ASSERT_TRUE(plain.Run(1));
  ASSERT_TRUE(given.RunFrom({m->StateInit[1], m->StateInit[2]}, 1));
  EXPECT_EQ(given.States(), plain.States());
  EXPECT_EQ(Values(given.Record().Finished()), Values(plain.Record().Finished()));

  // The same states again: the same pass, although the engine has run since.
  ASSERT_TRUE(given.RunFrom({0.5, 0.001}, 1));
  const std::vector<double> once = given.States();
  const auto onceValues = Values(given.Record().Finished());
  EXPECT_EQ(given.Record().Finished().Time.front(), 0.0);
  ASSERT_TRUE(given.RunFrom({0.5, 0.001}, 1));
  EXPECT_EQ(given.States(), once);
  EXPECT_EQ(Values(given.Record().Finished()), onceValues);
  EXPECT_NE(once, plain.States());
  // A runner that has never run gives the same pass from them.
  PassRunner fresh(PassRunner::OwnCopy{}, *m, h3);
  ASSERT_TRUE(fresh.RunFrom({0.5, 0.001}, 1));
  EXPECT_EQ(fresh.States(), once);
  // And the initial states, after all those runs, give the very first pass again; a second
  // "New Sweep" does not (the square wave goes on from where its table stood).
  ASSERT_TRUE(given.RunFrom({m->StateInit[1], m->StateInit[2]}, 1));
  EXPECT_EQ(given.States(), plain.States());
  EXPECT_EQ(Values(given.Record().Finished()), Values(plain.Record().Finished()));
  ASSERT_TRUE(plain.Run(1));
  EXPECT_NE(plain.States(), given.States());
}

TEST(PassRunner, TheStepLogReplaysTheRunToTheEndStates) {
  for (const bool exact : {false, true}) {
    SCOPED_TRACE(exact ? "exact switching" : "ordinary switching");
    auto m = Circuit("tests/data/buck_timer.ckt");
    ASSERT_EQ(m->StatusCode, 0);
    FakeHost host;
    PassRunner r(PassRunner::OwnCopy{}, *m, host);
    r.SetExactSwitching(exact);
    r.RecordSteps(true);
    const std::vector<double> x0(size_t(m->StateCount), 0.25);
    ASSERT_TRUE(r.RunFrom(x0, 2));
    const StepLog& log = r.Steps();
    EXPECT_EQ(log.Rows, m->StateCount);
    EXPECT_EQ(log.Inputs, m->InputCount);
    EXPECT_EQ(log.Cols, m->InputCount + m->StateCount);
    ASSERT_EQ(log.PassEnds.size(), 2u);
    EXPECT_EQ(log.PassEnds[1], log.Advances.size());
    // 480 calculation steps of iterations per pass (the example's resolution).
    EXPECT_EQ(log.Steps() % 2, 0);
    EXPECT_EQ(log.Steps(), int64_t(log.StepInputs.size() / size_t(log.Inputs)));

    // Every step advances by exactly one step; the switch configurations change.
    std::vector<int> units(size_t(log.Steps()), 0);
    bool split = false, switched = false;
    for (const StepLog::Advance& a : log.Advances) {
      units[size_t(a.Step)] += a.Units;
      split = split || a.Units < kFractionUnits;
      switched = switched || a.Key != log.Advances.front().Key;
    }
    for (int u : units) ASSERT_EQ(u, kFractionUnits);
    EXPECT_TRUE(switched);
    EXPECT_EQ(split, exact);  // only exact switching splits a step at a switching instant
    EXPECT_LT(log.Matrices.size(), 64u);  // matrices are kept once, not per step

    // The engine's states at the end follow from x0 by the logged matrices, in its own sums.
    const std::vector<double> replayed = log.Replay(x0);
    ASSERT_EQ(replayed.size(), r.States().size());
    for (size_t k = 0; k < replayed.size(); ++k) EXPECT_DOUBLE_EQ(replayed[k], r.States()[k]) << k;
    // And the end of the first pass from the first pass's advances.
    const std::vector<double> first = log.Replay(x0, 0, log.PassEnds[0]);
    for (size_t k = 0; k < first.size(); ++k)
      EXPECT_DOUBLE_EQ(first[k], r.PassEndStates()[0][k]) << k;
  }
}

TEST(PassRunner, StateTransitionIsTheDerivativeOfThePassMap) {
  // Linear and without switches: x(T) = J x(0) + (the inputs' part), so differences of runs
  // from nearby states give J's columns to rounding.
  auto m = Example("series_rlc.ckt");
  ASSERT_EQ(m->StatusCode, 0);
  const int n = m->StateCount;
  FakeHost host;
  PassRunner r(PassRunner::OwnCopy{}, *m, host);
  r.RecordSteps(true);
  const std::vector<double> x0{0.3, -0.002};
  ASSERT_TRUE(r.RunFrom(x0, 1));
  const std::vector<double> base = r.States();
  const std::vector<double> jacobian = r.Steps().StateTransition();
  ASSERT_EQ(jacobian.size(), size_t(n * n));
  double largest = 0;
  for (double v : jacobian) largest = std::max(largest, std::fabs(v));
  EXPECT_GT(largest, 1e-3);  // not the zero matrix: the ringing has not died away in a pass
  for (int j = 0; j < n; ++j) {
    std::vector<double> x = x0;
    const double delta = 1e-3 * (1 + std::fabs(x0[size_t(j)]));
    x[size_t(j)] += delta;
    ASSERT_TRUE(r.RunFrom(x, 1));
    for (int i = 0; i < n; ++i) {
      const double difference = (r.States()[size_t(i)] - base[size_t(i)]) / delta;
      EXPECT_NEAR(jacobian[size_t(i * n + j)], difference, 1e-7 * (1 + largest)) << i << "," << j;
    }
  }
}

TEST(PassRunner, StateTransitionOfAnRcPassIsItsDecay) {
  // One state, no switches: over a pass of length T the state decays by e^(-T / RC).
  auto m = Example("rc_lowpass.ckt");
  ASSERT_EQ(m->StatusCode, 0);
  ASSERT_EQ(m->StateCount, 1);
  FakeHost host;
  PassRunner r(PassRunner::OwnCopy{}, *m, host);
  r.Circuit().SweepSettings[7] = "1m";  // 10 ms a pass, the time constant 10 ms
  r.RecordSteps(true);
  ASSERT_TRUE(r.Run(1));
  const double T = double(r.Steps().Steps()) * r.Engine().TimeStep;
  EXPECT_NEAR(T, 0.01, 1e-9);
  const double tau = double(1000.0f) * double(10e-6f);
  EXPECT_NEAR(r.Steps().StateTransition()[0], std::exp(-T / tau), 1e-5);
}

TEST(PassRunner, RunsUntilStoppedFromAListenerOrAnotherThread) {
  auto m = Example("rc_lowpass.ckt");
  ASSERT_EQ(m->StatusCode, 0);
  {
    FakeHost host;
    PassRunner r(PassRunner::OwnCopy{}, *m, host);
    struct StopAfter : TraceSink {
      PassRunner* runner;
      int ends = 0;
      void PassEnd(const Model&, const ScopeEngine&) override {
        if (++ends == 4) runner->Stop();
      }
    } stopper;
    stopper.runner = &r;
    r.Add(&stopper);
    EXPECT_TRUE(r.Run(PassRunner::kUntilStopped));
    EXPECT_EQ(r.PassesDone(), 4);
  }
  {
    FakeHost host;
    PassRunner r(PassRunner::OwnCopy{}, *m, host);
    struct Count : TraceSink {
      std::atomic<int> ends{0};
      void PassEnd(const Model&, const ScopeEngine&) override { ++ends; }
    } count;
    r.Add(&count);
    bool done = false;
    std::thread sweep([&] { done = r.Run(PassRunner::kUntilStopped); });
    while (count.ends < 3) std::this_thread::yield();
    r.Stop();
    sweep.join();
    EXPECT_TRUE(done);
    EXPECT_GE(r.PassesDone(), 3);
    EXPECT_EQ(r.PassesDone(), count.ends.load());
  }
}

TEST(PassRunner, AfterPrepareTheSettingsAreTheControls) {
  auto m = Example("rc_lowpass.ckt");
  ASSERT_EQ(m->StatusCode, 0);
  FakeHost host;
  PassRunner r(PassRunner::OwnCopy{}, *m, host);
  ASSERT_TRUE(r.Prepare());
  EXPECT_EQ(r.Controls().Text1[7].Text, m->SweepSettings[7]);
  r.Controls().Text1[7].Text = "2m";
  ASSERT_TRUE(r.Run(1));
  EXPECT_EQ(r.Circuit().SweepSettings[7], "2m");
  EXPECT_DOUBLE_EQ(r.Engine().Timebase, double(0.002f));
  EXPECT_NEAR(r.Record().Finished().Time.back(), 0.02, 0.002);  // ten divisions of 2 ms
}

TEST(PassRunner, ARefusedSettingOrStatusIsAFailureWithItsReason) {
  auto m = Example("rc_lowpass.ckt");
  ASSERT_EQ(m->StatusCode, 0);
  FakeHost host;
  PassRunner zero(PassRunner::OwnCopy{}, *m, host);
  zero.Circuit().SweepSettings[1] = "0";
  EXPECT_FALSE(zero.Run(1));
  EXPECT_EQ(zero.Failure(), "a channel's Y/div is zero");
  EXPECT_EQ(zero.PassesDone(), 0);

  PassRunner slow(PassRunner::OwnCopy{}, *m, host);
  slow.Circuit().SweepSettings[7] = "1k";
  EXPECT_FALSE(slow.Run(1));
  EXPECT_EQ(slow.Failure(), "timebase rejected: the calculation step is too long for the circuit");

  PassRunner fine(PassRunner::OwnCopy{}, *m, host);
  EXPECT_TRUE(fine.Run(1));
  EXPECT_EQ(fine.Failure(), "");
  EXPECT_FALSE(fine.Run(-1));
}

// What one runner gives for a circuit: every pass's samples and the states.
struct ThreadCase {
  std::vector<std::vector<double>> Last;
  std::vector<std::vector<double>> Ends;
  std::vector<StepLog::Advance> Advances;
};

ThreadCase RunCase(const Model& m, bool exact) {
  FakeHost host;  // each runner its own: the noise draws from it
  PassRunner r(PassRunner::OwnCopy{}, m, host);
  r.SetExactSwitching(exact);
  r.RecordSteps(true);
  EXPECT_TRUE(r.Run(3)) << r.Failure();
  return {Values(r.Record().Finished()), r.PassEndStates(), r.Steps().Advances};
}

TEST(PassRunner, RunnersOnSeveralThreadsGiveWhatTheyGiveOneAfterAnother) {
  const std::vector<std::pair<std::string, bool>> cases{
      {"buck_converter.ckt", true},      {"buck_converter.ckt", false}, {"gen_noise.ckt", false},
      {"thyristor_rectifier.ckt", true}, {"gen_battery.ckt", false},    {"series_rlc.ckt", false}};
  std::vector<std::unique_ptr<Model>> models;
  for (const auto& c : cases) {
    models.push_back(Example(c.first));
    ASSERT_EQ(models.back()->StatusCode, 0) << c.first;
  }
  std::vector<ThreadCase> alone;
  for (size_t i = 0; i < cases.size(); ++i) alone.push_back(RunCase(*models[i], cases[i].second));

  // All at once, twice each, two of them on one shared (read-only) model.
  std::vector<ThreadCase> together(2 * cases.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < together.size(); ++i) {
    const size_t c = i % cases.size();
    threads.emplace_back([&, i, c] { together[i] = RunCase(*models[c], cases[c].second); });
  }
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < together.size(); ++i) {
    const size_t c = i % cases.size();
    SCOPED_TRACE(cases[c].first);
    EXPECT_FALSE(alone[c].Last.empty());
    EXPECT_EQ(together[i].Last, alone[c].Last);
    EXPECT_EQ(together[i].Ends, alone[c].Ends);
    EXPECT_TRUE(together[i].Advances == alone[c].Advances);
  }
}

}  // namespace
}  // namespace cirvo::test
