// "Steady State" against brute force (pass after pass until two passes agree) on the circuits
// that need it most: the slow RC filter, the buck and the boost converter with large output
// capacitors and exact switching, the half-wave rectifier into 4,700 uF (through 1 and through
// 10 ohms). Then what it
// refuses: every generator kind whose output is not a function of time and the states, and
// every source or timer whose period does not divide the pass.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "analysis/analysis_chain.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "model/status.h"
#include "scope/pass_runner.h"
#include "scope/steady_state_run.h"
#include "support/brute_force_steady.h"
#include "support/fake_host.h"

namespace cirvo::test {
namespace {

std::unique_ptr<Model> Circuit(const std::string& path, const std::string& timebase = "") {
  auto m = std::make_unique<Model>();
  m->ProgramFolder = CIRVO_SOURCE_DIR "/data";
  ApplyStartDefaults(*m);
  m->CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/" + path;
  LoadCircuit(*m);
  if (!timebase.empty()) m->SweepSettings[7] = timebase;
  if (m->StatusCode == 0) RunAnalysisChain(*m);
  return m;
}

// The periodic pass from the states found, as the window and cirvo-cli run it.
TracePass PeriodicPass(const Model& circuit, Host& host, bool exact,
                       const std::vector<double>& states) {
  PassRunner runner(PassRunner::OwnCopy{}, circuit, host);
  runner.SetExactSwitching(exact);
  EXPECT_TRUE(runner.RunFrom(states, 1)) << runner.Failure();
  return runner.Record().Finished();
}

struct Settling {
  const char* file;
  bool exact;
  size_t channel;     // the output probe's index among the trace channels
  double fullScale;   // eight divisions of its channel
  int maxIterations;  // Newton steps expected at most
  int brutePasses;    // brute force needs more passes than this
};

class SteadyStateAgainstBruteForce : public ::testing::TestWithParam<Settling> {};

TEST_P(SteadyStateAgainstBruteForce, MatchesTheSettledPasses) {
  const Settling& c = GetParam();
  auto m = Circuit(c.file);
  ASSERT_EQ(m->StatusCode, 0) << StatusLine(*m);
  FakeHost host;
  const SteadyStateRun found = FindSteadyState(*m, host, c.exact);
  ASSERT_TRUE(found.Found) << found.Message;
  EXPECT_LE(found.Outcome.Residual, 1e-9);
  EXPECT_GE(found.Outcome.Iterations, 1);
  EXPECT_LE(found.Outcome.Iterations, c.maxIterations);

  const BruteForceRun brute = RunUntilSettled(*m, host, c.exact, 1e-11, 40000);
  ASSERT_TRUE(brute.Settled) << brute.Passes << " passes";
  // The slow ones need hundreds of passes: the reason for the command.
  EXPECT_GT(brute.Passes, c.brutePasses);

  const TracePass periodic = PeriodicPass(*m, host, c.exact, found.States);
  ASSERT_EQ(periodic.Samples(), brute.Last.Samples());
  const TraceDifference d = DifferenceOf(periodic, brute.Last, c.channel);
  EXPECT_LE(d.Rms, 0.002 * c.fullScale);
  EXPECT_LE(d.Max, 0.005 * c.fullScale);
  // Far inside those bounds: both are the same periodic pass to the reference's accuracy.
  EXPECT_LE(d.Max, 1e-5 * c.fullScale) << "rms " << d.Rms << " max " << d.Max;
  // And the pass is periodic: it ends where it began.
  const std::vector<double>& x0 = found.States;
  PassRunner again(PassRunner::OwnCopy{}, *m, host);
  again.SetExactSwitching(c.exact);
  ASSERT_TRUE(again.RunFrom(x0, 1));
  const std::vector<double> x1 = again.States();
  double scale = 0, diff = 0;
  for (size_t i = 0; i < x0.size(); ++i) {
    scale = std::max(scale, std::fabs(x0[i]));
    diff = std::max(diff, std::fabs(x1[i] - x0[i]));
  }
  EXPECT_LE(diff, 1e-9 * scale);
}

INSTANTIATE_TEST_SUITE_P(
    SlowCircuits, SteadyStateAgainstBruteForce,
    ::testing::Values(Settling{"tests/data/steady_rc_slow.ckt", false, 0, 8.0, 1, 1000},
                      Settling{"tests/data/steady_buck.ckt", true, 0, 16.0, 4, 300},
                      Settling{"tests/data/steady_boost.ckt", true, 0, 40.0, 4, 500},
                      Settling{"tests/data/steady_half_wave.ckt", true, 1, 16.0, 8, 30},
                      Settling{"tests/data/steady_half_wave_10ohm.ckt", false, 1, 16.0, 8, 150}),
    [](const ::testing::TestParamInfo<Settling>& info) {
      std::string name = info.param.file;
      name = name.substr(name.rfind('/') + 7);  // after "steady_"
      name = name.substr(0, name.find('.'));
      for (char& ch : name)
        if (ch == '_') ch = 'X';
      return name;
    });

// A linear circuit converges in one Newton step, from any start.
TEST(SteadyState, LinearCircuitTakesOneStep) {
  auto m = Circuit("tests/data/steady_rc_slow.ckt");
  ASSERT_EQ(m->StatusCode, 0);
  FakeHost host;
  const SteadyStateRun found = FindSteadyState(*m, host, false, {123.0});
  ASSERT_TRUE(found.Found) << found.Message;
  EXPECT_EQ(found.Outcome.Iterations, 1);
  EXPECT_EQ(found.Outcome.Passes, 2);
  // The capacitor's mean over the period is the source's offset, 5 V; the pass starts at the
  // sine's zero crossing, where the ripple (about 6.8 mV around 5 V, lagging by 90 degrees) is
  // at its lowest: 5 - 10 / (2 pi 50 * 4.7) = 4.99323 V.
  ASSERT_EQ(found.States.size(), 1u);
  const double wrc = 2 * std::acos(-1.0) * 50 * 10e3 * 470e-6;
  const double lowest = 5 - 10 * wrc / (1 + wrc * wrc);
  EXPECT_NEAR(found.States[0], lowest, 2e-5);
}

// The product of the step matrices is the exact derivative of a linear circuit's pass: one
// Newton step lands, whatever the number of states (a wrong product would need more).
TEST(SteadyState, LinearExamplesTakeOneStep) {
  for (const char* name : {"rc_lowpass.ckt", "rlc_bandpass.ckt", "series_rlc.ckt",
                           "sallen_key_lowpass.ckt", "subcircuit_ladder.ckt"}) {
    auto m = Circuit(std::string("data/examples/") + name);
    ASSERT_EQ(m->StatusCode, 0) << name << ": " << StatusLine(*m);
    ASSERT_GE(m->StateCount, 1) << name;
    FakeHost host;
    const SteadyStateRun found = FindSteadyState(*m, host, false);
    ASSERT_TRUE(found.Found) << name << ": " << found.Message;
    EXPECT_EQ(found.Outcome.Iterations, 1) << name << " with " << m->StateCount << " states";
    EXPECT_LE(found.Outcome.Residual, 1e-12) << name;
  }
}

// Ten LC sections (10 mH, 10 uF) between 10 and 30 ohm, driven by 50 Hz at 2 ms/div: 20 states.
TEST(SteadyState, TwentyStateLadderTakesOneStep) {
  auto m = std::make_unique<Model>();
  m->ProgramFolder = CIRVO_SOURCE_DIR "/data";
  ApplyStartDefaults(*m);
  auto h = [](int col, int row) { return col + 16 * row; };
  auto v = [](int col, int row) { return -(col - 1 + 16 * row); };
  auto add = [&](int kind, int loc, const std::string& text, int label = 0) {
    return InsertElement(*m, 0, loc, kind, label, text) != 0;
  };
  bool ok = add(kVoltageSource, v(1, 1), "Sine1") && add(kGround, v(1, 2), "") &&
            add(kResistor, h(1, 1), "10");
  for (int i = 0; i < 10; ++i)
    ok = ok && add(kInductor, h(2 + i, 1), "10m") &&
         add(kCapacitor, v(3 + i, 1), "10u", i == 9 ? 1 : 0) && add(kGround, v(3 + i, 2), "");
  ok = ok && add(kWire, h(12, 1), "") && add(kResistor, v(13, 1), "30") &&
       add(kGround, v(13, 2), "");
  m->ProbeKind[1] = 2;
  m->Generators[1].Setting = {"SINE1", "50", "0", "1", "0"};
  m->SweepSettings[7] = "2m";
  ASSERT_TRUE(ok);
  RunAnalysisChain(*m);
  ASSERT_EQ(m->StatusCode, 0) << StatusLine(*m);
  ASSERT_EQ(m->StateCount, 20);
  FakeHost host;
  const SteadyStateRun found = FindSteadyState(*m, host, false);
  ASSERT_TRUE(found.Found) << found.Message;
  EXPECT_EQ(found.Outcome.Iterations, 1);
  EXPECT_LE(found.Outcome.Residual, 1e-12);
}

// A generator that follows a probe feeds the states back into the input, which the product of
// the step matrices leaves out: the search still settles in a few steps, on the closed form.
TEST(SteadyState, ProbeFeedbackSettlesToo) {
  auto m = Circuit("tests/data/steady_rc_feedback.ckt");
  ASSERT_EQ(m->StatusCode, 0) << StatusLine(*m);
  FakeHost host;
  const SteadyStateRun found = FindSteadyState(*m, host, false);
  ASSERT_TRUE(found.Found) << found.Message;
  EXPECT_LE(found.Outcome.Iterations, 4);
  ASSERT_EQ(found.States.size(), 1u);
  EXPECT_NEAR(found.States[0], 10, 1e-6);  // v = 0.9 v + 1
}

struct Refusal {
  const char* file;
  const char* timebase;  // "" keeps the circuit's
  const char* says[3];   // parts of the message
};

class SteadyStateRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(SteadyStateRefuses, WithAMessageNamingTheCause) {
  const Refusal& c = GetParam();
  auto m = Circuit(c.file, c.timebase);
  ASSERT_EQ(m->StatusCode, 0) << StatusLine(*m);
  FakeHost host;
  const SteadyStateRun found = FindSteadyState(*m, host, false);
  EXPECT_FALSE(found.Found);
  for (const char* part : c.says) {
    if (!part) continue;
    EXPECT_NE(found.Message.find(part), std::string::npos) << found.Message;
  }
  // Refused before any Newton step.
  EXPECT_EQ(found.Outcome.Iterations, 0);
  // The timebase the message offers, typed into the field, is taken.
  const std::string offer = "A timebase of ";
  const size_t at = found.Message.find(offer);
  if (at == std::string::npos) return;
  const size_t from = at + offer.size();
  const std::string timebase = found.Message.substr(from, found.Message.find("s/div", from) - from);
  auto fitted = Circuit(c.file, timebase);
  ASSERT_EQ(fitted->StatusCode, 0) << StatusLine(*fitted);
  const SteadyStateRun again = FindSteadyState(*fitted, host, false);
  EXPECT_TRUE(again.Found) << timebase << ": " << again.Message;
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, SteadyStateRefuses,
    ::testing::Values(
        Refusal{"data/examples/gen_noise.ckt", "", {"random numbers", nullptr, nullptr}},
        Refusal{"data/examples/gen_battery.ckt", "", {"after every pass", nullptr, nullptr}},
        Refusal{"data/examples/gen_agc.ckt", "", {"gain", nullptr, nullptr}},
        Refusal{"data/examples/gen_delayed_copy.ckt", "", {"delay line", nullptr, nullptr}},
        Refusal{"data/examples/gen_sliding_mode.ckt", "", {"hysteresis", nullptr, nullptr}},
        // 50 Hz on a pass of 70 ms; 60 or 80 ms (three or four periods) fits.
        Refusal{
            "data/examples/rc_lowpass.ckt", "7m", {"SINE1", "repeats every 20ms", "ms/div fits"}},
        Refusal{"data/examples/thyristor_rectifier.ckt",
                "3.5m",
                {"repeats every", "/div fits", nullptr}},
        Refusal{
            "data/examples/gen_wave_file.ckt", "3m", {"repeats every 20ms", "/div fits", nullptr}},
        Refusal{"data/examples/gen_pwm_file.ckt", "3m", {"repeats every", "/div fits", nullptr}},
        Refusal{"data/examples/gen_steps.ckt", "3m", {"repeats every", "/div fits", nullptr}},
        // 125.9 timer cycles of 39.71 us in a pass of 5 ms.
        Refusal{"tests/data/buck_timer.ckt",
                "",
                {"the timer cycle repeats every 39.71us", "520.2us/div fits", nullptr}}));

}  // namespace
}  // namespace cirvo::test
