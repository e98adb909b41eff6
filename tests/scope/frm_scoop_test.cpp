// The oscilloscope window's handlers on a drawn RC circuit, with a scripted host and a
// recording screen: sweeps, resume, stop, repeat, field edits, marker, texts, clipboard, dump.
#include "scope/frm_scoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "analysis/analysis_chain.h"
#include "files/startup.h"
#include "model/notation.h"
#include "model/status.h"
#include "support/circuit_builder.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"

namespace cirvo::test {
namespace {

using Op = RecordingSurface::Op;
using OpKind = RecordingSurface::OpKind;
constexpr double kPi = 3.14159265358979323846;

struct ScoopRig {
  Model m;
  FakeHost host;
  RecordingSurface screen{7395, 5055};
  std::unique_ptr<FrmScoop> f;

  ScoopRig() {
    ApplyStartDefaults(m);
    m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
    f = std::make_unique<FrmScoop>(m, host, screen);
  }

  // Sine1 (50 Hz, 1 V) through 1k into 10 uF, probe 1 across the capacitor.
  void DrawRc(const std::string& source = "Sine1") {
    CircuitBuilder b(m);
    b.V(b.Ve(1, 1), source);
    b.Ground(1, 2);
    if (source == "Sine1") b.Generator(1, "Sine1", "50", "0", "1", "0");
    b.R(b.H(1, 1), "1k");
    b.C(b.Ve(2, 1), "10u", b.VoltageProbe(1));
    b.Ground(2, 2);
  }

  // The Sweep menu's "Time": analysis, then the window shown.
  bool Open() {
    RunAnalysisChain(m);
    EXPECT_EQ(m.StatusCode, 0) << StatusLine(m);
    m.AnalysisMode = 1;
    m.NewAnalysis = true;
    return f->Show();
  }

