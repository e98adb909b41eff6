// The oscilloscope's measuring cursors on a known sine: the readout's times, 1/Δt as the
// sine's frequency and each channel's values; placing with Ctrl, dragging, snapping, staying
// through "Repeat" and going with "Clear", and the plain clicks left as they were.
#include "scope/scope_cursors.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis_chain.h"
#include "files/startup.h"
#include "model/status.h"
#include "platform/input_codes.h"
#include "scope/frm_scoop.h"
#include "support/circuit_builder.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"

namespace cirvo::test {
namespace {

// Sine1 of 50 Hz and 2 V through 1k and 1k: probe 1 across the second resistor reads
// sin(2 pi 50 t) V, current probe 2 in the first one sin(2 pi 50 t) mA. The default timebase of
// 10 ms/div shows five periods; resolution 2 plots a point every 30 twips.
struct SineScope {
  Model m;
  FakeHost host;
  RecordingSurface screen{7395, 5055};
  std::unique_ptr<FrmScoop> f;

  SineScope() {
    ApplyStartDefaults(m);
    m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
    CircuitBuilder b(m);
    b.V(b.Ve(1, 1), "Sine1");
    b.Ground(1, 2);
    b.Generator(1, "Sine1", "50", "0", "2", "0");
    b.R(b.H(1, 1), "1k", b.CurrentProbe(2));
    b.R(b.Ve(2, 1), "1k", b.VoltageProbe(1));
    b.Ground(2, 2);
    RunAnalysisChain(m);
    m.AnalysisMode = 1;
    m.NewAnalysis = true;
    f = std::make_unique<FrmScoop>(m, host, screen);
  }

