// The scope's listeners only listen: a sweep with the meters, the spectrum and the screen
// removed computes the very same traces and states as one with them, also where the simulation
// reads back what a pass measured (the AC coupling's mean, the integrating battery) and where a
// pass empties the spectrum field.
#include <gtest/gtest.h>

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

namespace cirvo::test {
namespace {

// Keeps "Repeat" checked until the last wanted pass has begun, and keeps every pass's samples.
class Passes : public TraceSink {
 public:
  Passes(FrmScoop& f, int passes) : f_(f), passes_(passes) {}
  void PassStart(const Model&, const ScopeEngine&) override {
    ++started_;
    if (started_ == 1 && passes_ > 1) f_.AutoRetraceMouseUp(true);
    if (started_ >= passes_ && f_.AutoRetrace.Value) f_.AutoRetraceMouseUp(false);
  }
  void PassEnd(const Model&, const ScopeEngine&) override {
    const TracePass& pass = f_.Listeners.Record.Finished();
    std::vector<std::vector<double>> v{pass.Time};
    for (const TraceChannel& ch : pass.Channels) {
      v.push_back(ch.Value);
      v.push_back({ch.AcMean});  // what the screen took off the channel in this pass
    }
    Samples.push_back(v);
  }
  std::vector<std::vector<std::vector<double>>> Samples;

 private:
  FrmScoop& f_;
  int passes_, started_ = 0;
};

// The lines drawn on a screen, as (x1, y1, x2, y2, colour).
std::vector<std::vector<double>> Strokes(const RecordingSurface& screen) {
  std::vector<std::vector<double>> lines;
  for (const RecordingSurface::Op& op : screen.Ops)
    if (op.Kind == RecordingSurface::OpKind::Line)
      lines.push_back({op.X1, op.Y1, op.X2, op.Y2, double(op.Colour)});
  return lines;
}

struct Sweep {
  Model m;
  FakeHost host;
  RecordingSurface screen{7395, 5055};
  std::unique_ptr<FrmScoop> f;
  std::unique_ptr<Passes> passes;
  std::vector<double> states;