  // Probe 1's trace segments in drawing order.
  std::vector<Op> Trace(int channel = 1) const {
    std::vector<Op> out;
    for (const Op& op : screen.Ops)
      if (op.Kind == OpKind::Line && op.Colour == m.TraceColour[size_t(channel)] && op.Y1 != 90)
        out.push_back(op);
    return out;
  }
};

// The RC low-pass driven by sin(w t) from rest: steady part plus the decaying start.
double RcSine(double t, double tau, double w) {
  const double a = 1 / std::sqrt(1 + w * w * tau * tau), phi = std::atan(w * tau);
  return a * std::sin(w * t - phi) + a * std::sin(phi) * std::exp(-t / tau);
}

TEST(FrmScoopTest, LoadCreatesTheRowsAndTakesTheSettings) {
  auto rig = std::make_unique<ScoopRig>();
  rig->m.SweepSettings[3] = "2V,1@";
  rig->m.SweepSettings[9] = "3";
  rig->f->Load();
  FrmScoop& f = *rig->f;
  EXPECT_EQ(f.Caption, "Osciloscope");
  EXPECT_EQ(f.Text1[3].Text, "2V,1");
  EXPECT_TRUE(f.LblAC[3].Visible);
  EXPECT_EQ(rig->m.SweepSettings[3], "2V,1@");  // saved before a sweep, it keeps the mark
  EXPECT_FALSE(f.LblAC[2].Visible);
  EXPECT_EQ(f.Text1[7].Text, "10m");
  ASSERT_EQ(f.DM.Items.size(), 6u);
  EXPECT_EQ(f.DM.Items[0], "None");
  EXPECT_EQ(f.DM.Items[3], "MAX");
  EXPECT_EQ(f.DM.ListIndex, 3);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_DOUBLE_EQ(f.Text1[size_t(k)].Pos.Top, 600 + 720.0 * (k - 1));
    EXPECT_DOUBLE_EQ(f.LblNumber[size_t(k)].Pos.Top, 630 + 720.0 * (k - 1));
    EXPECT_EQ(f.LblNumber[size_t(k)].Caption, std::to_string(k));
    EXPECT_EQ(f.LblNumber[size_t(k)].BackColour, rig->m.TraceColour[size_t(k)]);
    EXPECT_TRUE(f.ChkChan[size_t(k)].Value);
  }
  EXPECT_EQ(f.Trig.Caption, "New Sweep");
  EXPECT_EQ(f.CmdClose.Caption, "Back to Circuit");
  EXPECT_EQ(f.LblTraceKop.Caption, "Trace  Y/div, Shift");
  // The grid is drawn: 7 + 9 grey lines and the frame.
  EXPECT_EQ(rig->screen.Count(OpKind::Cls), 1);
  EXPECT_GE(rig->screen.Count(OpKind::Line), 16);
}

TEST(FrmScoopTest, AcMarkIsStoredBackWithTheSlot) {
  auto rig = std::make_unique<ScoopRig>();
  rig->DrawRc();
  rig->m.SweepSettings[3] = "2V,1@";
  ASSERT_TRUE(rig->Open());
  rig->f->TrigClick();
  EXPECT_EQ(rig->m.SweepSettings[3], "2V,1@");
  EXPECT_EQ(rig->m.SweepSettings[1], "1V,-3");
  rig->f->LblNumberClick(1);  // channel 1 becomes AC-coupled
  EXPECT_TRUE(rig->f->LblAC[1].Visible);
  rig->f->TrigClick();
  EXPECT_EQ(rig->m.SweepSettings[1], "1V,-3@");
  rig->f->LblNumberClick(1);
  EXPECT_FALSE(rig->f->LblAC[1].Visible);
  rig->f->TrigClick();
  EXPECT_EQ(rig->m.SweepSettings[1], "1V,-3");
}

TEST(FrmScoopTest, AcCouplingShiftsTheNextPassByTheMean) {
  auto rig = std::make_unique<ScoopRig>();
  CircuitBuilder b(rig->m);
  b.V(b.Ve(1, 1), "Const");
  b.Ground(1, 2);
  b.Generator(1, "Const", "2");
  b.R(b.H(1, 1), "1k");
  b.C(b.Ve(2, 1), "1u", b.VoltageProbe(1));  // tau 1 ms: the probe soon sits at 2 V
  b.Ground(2, 2);
  ASSERT_TRUE(rig->Open());
  rig->f->TrigClick();
  ASSERT_EQ(rig->Trace().size(), 240u);
  EXPECT_NEAR(rig->Trace().back().Y2, 4275 - 1200, 1);
  // The mean of the pass's 240 samples of 2 (1 - exp(-t / 1 ms)), in twips.
  const double mean = rig->f->S.TraceMean[1], h = rig->f->S.TimeStep;
  double sum = 0;
  for (int p = 0; p < 240; ++p) sum += 1200 * (1 - std::exp(-4.0 * p * h / 0.001));
  EXPECT_NEAR(mean, sum / 240, 1);
  rig->f->LblNumberClick(1);
  rig->screen.ClearOps();
  rig->f->CmdResumeMouseUp(FrmScoop::kLeftButton);  // the mean of the last pass comes off
  const std::vector<Op> t = rig->Trace();
  ASSERT_EQ(t.size(), 240u);
  EXPECT_NEAR(t.back().Y2, 4275 - 1200 + mean, 1);
  EXPECT_NEAR(t.back().Y2, 4275 - 1200 + sum / 240, 1.5);
}

TEST(FrmScoopTest, ActivateHidesTheWindowWhenTheAnalysisFailed) {
  auto rig = std::make_unique<ScoopRig>();
  SetStatus(rig->m, kStatusNoSource);
  EXPECT_FALSE(rig->f->Show());
  EXPECT_FALSE(rig->f->Visible);
  ClearStatus(rig->m);
  rig->DrawRc();
  EXPECT_TRUE(rig->Open());
  EXPECT_TRUE(rig->f->Visible);
  EXPECT_EQ(rig->m.AnalysisMode, 1);
  EXPECT_FALSE(rig->f->LblVar.Visible);  // no variable element or source
  EXPECT_FALSE(rig->f->ScrVar.Visible);
  EXPECT_FALSE(rig->f->MnuDump.Visible);
  EXPECT_EQ(rig->f->S.SweepPhase, kSweepNever);  // a new analysis waits for "New Sweep"
}

TEST(FrmScoopTest, NewSweepDrawsProbeOneAlongTheRcResponse) {
  auto rig = std::make_unique<ScoopRig>();
  rig->DrawRc();
  ASSERT_TRUE(rig->Open());
  rig->f->TrigClick();
  ASSERT_EQ(rig->m.StatusCode, 0);
  const std::vector<Op> t = rig->Trace();
  ASSERT_EQ(t.size(), 240u);  // resolution 2: 240 points of 4 steps
  const double h = rig->f->S.TimeStep, tau = double(ParseValue("1k")) * double(ParseValue("10u"));
  EXPECT_NEAR(h, 0.01 / 96, 1e-9);
  const double w = 50 * 2 * kPi;
  for (size_t p = 0; p < t.size(); ++p) {
    EXPECT_DOUBLE_EQ(t[p].X2, 60 + 30.0 * p);
    // A zero-order hold lags half a step: at most 1/2 w h of the 0.3 V amplitude.
    EXPECT_NEAR((4275 - t[p].Y2) / 600, RcSine(4.0 * p * h, tau, w), 0.006) << p;
  }
  EXPECT_EQ(rig->f->S.SweepPhase, kSweepStopped);
  EXPECT_EQ(rig->f->S.BeamX, 60);
  EXPECT_EQ(rig->f->CalcTime.Caption.substr(rig->f->CalcTime.Caption.size() - 2), "ms");
  // Slot 9 "1": rms, 0.303 V / sqrt 2 once the start has died out (5 periods on screen).
  EXPECT_EQ(rig->f->LblDMM[1].Caption.substr(rig->f->LblDMM[1].Caption.size() - 5), "V rms");
  EXPECT_NEAR(ParseValue(rig->f->LblDMM[1].Caption), 0.2235, 0.002);
  EXPECT_EQ(rig->f->LblDMM[2].Caption, "");
}

TEST(FrmScoopTest, ResumeAfterThePauseMarkerContinuesTheSameCurve) {
  auto whole = std::make_unique<ScoopRig>();
  whole->DrawRc();
  ASSERT_TRUE(whole->Open());
  whole->f->TrigClick();
  const std::vector<Op> ref = whole->Trace();

  auto rig = std::make_unique<ScoopRig>();
  rig->DrawRc();
  ASSERT_TRUE(rig->Open());
  rig->f->PlotMouseDown(FrmScoop::kLeftButton, 3600, 5000);
  EXPECT_TRUE(rig->f->Marker.Visible);
  EXPECT_DOUBLE_EQ(rig->f->Marker.X1, 3600);
  rig->f->TrigClick();
  EXPECT_EQ(rig->f->S.SweepPhase, kSweepStopped);
  EXPECT_LT(std::abs(rig->f->S.BeamX - 3600), 31);
  EXPECT_FALSE(rig->f->Marker.Visible);
  const size_t paused = rig->Trace().size();
  EXPECT_LT(paused, 240u);
  rig->f->CmdResumeMouseUp(FrmScoop::kLeftButton);
  const std::vector<Op> t = rig->Trace();
  ASSERT_EQ(t.size(), ref.size());
  for (size_t p = 0; p < t.size(); ++p) {
    EXPECT_DOUBLE_EQ(t[p].X1, ref[p].X1) << p;
    EXPECT_DOUBLE_EQ(t[p].Y2, ref[p].Y2) << p;
  }
  EXPECT_EQ(rig->screen.Count(OpKind::Cls), 2);  // the load and "New Sweep"
}

TEST(FrmScoopTest, ResumeWithTheRightButtonRestartsWithoutClearing) {
  auto rig = std::make_unique<ScoopRig>();
  rig->DrawRc();
  ASSERT_TRUE(rig->Open());
  rig->f->PlotMouseDown(FrmScoop::kLeftButton, 3600, 5000);
  rig->f->TrigClick();
  const size_t paused = rig->Trace().size();
  rig->screen.ClearOps();
  rig->f->CmdResumeMouseUp(FrmScoop::kRightButton);
  EXPECT_EQ(rig->screen.Count(OpKind::Cls), 0);
  const std::vector<Op> t = rig->Trace();
  ASSERT_EQ(t.size(), 240u);
  EXPECT_DOUBLE_EQ(t[0].X1, 60);
  EXPECT_DOUBLE_EQ(t[0].Y1, 4275);  // from the initial state
  EXPECT_GT(paused, 0u);
}

TEST(FrmScoopTest, ResumeIsIgnoredWhileAPassRuns) {
  auto rig = std::make_unique<ScoopRig>();
  rig->DrawRc();
  ASSERT_TRUE(rig->Open());
  rig->host.OnDoEvents = [&](int n) {
    if (n == 5) rig->f->CmdResumeMouseUp(FrmScoop::kRightButton);
  };
  rig->f->TrigClick();
  EXPECT_EQ(rig->Trace().size(), 240u);  // one pass, not restarted inside itself
}

TEST(FrmScoopTest, BackToCircuitDuringAPassStopsIt) {
  auto rig = std::make_unique<ScoopRig>();
  rig->DrawRc();
  ASSERT_TRUE(rig->Open());
  rig->host.OnDoEvents = [&](int n) {
    if (n == 10) rig->f->CmdCloseClick();
  };
  rig->f->TrigClick();
  EXPECT_EQ(rig->m.StatusCode, kStatusSweepStopped);
  EXPECT_EQ(StatusText(rig->m.StatusCode), "Sweep stopped");
  EXPECT_FALSE(rig->f->Visible);
  EXPECT_EQ(rig->f->S.SweepPhase, kSweepStopped);
  EXPECT_EQ(rig->Trace().size(), 31u);  // 30 points before the 10th event service, and one more
}

TEST(FrmScoopTest, BackToCircuitWithoutAPassLeavesTheStatus) {
  auto rig = std::make_unique<ScoopRig>();
  rig->DrawRc();
  ASSERT_TRUE(rig->Open());
  rig->f->TrigClick();
  rig->f->MnuBackToCircuitClick();
  EXPECT_EQ(rig->m.StatusCode, 0);
  EXPECT_FALSE(rig->f->Visible);
}

TEST(FrmScoopTest, RepeatRunsPassesUntilUnchecked) {
  auto rig = std::make_unique<ScoopRig>();
  rig->DrawRc();
  ASSERT_TRUE(rig->Open());
  rig->f->TrigClick();
  const double h = rig->f->S.TimeStep;
  rig->screen.ClearOps();
  // 80 event services per pass of 240 points (the first pass had 1..80): uncheck in the third
  // pass after it.
  rig->host.OnDoEvents = [&](int n) {
    if (n == 300) rig->f->AutoRetraceMouseUp(false);
  };
  rig->f->AutoRetraceMouseUp(true);
  EXPECT_FALSE(rig->f->AutoRetrace.Value);
  EXPECT_EQ(rig->Trace().size(), 3 * 240u);
  EXPECT_NEAR(rig->f->S.SimTime, 4 * 960 * h, 1e-9);  // the first pass and three more
  EXPECT_EQ(rig->f->S.SweepPhase, kSweepStopped);
}

TEST(FrmScoopTest, TimebaseEditDuringAPassTakesEffectAtOnce) {
  auto rig = std::make_unique<ScoopRig>();
  rig->DrawRc();
  ASSERT_TRUE(rig->Open());
  rig->f->Text1[7].Text = "5m";
  rig->f->Text1Change(7);  // no pass: nothing is recomputed yet
  EXPECT_EQ(rig->f->S.TimeStep, 0);
  EXPECT_EQ(rig->f->S.SweepPhase, kSweepNever);
  rig->host.OnDoEvents = [&](int n) {
    if (n == 40) {
      rig->f->Text1[7].Text = "20m";
      rig->f->Text1Change(7);
    }
  };
  rig->f->TrigClick();
  EXPECT_EQ(rig->m.SweepSettings[7], "20m");
  EXPECT_NEAR(rig->f->S.TimeStep, 0.02 / 96, 1e-9);
  EXPECT_EQ(rig->f->Text1[7].Text, "20m");
  // 120 points of 5m/96 and 120 of 20m/96.
  EXPECT_NEAR(rig->f->S.SimTime, 480 * (0.005 + 0.02) / 96, 1e-7);
}

TEST(FrmScoopTest, RejectedTimebaseDuringRepeatUnchecksRepeat) {
  auto rig = std::make_unique<ScoopRig>();
  rig->DrawRc();
  ASSERT_TRUE(rig->Open());
  rig->host.OnDoEvents = [&](int n) {
    if (n == 20) {
      rig->f->Text1[7].Text = "1000";  // one step of 10 s against a 10 ms time constant
      rig->f->Text1Change(7);
    }
  };
  rig->f->AutoRetraceMouseUp(true);
  EXPECT_FALSE(rig->f->AutoRetrace.Value);
  EXPECT_TRUE(rig->f->DivErrorVisible());
  EXPECT_NE(rig->f->S.SettingsError, SettingsRefusal::None);
  EXPECT_EQ(rig->Trace().size(), 240u);  // the pass ends, no next one
  rig->f->TrigClick();                   // blocked until the field is corrected
  EXPECT_EQ(rig->Trace().size(), 240u);
  rig->f->Text1[7].Text = "10m";
  rig->f->Text1Change(7);
  rig->f->TrigClick();
  EXPECT_FALSE(rig->f->DivErrorVisible());
  EXPECT_EQ(rig->Trace().size(), 480u);
}

TEST(FrmScoopTest, ARefusedSettingSaysWhyAndItsFrameGoesWhenCorrected) {
  auto rig = std::make_unique<ScoopRig>();
  rig->DrawRc();
  ASSERT_TRUE(rig->Open());
  EXPECT_EQ(rig->f->SettingsField(), 0);
  EXPECT_EQ(rig->f->SettingsMessage(), "");
  rig->f->Text1[7].Text = "1000";  // one step of 10 s against a 10 ms time constant
  rig->f->Text1Change(7);
  rig->f->TrigClick();
  ASSERT_TRUE(rig->f->DivErrorVisible());
  EXPECT_EQ(rig->f->SettingsField(), 7);
  EXPECT_NE(rig->f->SettingsMessage().find("Timebase"), std::string::npos);
  // Still refused while typing a value that is no better: the frame stays.
  rig->f->Text1[7].Text = "100";
  rig->f->Text1Change(7);
  EXPECT_TRUE(rig->f->DivErrorVisible());
  // An accepted value clears frame and reason at once, before any sweep.
  const size_t points = rig->Trace().size();
  rig->f->Text1[7].Text = "10m";
  rig->f->Text1Change(7);
  EXPECT_FALSE(rig->f->DivErrorVisible());
  EXPECT_EQ(rig->f->SettingsField(), 0);
  EXPECT_EQ(rig->f->SettingsMessage(), "");
  EXPECT_EQ(rig->Trace().size(), points);  // no sweep ran
  // A channel of zero Y/div names its channel.
  rig->f->Text1[1].Text = "0";
  rig->f->Text1Change(1);
  rig->f->TrigClick();
  ASSERT_TRUE(rig->f->YerrorVisible());
  EXPECT_EQ(rig->f->SettingsField(), 1);
  EXPECT_NE(rig->f->SettingsMessage().find("channel 1"), std::string::npos);
  rig->f->Text1[1].Text = "1V";
  rig->f->Text1Change(1);
  EXPECT_FALSE(rig->f->YerrorVisible());
  EXPECT_EQ(rig->f->SettingsMessage(), "");
}

TEST(FrmScoopTest, ArrowKeysNudgeTheTimebase) {
  auto rig = std::make_unique<ScoopRig>();
  rig->DrawRc();
  ASSERT_TRUE(rig->Open());
  rig->f->PlotKeyDown(FrmScoop::kKeyUp);
  EXPECT_EQ(rig->f->Text1[7].Text, FormatValue(double(ParseValue("10m")) * 1.005));
  rig->f->Text1[7].Text = "10m";
  rig->f->PlotKeyDown(FrmScoop::kKeyDown);
  EXPECT_EQ(rig->f->Text1[7].Text, FormatValue(double(ParseValue("10m")) * 0.995));
}

TEST(FrmScoopTest, MarkerBeyondTheScreenStaysHidden) {
  auto rig = std::make_unique<ScoopRig>();
  rig->DrawRc();
  ASSERT_TRUE(rig->Open());
  rig->f->PlotMouseDown(FrmScoop::kLeftButton, 7300, 5000);
  EXPECT_DOUBLE_EQ(rig->f->Marker.X1, 7300);
  EXPECT_DOUBLE_EQ(rig->f->Marker.X2, 7300);
  EXPECT_FALSE(rig->f->Marker.Visible);
  rig->f->TrigClick();
  EXPECT_EQ(rig->Trace().size(), 240u);  // no pause
}

TEST(FrmScoopTest, ClickOnAPausedPassLabelsTracesAndFlipsTheManualSwitch) {
  auto rig = std::make_unique<ScoopRig>();
  rig->DrawRc();
  ASSERT_TRUE(rig->Open());
  rig->f->PlotMouseDown(FrmScoop::kLeftButton, 3600, 5000);
  rig->f->TrigClick();
  rig->screen.ClearOps();
  EXPECT_EQ(rig->m.ManualSwitch, 0);
  rig->f->PlotMouseDown(FrmScoop::kLeftButton, 1000, 2000);
  const auto prints = rig->screen.OpsOf(OpKind::Print);
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0]->Text, "V" + NumberText(1.0));
  EXPECT_DOUBLE_EQ(prints[0]->X1, rig->f->S.BeamX);
  EXPECT_DOUBLE_EQ(prints[0]->Y1, rig->f->S.TraceY[1] - 45);
  EXPECT_EQ(rig->m.ManualSwitch, 1);
  rig->f->PlotMouseDown(FrmScoop::kLeftButton, 1000, 2000);
  EXPECT_EQ(rig->m.ManualSwitch, 0);
}

