// The oscilloscope's "Steady State": the pass it shows is the periodic one (it ends where it
// began, and "Resume" repeats it), the readings and the record are that pass, it starts from
// the states the sweep has, serves no window events while it searches, and a refusal is a
// message box that leaves the screen and the states alone.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis_chain.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "model/status.h"
#include "scope/frm_scoop.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"
#include "timesim/trace_record.h"

namespace cirvo::test {
namespace {

struct Window {
  Model m;
  FakeHost host;
  RecordingSurface screen{7395, 5055};
  std::unique_ptr<FrmScoop> f;

  explicit Window(const std::string& file, const std::string& timebase = "") {
    m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
    ApplyStartDefaults(m);
    m.CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/" + file;
    LoadCircuit(m);
    if (!timebase.empty()) m.SweepSettings[7] = timebase;
    if (m.StatusCode == 0) RunAnalysisChain(m);
    m.AnalysisMode = 1;
    m.NewAnalysis = true;
    f = std::make_unique<FrmScoop>(m, host, screen);
  }
  std::vector<double> States() const {
    std::vector<double> x;
    for (int k = 1; k <= m.StateCount; ++k) x.push_back(f->S.SimVector[size_t(m.InputCount + k)]);
    return x;
  }
};

double Largest(const std::vector<double>& v) {
  double n = 0;
  for (double x : v) n = std::max(n, std::fabs(x));
  return n;
}

TEST(SteadyStateWindow, ShowsThePeriodicPassAndResumeRepeatsIt) {
  Window w("tests/data/steady_boost.ckt");
  ASSERT_EQ(w.m.StatusCode, 0) << StatusLine(w.m);
  ASSERT_TRUE(w.f->Show());
  EXPECT_EQ(w.f->MnuSteadyState.Caption, "Steady State");
  w.f->MnuExactSwitchingClick();
  w.f->TrigClick();  // one pass from rest: far from settled (the output is still charging)
  const int eventsBefore = w.host.DoEventsCount;

  w.f->MnuSteadyStateClick();
  EXPECT_EQ(w.m.StatusCode, 0) << StatusLine(w.m);
  EXPECT_EQ(w.f->S.SweepPhase, 1);
  EXPECT_TRUE(w.host.MessageBoxes.empty());
  EXPECT_EQ(w.f->SteadyStateNote.find("Steady State: "), 0u) << w.f->SteadyStateNote;
  // The search itself served no events; the pass on the screen did, as every pass does.
  EXPECT_LE(w.host.DoEventsCount - eventsBefore, 480 / 3 + 1);

  const TracePass first = w.f->Listeners.Record.Finished();
  ASSERT_EQ(first.Number, 1);  // a restart: the periodic pass from time 0
  ASSERT_FALSE(first.Channels.empty());
  const std::vector<double> end = w.States();

  // "Resume" goes on from it: the next pass is the same pass.
  w.f->CmdResumeMouseUp(FrmScoop::kLeftButton);
  const TracePass second = w.f->Listeners.Record.Finished();
  ASSERT_EQ(second.Number, 2);
  ASSERT_EQ(second.Samples(), first.Samples());
  const std::vector<double>& a = first.Channels[0].Value;
  const std::vector<double>& b = second.Channels[0].Value;
  double diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff = std::max(diff, std::fabs(a[i] - b[i]));
  EXPECT_LE(diff, 1e-6 * Largest(a));  // 23.65 V settled: the pass repeats to microvolts
  const std::vector<double> again = w.States();
  for (size_t i = 0; i < end.size(); ++i) EXPECT_NEAR(again[i], end[i], 1e-8 * Largest(end));

  // The readings are the settled circuit's: about 23.65 V at the output.
  EXPECT_NE(w.f->LblDMM[1].Caption.find("23.6"), std::string::npos) << w.f->LblDMM[1].Caption;
}

// Counts the passes the window sweeps.
struct Passes : TraceSink {
  int Started = 0;
  void PassStart(const Model&, const ScopeEngine&) override { ++Started; }
};

TEST(SteadyStateWindow, StartsFromTheStatesTheSweepHas) {
  Window w("tests/data/steady_half_wave.ckt");
  ASSERT_TRUE(w.f->Show());
  w.f->TrigClick();
  for (int i = 0; i < 20; ++i) w.f->CmdResumeMouseUp(FrmScoop::kLeftButton);  // nearly settled
  Passes passes;
  w.f->Listeners.Add(&passes);
  w.f->MnuSteadyStateClick();
  w.f->Listeners.Remove(&passes);
  // The trials ran out of sight; the window swept one pass, the periodic one.
  EXPECT_EQ(passes.Started, 1);
  ASSERT_TRUE(w.host.MessageBoxes.empty()) << w.host.MessageBoxes[0].Text;
  // From there Newton needs fewer steps than from rest (six, see the Newton's own tests).
  EXPECT_NE(w.f->SteadyStateNote.find("Steady State: "), std::string::npos);
  const int iterations =
      std::stoi(w.f->SteadyStateNote.substr(std::string("Steady State: ").size()));
  EXPECT_LE(iterations, 3) << w.f->SteadyStateNote;
}

TEST(SteadyStateWindow, ARefusalIsAMessageAndSweepsNothing) {
  Window w("data/examples/rc_lowpass.ckt", "7m");  // 50 Hz on a pass of 70 ms
  ASSERT_TRUE(w.f->Show());
  w.f->TrigClick();
  const std::vector<double> before = w.States();
  const int passesBefore = w.f->Listeners.Record.Finished().Number;
  w.f->MnuSteadyStateClick();
  ASSERT_EQ(w.host.MessageBoxes.size(), 1u);
  EXPECT_EQ(w.host.MessageBoxes[0].Title, "Steady State");
  EXPECT_NE(w.host.MessageBoxes[0].Text.find("SINE1 repeats every 20ms"), std::string::npos)
      << w.host.MessageBoxes[0].Text;
  EXPECT_EQ(w.f->SteadyStateNote, w.host.MessageBoxes[0].Text);
  EXPECT_EQ(w.States(), before);
  EXPECT_EQ(w.f->Listeners.Record.Finished().Number, passesBefore);
  EXPECT_EQ(w.m.StatusCode, 0);
  // "New Sweep" forgets the note.
  w.f->TrigClick();
  EXPECT_TRUE(w.f->SteadyStateNote.empty());
}

TEST(SteadyStateWindow, IgnoredWhileAPassRuns) {
  Window w("tests/data/steady_rc_slow.ckt");
  ASSERT_TRUE(w.f->Show());
  bool clicked = false;
  w.host.OnDoEvents = [&](int) {
    if (clicked) return;
    clicked = true;
    w.f->MnuSteadyStateClick();  // from inside the pass
  };
  w.f->TrigClick();
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(w.f->SteadyStateNote.empty());
  EXPECT_TRUE(w.host.MessageBoxes.empty());
}

// A circuit without states is periodic from the start: the note counts its one pass as one.
TEST(SteadyStateWindow, NoteCountsASinglePassAsOne) {
  Window w("data/examples/gen_clip.ckt");
  ASSERT_EQ(w.m.StatusCode, 0) << StatusLine(w.m);
  ASSERT_TRUE(w.f->Show());
  w.f->MnuSteadyStateClick();
  EXPECT_TRUE(w.host.MessageBoxes.empty());
  EXPECT_EQ(w.f->SteadyStateNote, "Steady State: 0 Newton iterations (1 pass), residual 0");
}

}  // namespace
}  // namespace cirvo::test
