// "Exact switching" apart from ngspice: the option in the scope window and the preferences, the
// exact timer rule, and the fractional matrices' cache on a steadily switching converter.
#include "timesim/exact_switching.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "analysis/analysis_chain.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "model/status.h"
#include "scope/frm_scoop.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"

namespace cirvo::test {
namespace {

struct ConverterRun {
  Model m;
  FakeHost host;
  RecordingSurface screen{7395, 5055};
  std::unique_ptr<FrmScoop> f;

  explicit ConverterRun(const std::string& file) {
    m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
    ApplyStartDefaults(m);
    m.CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/" + file;
    LoadCircuit(m);
    if (m.StatusCode == 0) RunAnalysisChain(m);
    m.AnalysisMode = 1;
    m.NewAnalysis = true;
    f = std::make_unique<FrmScoop>(m, host, screen);
  }
  std::string Stored() {
    return host.Settings[{kSettingsApp, kSettingsSection, kExactSwitchingKey}];
  }
};

TEST(ExactSwitching, TheOptionIsOffUntilChosenAndKeptInThePreferences) {
  // The window keeps it beside the other preferences (Stored() reads their section).
  {
    ConverterRun run("tests/data/buck_timer.ckt");
    ASSERT_EQ(run.m.StatusCode, 0) << StatusLine(run.m);
    ASSERT_TRUE(run.f->Show());
    EXPECT_FALSE(run.f->S.Exact.Enabled);
    EXPECT_FALSE(run.f->MnuExactSwitching.Checked);
    EXPECT_EQ(run.f->MnuExactSwitching.Caption, "Exact switching");
    run.f->MnuExactSwitchingClick();
    EXPECT_TRUE(run.f->S.Exact.Enabled);
    EXPECT_TRUE(run.f->MnuExactSwitching.Checked);
    EXPECT_EQ(run.Stored(), "1");
    run.f->MnuExactSwitchingClick();
    EXPECT_FALSE(run.f->S.Exact.Enabled);
    EXPECT_EQ(run.Stored(), "0");
  }
  // A window that loads with the preference set starts with the option.
  ConverterRun run("tests/data/buck_timer.ckt");
  run.host.Settings[{kSettingsApp, kSettingsSection, kExactSwitchingKey}] = "1";
  ASSERT_TRUE(run.f->Show());
  EXPECT_TRUE(run.f->S.Exact.Enabled);
  EXPECT_TRUE(run.f->MnuExactSwitching.Checked);
}

// "3.1, -21.7 us" in a cycle of 39.71 us: closed from 3.1 to 21.7 us of every cycle; the state
// at an instant is the one after it.
TEST(ExactSwitching, TimerStateFollowsTheInstantsOfEveryCycle) {
  ScopeEngine s;
  s.TimerCycle = 39.71e-6;
  s.SwitchTimer[1] = {3.1e-6, -21.7e-6, 0, 0, 0, 0, 0, 0, 0};
  s.SwitchTimer[2] = {-5e-6, 0, 0, 0, 0, 0, 0, 0, 0};  // closed from the cycle start to 5 us
  const struct {
    int timer;
    double t;
    bool on;
  } cases[] = {
      {1, 0, false},
      {1, 3.0e-6, false},
      {1, 3.1e-6, true},
      {1, 21.6e-6, true},
      {1, 21.7e-6, false},
      {1, 39.0e-6, false},
      {1, 42.9e-6, true},
      {1, 39.71e-6 * 100 + 1e-5, true},
      {1, 39.71e-6 * 100 + 3e-5, false},
      {2, 0, true},
      {2, 5.1e-6, false},
      {2, 39.72e-6, true},
      {3, 1e-6, false},
      {0, 1e-6, false},  // no such timer, or no instants: open
  };
  for (const auto& c : cases)
    EXPECT_EQ(TimerStateAt(s, c.timer, c.t), c.on) << "timer " << c.timer << " at " << c.t;
  // A cycle that is no length: the instants happen once.
  s.TimerCycle = 0;
  EXPECT_TRUE(TimerStateAt(s, 1, 10e-6));
  EXPECT_FALSE(TimerStateAt(s, 1, 50e-6));
}

// The buck converter's instants drift against the step grid, so the fractions differ from cycle
// to cycle; yet its configurations' fractional matrices are made once and then only reused, and
// the full-step cache is not disturbed.
TEST(ExactSwitching, ASteadySwitchingPatternComputesNothingNewAfterItsFirstPeriod) {
  ConverterRun run("tests/data/buck_timer.ckt");
  ASSERT_EQ(run.m.StatusCode, 0) << StatusLine(run.m);
  ASSERT_TRUE(run.f->Show());
  run.f->SetExactSwitching(true);
  run.f->TrigClick();
  ASSERT_EQ(run.m.StatusCode, 0) << StatusLine(run.m);
  const auto& x = run.f->S.Exact;
  const int64_t built = x.PiecesBuilt, splits = x.Splits;
  EXPECT_GE(built, 2);  // switch on and off, diode on and off
  EXPECT_LE(built, 4);
  EXPECT_GT(splits, 200);  // two instants in each of about 126 cycles
  const auto keys = run.m.CacheKey;
  run.f->CmdResumeMouseUp(FrmScoop::kLeftButton);  // the next pass continues in time
  ASSERT_EQ(run.m.StatusCode, 0) << StatusLine(run.m);
  EXPECT_EQ(x.PiecesBuilt, built);
  EXPECT_GT(x.Splits, splits + 200);
  EXPECT_EQ(x.UnsettledChains, 0);
  EXPECT_EQ(run.m.CacheKey, keys);

  // A new timebase makes every fractional matrix stale: they are made again, once.
  run.f->Text1[7].Text = "200u";
  run.f->Text1Change(7);
  run.f->TrigClick();
  ASSERT_EQ(run.m.StatusCode, 0) << StatusLine(run.m);
  const int64_t rebuilt = x.PiecesBuilt;
  EXPECT_GT(rebuilt, built);
  run.f->CmdResumeMouseUp(FrmScoop::kLeftButton);
  EXPECT_EQ(x.PiecesBuilt, rebuilt);
}

}  // namespace
}  // namespace cirvo::test
