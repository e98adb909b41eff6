// The sine source's input at every calculation step against the sine worked out there and then:
// the sines it works out ahead of the steps are std::sin's however the sweep goes on (restarts,
// resumes, another timebase, new settings, two sines at once, arguments beyond the vector
// paths' range).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sources/kinds/sine.h"
#include "support/builtin_kinds.h"
#include "timesim/scope_rig.h"

namespace cirvo::test {
namespace {

// Every step's time and inputs, as the step starts.
struct InputLog : TraceSink {
  struct Row {
    double Time, U1, U2;
  };
  std::vector<Row> Rows;
  bool WantsSteps() const override { return true; }
  void Step(const Model&, const ScopeEngine& s) override {
    Rows.push_back({s.SimTime, s.SimVector[1], s.SimVector[2]});
  }
};

// Two inputs and no states: the output is their sum.
std::unique_ptr<ScopeRig> TwoSines() {
  auto rig = std::make_unique<ScopeRig>();
  Model& m = rig->m;
  HandDirect(m, 2);
  HandGenerator(m, 1, kGenSine, "50", "30", "2", "0.5");
  HandGenerator(m, 2, kGenSine, "1.3k", "-45", "0.25", "0");
  return rig;
}

// One pass; a restart when asked, as "New Sweep", else on from where the beam stands.
void Pass(ScopeRig& rig, InputLog& log, bool restart) {
  rig.s.ClearFirst = restart;
  rig.s.Restart = restart;
  ExpDeltaT(rig.m, rig.s, rig.c);
  ASSERT_EQ(rig.s.SettingsError, SettingsRefusal::None);
  TimeSweep(rig.m, rig.s, rig.c, rig.screen, rig.host, log);
  ASSERT_EQ(rig.m.StatusCode, 0);
}

// Input n at time t as the sine kind forms it, with std::sin.
double Direct(const ScopeEngine& s, int n, double t) {
  const auto& par = s.GenPar;
  const size_t j = size_t(n);
  return par[4][j] + par[3][j] * std::sin(t * par[1][j] + par[2][j]);
}

// The rows logged since `from` against the direct sine; the number of rows that differ.
int Differing(const ScopeRig& rig, const InputLog& log, size_t from) {
  int differ = 0;
  for (size_t i = from; i < log.Rows.size(); ++i) {
    const auto& row = log.Rows[i];
    const double u1 = Direct(rig.s, 1, row.Time), u2 = Direct(rig.s, 2, row.Time);
    if (std::memcmp(&u1, &row.U1, sizeof u1) != 0 || std::memcmp(&u2, &row.U2, sizeof u2) != 0)
      ++differ;
  }
  return differ;
}

TEST(SineAhead, EveryStepsInputIsTheDirectSineToTheBit) {
  auto rig = TwoSines();
  InputLog log;
  struct Stage {
    const char* What;
    void (*Change)(ScopeRig&);
    bool Restart;
  };
  const Stage stages[] = {
      {"first pass", [](ScopeRig&) {}, true},
      {"resumed", [](ScopeRig&) {}, false},
      {"another timebase, resumed", [](ScopeRig& r) { r.Type(7, "3m"); }, false},
      {"another resolution, resumed", [](ScopeRig& r) { r.Type(8, "7"); }, false},
      {"a new frequency and phase",
       [](ScopeRig& r) {
         r.m.Generators[1].Setting[1] = "437";
         r.m.Generators[1].Setting[2] = "10";
       },
       true},
      // 10 MHz over 30 ms: arguments up to 2e6, beyond what the vector paths reduce.
      {"arguments beyond 2^20", [](ScopeRig& r) { r.m.Generators[2].Setting[1] = "10Meg"; }, true},
      {"restarted again", [](ScopeRig&) {}, true},
  };
  for (const Stage& stage : stages) {
    stage.Change(*rig);
    const size_t from = log.Rows.size();
    Pass(*rig, log, stage.Restart);
    ASSERT_GT(log.Rows.size(), from + 100) << stage.What;
    EXPECT_EQ(Differing(*rig, log, from), 0) << stage.What;
  }
  // The stages did what they say: time went on across the resumes and the arguments grew large.
  EXPECT_GT(log.Rows.back().Time, 0);
  EXPECT_GT(rig->s.GenPar[1][2] * log.Rows.back().Time, 0x1p20);
}

// An engine copied mid-pass (as the sweeps and the pass runner copy one) goes on with the same
// inputs as the original.
TEST(SineAhead, ACopiedEngineGoesOnWithTheSameInputs) {
  auto rig = TwoSines();
  InputLog log;
  Pass(*rig, log, true);
  auto copy = std::make_unique<ScopeRig>();
  copy->m = rig->m;
  copy->s = rig->s;
  copy->c = rig->c;
  InputLog a, b;
  Pass(*rig, a, false);
  Pass(*copy, b, false);
  ASSERT_EQ(a.Rows.size(), b.Rows.size());
  for (size_t i = 0; i < a.Rows.size(); ++i) {
    EXPECT_EQ(std::memcmp(&a.Rows[i], &b.Rows[i], sizeof a.Rows[i]), 0) << "step " << i;
    if (HasFailure()) break;
  }
  EXPECT_EQ(Differing(*copy, b, 0), 0);
}

}  // namespace
}  // namespace cirvo::test