TEST(FrmScoopTest, TextTypedOnTheScreenAtTheClickedPosition) {
  auto rig = std::make_unique<ScoopRig>();
  rig->DrawRc();
  ASSERT_TRUE(rig->Open());
  rig->f->TrigClick();  // the beam rests at the left edge
  rig->screen.ClearOps();
  rig->f->PlotMouseDown(FrmScoop::kLeftButton, 1000, 2000);
  EXPECT_EQ(rig->screen.Ops.size(), 0u);
  EXPECT_EQ(rig->m.ManualSwitch, 0);
  rig->f->PlotKeyPress('A');
  rig->f->PlotKeyPress('B');
  const auto prints = rig->screen.OpsOf(OpKind::Print);
  ASSERT_EQ(prints.size(), 2u);
  EXPECT_EQ(prints[0]->Text, "A");
  EXPECT_DOUBLE_EQ(prints[0]->X1, 970);
  EXPECT_DOUBLE_EQ(prints[0]->Y1, 1865);
  EXPECT_DOUBLE_EQ(prints[1]->X1, 970 + 105);
  rig->f->PlotKeyDown(FrmScoop::kKeyBack);
  const auto boxes = rig->screen.OpsOf(OpKind::FilledBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_DOUBLE_EQ(boxes[0]->X1, 970 + 210);
  EXPECT_DOUBLE_EQ(boxes[0]->Y1, 1865 + 30);
  EXPECT_DOUBLE_EQ(boxes[0]->X2, 970 + 105);
  EXPECT_DOUBLE_EQ(boxes[0]->Y2, 1865 + 210);
  EXPECT_EQ(boxes[0]->Colour, kWhite);
  EXPECT_DOUBLE_EQ(rig->screen.CurrentX, 970 + 105);
}

TEST(FrmScoopTest, ChannelTotalsLine) {
  auto rig = std::make_unique<ScoopRig>();
  rig->DrawRc();
  ASSERT_TRUE(rig->Open());
  rig->f->TrigClick();
  rig->f->DmScroll(0);  // "None" blanks the readings
  EXPECT_EQ(rig->f->LblDMM[1].Caption, "");
  rig->f->MnuCopyTotalsClick();
  EXPECT_EQ(rig->host.Clipboard, "\t\t\t\t\t\t\r\n");
  rig->f->DmScroll(3);                                  // MAX from the stored sums
  EXPECT_EQ(rig->m.SweepSettings[9], NumberText(3.0));  // the choice is saved with the circuit
  const std::string max = rig->f->LblDMM[1].Caption;
  EXPECT_EQ(max.substr(max.size() - 5), "V max");
  // The start overshoots the steady 0.303 V amplitude.
  const double tau = 0.01, w = 100 * kPi, h = rig->f->S.TimeStep;
  double expected = -1;
  for (int p = 0; p < 240; ++p) expected = std::max(expected, RcSine(4.0 * p * h, tau, w));
  EXPECT_GT(expected, 0.4);
  EXPECT_NEAR(ParseValue(max), expected, 0.006);
  rig->f->LblTraceKopClick();
  EXPECT_EQ(rig->host.Clipboard, "\t" + max + "\t\t\t\t\t\r\n");
}

TEST(FrmScoopTest, VariableDcSourceFollowsTheScrollBar) {
  auto rig = std::make_unique<ScoopRig>();
  CircuitBuilder b(rig->m);
  b.V(b.Ve(1, 1), "Var1");
  b.Ground(1, 2);
  b.Generator(1, "Var1", "1", "0.1");
  b.R(b.H(1, 1), "1k");
  b.C(b.Ve(2, 1), "1u", b.VoltageProbe(1));
  b.Ground(2, 2);
  rig->m.VarSourceValue = 0;
  ASSERT_TRUE(rig->Open());
  EXPECT_TRUE(rig->f->LblVar.Visible);
  EXPECT_TRUE(rig->f->ScrVar.Visible);
  EXPECT_DOUBLE_EQ(rig->m.VarSourceValue, 1);
  EXPECT_EQ(rig->f->LblVar.Caption, "Var=" + FormatValue(1.0));
  rig->f->ScrVarChange(-5);  // thumb up five steps
  EXPECT_NEAR(rig->m.VarSourceValue, 1.5, 1e-6);
  EXPECT_EQ(rig->f->LblVar.Caption, "Var=" + FormatValue(rig->m.VarSourceValue));
  rig->f->TrigClick();
  ASSERT_EQ(rig->Trace().size(), 240u);
  EXPECT_NEAR((4275 - rig->Trace().back().Y2) / 600, 1.5, 0.002);
  rig->f->MnuCopyTotalsClick();
  EXPECT_EQ(rig->host.Clipboard.substr(0, rig->f->LblVar.Caption.size() + 1),
            "\t" + rig->f->LblVar.Caption);
}

TEST(FrmScoopTest, CopyPlotPutsTheScreenOnTheClipboard) {
  auto rig = std::make_unique<ScoopRig>();
  rig->DrawRc();
  ASSERT_TRUE(rig->Open());
  rig->f->TrigClick();
  rig->f->MnuCopyPlotClick();
  ASSERT_TRUE(rig->host.ClipboardHasBitmap);
  EXPECT_EQ(rig->host.ClipboardPicture.Width, rig->screen.Raster.Width);
  EXPECT_EQ(rig->host.ClipboardPicture.Pixels, rig->screen.Raster.Pixels);
  bool traced = false;
  for (uint32_t p : rig->host.ClipboardPicture.Pixels) traced |= p == rig->m.TraceColour[1];
  EXPECT_TRUE(traced);
}

TEST(FrmScoopTest, PrintCallsTheReportHook) {
  auto rig = std::make_unique<ScoopRig>();
  int printed = 0;
  rig->f->PrintReport = [&] { ++printed; };
  rig->f->MnuPrintClick();
  EXPECT_EQ(printed, 1);
}

TEST(FrmScoopTest, MatrixDumpInDebugMode) {
  auto rig = std::make_unique<ScoopRig>();
  rig->DrawRc();
  rig->m.Prefs[6] = 1;
  ASSERT_TRUE(rig->Open());
  EXPECT_TRUE(rig->f->MnuDump.Visible);
  EXPECT_EQ(rig->f->MnuDump.Caption, "Dump ABCD matrix");
  rig->f->TrigClick();
  const std::string path = testing::TempDir() + "scoop_dump.txt";
  std::remove(path.c_str());
  rig->host.AnswerFile(path);
  rig->f->MnuDumpClick();
  ASSERT_EQ(rig->host.FileDialogs.size(), 1u);
  EXPECT_EQ(rig->host.FileDialogs[0].Title, "Save Matrix As");
  std::ifstream in(path);
  std::string first, row1, row2;
  std::getline(in, first);
  std::getline(in, row1);
  std::getline(in, row2);
  EXPECT_EQ(first, "\"Matrix hoog x breed :\",2,2,0,1,1,1");
  // Row 1: Gamma then Phi of the RC step; row 2: the output row in screen units (0, 600).
  const double h = rig->f->S.TimeStep, phi = std::exp(-h / 0.01);
  double g = 0, p = 0;
  ASSERT_EQ(std::sscanf(row1.c_str(), "%lf,%lf,", &g, &p), 2);
  EXPECT_NEAR(p, phi, 1e-6);
  EXPECT_NEAR(g, 1 - phi, 1e-6);
  EXPECT_EQ(row2, "0,600,");
  EXPECT_EQ(rig->host.Beeps, 0);
  rig->host.AnswerCancel();
  rig->f->MnuDumpClick();
  EXPECT_EQ(rig->host.Beeps, 1);
}

}  // namespace
}  // namespace cirvo::test