  void Ctrl(int button, double x) { f->PlotMouseDown(button, kCtrlMask, x, 2000); }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(f->LblCursors.Caption);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST(ScopeCursors, ReadoutOfAKnownSine) {
  SineScope w;
  ASSERT_EQ(w.m.StatusCode, 0) << StatusLine(w.m);
  ASSERT_EQ(w.m.ProbeCount, 2);
  ASSERT_TRUE(w.f->Show());
  w.f->TrigClick();
  ASSERT_EQ(w.m.StatusCode, 0) << StatusLine(w.m);

  // The first crest at 5 ms (x = 60 + 360), the trough 10 ms later.
  w.Ctrl(kLeftButton, 425);
  EXPECT_TRUE(w.f->Cursor[1].Visible);
  EXPECT_DOUBLE_EQ(w.f->Cursor[1].X1, 420);  // snapped to the plotted point
  EXPECT_FALSE(w.f->Cursor[2].Visible);
  EXPECT_TRUE(w.f->LblCursors.Visible);
  EXPECT_EQ(w.Lines(), (std::vector<std::string>{"t1=5 ms", "V1  1 V", "I2  1 mA"}))
      << w.f->LblCursors.Caption;

  w.Ctrl(kRightButton, 1140);
  EXPECT_EQ(w.Lines(), (std::vector<std::string>{
                           "t1=5 ms   t2=15 ms", "\u0394t=10 ms   1/\u0394t=100 Hz",
                           "V1  1 V  -1 V  \u0394 -2 V", "I2  1 mA  -1 mA  \u0394 -2 mA"}))
      << w.f->LblCursors.Caption;

  // One period apart: 1/Δt is the sine's frequency.
  w.f->PlotMouseMove(kRightButton, kCtrlMask, 1860, 2500);  // dragged
  EXPECT_DOUBLE_EQ(w.f->Cursor[2].X1, 1860);
  const std::vector<std::string> lines = w.Lines();
  ASSERT_EQ(lines.size(), 4u) << w.f->LblCursors.Caption;
  EXPECT_EQ(lines[1], "\u0394t=20 ms   1/\u0394t=50 Hz");
  EXPECT_EQ(lines[2].rfind("V1  1 V  1 V  \u0394 ", 0), 0u) << lines[2];

  // A readout that is no copy of the formulas: the record's samples at the cursors.
  const TracePass& pass = w.f->Listeners.Record.Finished();
  const CursorReading r = ReadCursor(w.f->Listeners.Record, w.f->S.Timebase, 1860);
  ASSERT_EQ(r.Pass, &pass);
  EXPECT_EQ(r.Sample, 60);
  EXPECT_NEAR(r.Time, 0.025, 1e-8);
  EXPECT_NEAR(pass.Channels[0].Value[size_t(r.Sample)], 1, 1e-5);
  EXPECT_NEAR(pass.Channels[1].Value[size_t(r.Sample)], 1e-3, 1e-8);
}

TEST(ScopeCursors, TheyStayThroughRepeatAndGoWithClearAndPlainClicksStayAsTheyWere) {
  SineScope w;
  ASSERT_TRUE(w.f->Show());
  // Placed before anything was swept: times from the screen, no values yet.
  w.Ctrl(kLeftButton, 1140);
  EXPECT_EQ(w.Lines(), (std::vector<std::string>{"t1=15 ms"}));

  // "Repeat" for three passes: the cursor stays and its readout follows every pass.
  struct StopAfter : TraceSink {
    FrmScoop* f;
    int passes = 0;
    std::vector<std::string> readouts;
    void PassStart(const Model&, const ScopeEngine&) override {
      if (++passes == 3) f->AutoRetraceMouseUp(false);
    }
    void PassEnd(const Model&, const ScopeEngine&) override {
      readouts.push_back(f->LblCursors.Caption);
    }
  } stop;
  stop.f = w.f.get();
  w.f->Listeners.Add(&stop);
  w.f->TrigClick();
  w.f->AutoRetraceMouseUp(true);
  w.f->Listeners.Remove(&stop);
  ASSERT_EQ(stop.readouts.size(), 3u);
  for (const std::string& readout : stop.readouts)
    EXPECT_EQ(readout, "t1=15 ms\nV1  -1 V\nI2  -1 mA") << readout;
  EXPECT_TRUE(w.f->Cursor[1].Visible);
  EXPECT_EQ(w.f->Listeners.Record.Finished().Number, 3);

  // Ctrl + click neither moves the marker nor labels the traces nor flips the switches.
  w.f->PlotMouseDown(kLeftButton, 0, 3600, 4950);  // a plain click below the screen: marker
  ASSERT_TRUE(w.f->Marker.Visible);
  w.f->CmdResumeMouseUp(FrmScoop::kLeftButton);  // pauses at the marker
  ASSERT_EQ(w.f->S.SweepPhase, kSweepStopped);
  ASSERT_GT(w.f->S.BeamX, 60);
  const size_t prints = w.screen.OpsOf(RecordingSurface::OpKind::Print).size();
  const int16_t manual = w.m.ManualSwitch;
  w.Ctrl(kRightButton, 700);
  w.f->PlotMouseDown(kLeftButton, kCtrlMask, 5000, 4950);
  EXPECT_DOUBLE_EQ(w.f->Marker.X1, 3600);
  EXPECT_EQ(w.m.ManualSwitch, manual);
  EXPECT_EQ(w.screen.OpsOf(RecordingSurface::OpKind::Print).size(), prints);
  EXPECT_DOUBLE_EQ(w.f->Cursor[1].X1, 5010);  // ahead of the beam: the last pass's point
  // A plain click on the screen still labels the traces at the paused beam.
  w.f->PlotMouseDown(kLeftButton, 0, 2000, 2000);
  EXPECT_EQ(w.screen.OpsOf(RecordingSurface::OpKind::Print).size(), prints + 2);
  EXPECT_NE(w.m.ManualSwitch, manual);

  // Cursor 2 left of the paused beam reads the pass under way, cursor 1 ahead of it the last
  // complete pass; both are at their columns' times.
  EXPECT_EQ(ReadCursor(w.f->Listeners.Record, w.f->S.Timebase, 700).Pass,
            &w.f->Listeners.Record.Recording());
  EXPECT_EQ(ReadCursor(w.f->Listeners.Record, w.f->S.Timebase, 5010).Pass,
            &w.f->Listeners.Record.Finished());

  w.f->CmdClearClick();
  EXPECT_FALSE(w.f->Cursor[1].Visible);
  EXPECT_FALSE(w.f->Cursor[2].Visible);
  EXPECT_FALSE(w.f->LblCursors.Visible);
  EXPECT_TRUE(w.f->LblCursors.Caption.empty());
}

TEST(ScopeCursors, EngineeringText) {
  struct Case {
    double value;
    const char* unit;
    const char* text;
  } cases[] = {{0.0125, "s", "12.5 ms"}, {-1.4142, "V", "-1.414 V"}, {0, "s", "0 s"},
               {1, "V", "1 V"},          {50, "Hz", "50 Hz"},        {2.2e-6, "A", "2.2 uA"}};
  for (const Case& c : cases) EXPECT_EQ(EngineeringText(c.value, c.unit), c.text) << c.value;
}

}  // namespace
}  // namespace cirvo::test