  Sweep(const std::string& file, const std::string& spectrumField, int count, bool listening,
        bool acCoupled = false) {
    m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
    ApplyStartDefaults(m);
    m.CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/data/examples/" + file;
    LoadCircuit(m);
    if (m.StatusCode == 0) RunAnalysisChain(m);
    if (m.StatusCode != 0) return;
    m.SweepSettings[0] = spectrumField;
    if (acCoupled)  // channels 1 and 2 AC-coupled, as a click on their numbers leaves them
      for (int k = 1; k <= 2; ++k) m.SweepSettings[size_t(k)] += "@";
    m.AnalysisMode = 1;
    m.NewAnalysis = true;
    f = std::make_unique<FrmScoop>(m, host, screen);
    if (!listening) {
      f->Listeners.Remove(&f->Listeners.Meters);
      f->Listeners.Remove(&f->Listeners.Spectrum);
      f->Listeners.Remove(&f->Listeners.Screen);
    }
    passes = std::make_unique<Passes>(*f, count);
    f->Listeners.Add(passes.get());
    if (!f->Show()) return;
    f->TrigClick();
    // And once more without a restart: the settings the last sweep left are taken over again.
    f->CmdResumeMouseUp(FrmScoop::kLeftButton);
    for (int k = 1; k <= m.StateCount; ++k)
      states.push_back(f->S.SimVector[size_t(m.InputCount + k)]);
  }
};

struct Case {
  const char* File;
  const char* SpectrumField;  // settings field 0
  int Passes;
  bool AcCoupled;
};

class ListenersOnlyListen : public ::testing::TestWithParam<Case> {};

TEST_P(ListenersOnlyListen, RemovingThemChangesNoTrace) {
  const Case c = GetParam();
  Sweep with(c.File, c.SpectrumField, c.Passes, true, c.AcCoupled);
  Sweep without(c.File, c.SpectrumField, c.Passes, false, c.AcCoupled);
  ASSERT_EQ(with.m.StatusCode, 0) << StatusLine(with.m);
  ASSERT_EQ(without.m.StatusCode, 0) << StatusLine(without.m);
  ASSERT_TRUE(with.f && without.f);
  // A "Repeat" of Passes passes, then one more pass by "Resume".
  ASSERT_EQ(with.passes->Samples.size(), size_t(c.Passes + 1));
  EXPECT_EQ(without.passes->Samples, with.passes->Samples);
  EXPECT_EQ(without.states, with.states);
  EXPECT_EQ(without.m.SweepSettings, with.m.SweepSettings);
  EXPECT_EQ(without.m.WaveData, with.m.WaveData);  // the first trace's screen positions
  for (int i = 0; i <= 8; ++i)
    EXPECT_EQ(without.f->C.Text1[size_t(i)].Text, with.f->C.Text1[size_t(i)].Text);
  // The listeners did their part where they were.
  EXPECT_GT(with.screen.Ops.size(), without.screen.Ops.size());
}

// The battery moves after every pass; AC-coupled channels take off the previous pass's mean;
// field 0 of 8 names no channel and is emptied by the pass; a spectrum and switches besides.
INSTANTIATE_TEST_SUITE_P(Examples, ListenersOnlyListen,
                         ::testing::Values(Case{"gen_battery.ckt", "0", 4, false},
                                           Case{"gen_sliding_mode_battery.ckt", "1", 3, true},
                                           Case{"subcircuit_ladder.ckt", "0", 3, true},
                                           Case{"rc_lowpass.ckt", "8", 2, true},
                                           Case{"buck_converter.ckt", "1", 2, true}));

// Choosing another measurement while a pass runs shows other readings and changes no trace:
// the AC coupling takes off the mean of the last complete pass, not of the part of this one.
TEST(ListenersOnlyListen, ScrollingTheMeasurementMidPassChangesNoTrace) {
  struct ScrollAt : TraceSink {
    FrmScoop* f = nullptr;
    int points = 0;
    void Point(const Model&, const ScopeEngine&) override {
      if (++points == 300) f->DmScroll(3);  // in the second pass
    }
  };
  Sweep plain("subcircuit_ladder.ckt", "0", 3, true, true);
  ASSERT_EQ(plain.m.StatusCode, 0);
  ASSERT_TRUE(plain.f);
  Model& m = plain.m;
  bool coupled = false;
  for (int k = 1; k <= 6; ++k) coupled = coupled || plain.f->C.LblAC[size_t(k)].Visible;
  ASSERT_TRUE(coupled);

  Model again;
  again.ProgramFolder = m.ProgramFolder;
  ApplyStartDefaults(again);
  again.CircuitPath = m.CircuitPath;
  LoadCircuit(again);
  RunAnalysisChain(again);
  ASSERT_EQ(again.StatusCode, 0);
  for (int k = 1; k <= 2; ++k) again.SweepSettings[size_t(k)] += "@";
  again.AnalysisMode = 1;
  again.NewAnalysis = true;
  FakeHost host;
  RecordingSurface screen{7395, 5055};
  FrmScoop f(again, host, screen);
  Passes passes(f, 3);
  ScrollAt scroll;
  scroll.f = &f;
  f.Listeners.Add(&passes);
  f.Listeners.Add(&scroll);
  ASSERT_TRUE(f.Show());
  f.TrigClick();
  f.CmdResumeMouseUp(FrmScoop::kLeftButton);
  ASSERT_GT(scroll.points, 300);
  EXPECT_EQ(passes.Samples, plain.passes->Samples);
  EXPECT_EQ(Strokes(screen), Strokes(plain.screen));
  EXPECT_EQ(f.DM.ListIndex, 3);
  // The readings are of the other measurement.
  EXPECT_NE(f.C.LblDMM[1].Caption, plain.f->C.LblDMM[1].Caption);
}

TEST(ListenersOnlyListen, TheBatteryFollowsItsProbeWithoutTheMeters) {
  // gen_battery: probe 1 climbs towards 1 V pass after pass, with or without the meters.
  Sweep without("gen_battery.ckt", "0", 4, false);
  ASSERT_EQ(without.m.StatusCode, 0);
  const auto& passes = without.passes->Samples;
  ASSERT_EQ(passes.size(), 5u);
  auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return sum / double(v.size());
  };
  for (size_t p = 1; p < passes.size(); ++p)
    EXPECT_GT(mean(passes[p][1]), mean(passes[p - 1][1]) + 1e-3) << "pass " << p + 1;
  EXPECT_LT(mean(passes.back()[1]), 1.0 + 1e-6);
}

}  // namespace
}  // namespace cirvo::test