namespace cirvo::test {
namespace {

// A constant source whose value does not fit a single (read as infinite) drives only a probed
// resistor: no state shows it, the input itself stops the pass.
TEST(FrmScoopTest, AnInfiniteGeneratorStopsThePass) {
  auto rig = std::make_unique<ScoopRig>();
  CircuitBuilder b(rig->m);
  b.V(b.Ve(1, 1), "Const");
  b.Ground(1, 2);
  b.Generator(1, "Const", "1e39");
  b.Wire(b.H(1, 1));
  b.R(b.Ve(2, 1), "1k", b.VoltageProbe(1));
  b.Ground(2, 2);
  ASSERT_TRUE(rig->Open());
  ASSERT_EQ(rig->m.StateCount, 0);
  rig->f->TrigClick();
  EXPECT_EQ(rig->m.StatusCode, kStatusSweepOverflow);
  EXPECT_EQ(rig->f->S.SweepPhase, kSweepStopped);
  EXPECT_LE(rig->Trace().size(), 1u);
}

}  // namespace
}  // namespace cirvo::test

namespace cirvo::test {
namespace {

TEST(FrmScoopTest, ChannelCheckBoxAndErasingRepeat) {
  auto rig = std::make_unique<ScoopRig>();
  rig->DrawRc();
  ASSERT_TRUE(rig->Open());
  rig->f->ChkChanClick(1, false);  // not drawn in the next sweep, still measured
  rig->f->TrigClick();
  EXPECT_EQ(rig->Trace().size(), 0u);
  EXPECT_NEAR(ParseValue(rig->f->LblDMM[1].Caption), 0.2235, 0.002);
  rig->f->ChkChanClick(1, true);
  rig->f->ChkEraseClick(true);
  rig->screen.ClearOps();
  rig->f->CmdResumeMouseUp(FrmScoop::kLeftButton);
  EXPECT_EQ(rig->Trace().size(), 240u);
  // Each column ahead of the beam is wiped by a white line over the whole height, except the
  // nine grid columns, which are redrawn grey; the progress line moves at those.
  int wiped = 0;
  for (const Op& op : rig->screen.Ops)
    if (op.Kind == OpKind::Line && op.Colour == kWhite && op.Y1 == 0 && op.Y2 == 5040) ++wiped;
  // Columns 75..7230 (the beam's last point) are 478, nine of them on grid lines.
  EXPECT_EQ(wiped, 478 - 9);
  EXPECT_DOUBLE_EQ(rig->f->Lijn.X1, 7680);  // back to full length at the end of the pass
  EXPECT_DOUBLE_EQ(rig->f->Lijn.X2, 7680 + 1500);
}

}  // namespace
}  // namespace cirvo::test
