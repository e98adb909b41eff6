/*
 * Drives the frequency window through its event handlers and checks the fields, the settings and
 * what is drawn. Showing the window loads the settings into the fields, finds the coefficients and
 * runs the first sweep, so most tests begin with that call and then count what one further event
 * adds. The window shares the model with the test, which is how saved settings and status codes
 * can be read back. A fake host stands in for event handling and the clipboard, and four recording
 * surfaces receive the plot and the tables.
 */
#include "freq/frm_freq.h"

#include <gtest/gtest.h>

#include "freq/freq_fixture.h"
#include "model/status.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"

namespace cirvo {
namespace {

using Op = RecordingSurface::OpKind;

struct WindowRig {
  Model m;
  FakeHost host;
  RecordingSurface plot{7695, 4830}, sf{2955, 1485}, sff{6105, 2370}, ts{7000, 3000};
  // The window is given the model, the host and the surfaces, so it is declared after them:
  // members are constructed in this order and destroyed in reverse.
  FrmFreq frm{m, host, plot, sf, sff, ts};

  explicit WindowRig(const test::StateSpace& ss = test::RcLowPass(1000, 1e-6), double t = 1e6) {
    test::SweepDefaults(m);
    test::LoadStateSpace(m, ss, t);
    m.NewAnalysis = true;
  }
  bool Printed(const std::string& text) const {
    for (const auto* op : plot.OpsOf(Op::Print))
      if (op->Text == text) return true;
    return false;
  }
};

// Settings 10 onwards go to the text fields from 0 onwards, while 19 and 20 select the frequency
// and Y scales. Loading applies the options as a click would, which writes the scale settings back
// as numbers with a leading blank.
TEST(FrmFreqTest, LoadCopiesTheSettingsIntoTheFields) {
  WindowRig rig;
  rig.m.SweepSettings[10] = "20";
  rig.m.SweepSettings[15] = "20";
  rig.m.SweepSettings[19] = "0";
  rig.frm.Load();
  EXPECT_TRUE(rig.frm.Loaded);
  EXPECT_EQ(rig.frm.Text1[0].Text, "20");
  EXPECT_EQ(rig.frm.Text1[4].Text, "STEP");
  EXPECT_EQ(rig.frm.SweepScale, 0);
  EXPECT_TRUE(rig.frm.OptSweep[0]);
  EXPECT_TRUE(rig.frm.Text1[3].Visible);  // Hz/line only on a linear axis
  EXPECT_TRUE(rig.frm.Label15.Visible);
  EXPECT_EQ(rig.frm.YScale, 0);
  EXPECT_EQ(rig.frm.Label5.Caption, "dB");
  EXPECT_EQ(rig.frm.Text1[5].Text, " 20");  // rewritten by the dB option as NumberText
  EXPECT_EQ(rig.m.SweepSettings[20], " 0");
  EXPECT_EQ(rig.m.SweepSettings[19], " 0");
  EXPECT_EQ(rig.frm.TopDb, 20);
}

TEST(FrmFreqTest, SweepComputesAndDrawsAndLabelsNearTheRightEdge) {
  WindowRig rig;
  rig.frm.Show();
  EXPECT_TRUE(rig.frm.Visible);
  EXPECT_EQ(rig.m.AnalysisMode, 2);
  // The input columns of the table follow the state columns, so with one state the first source is
  // in column 2.
  EXPECT_EQ(rig.frm.InputColumn, 2);
  EXPECT_EQ(rig.frm.SweptPoints.size(), 221u);
  EXPECT_FALSE(rig.frm.Marker.Visible);  // the first sweep labelled the curves at x 7350
  bool labelled = false;
  for (const auto* op : rig.plot.OpsOf(Op::Print))
    labelled = labelled || (op->Text == "V 1" && op->X1 > 7350 - 120 && op->X1 < 7400 - 120);
  EXPECT_TRUE(labelled);
  EXPECT_FALSE(rig.frm.FrmVar.Visible);
}

// An integrator has no finite gain at 0 Hz, and its zero matrix cannot be inverted. The error
// found while the window opens must also unload it, not merely hide it.
TEST(FrmFreqTest, AnalysisErrorClosesTheWindow) {
  test::StateSpace ss;
  ss.n = 1;
  ss.A = {{0}};  // singular
  ss.B = {{1}};
  ss.C = {{1}};
  ss.D = {{0}};
  WindowRig rig(ss, 1);
  rig.frm.Show();
  EXPECT_EQ(rig.m.StatusCode, kStatusDcFloating);
  EXPECT_FALSE(rig.frm.Visible);
  EXPECT_FALSE(rig.frm.Loaded);
  // A status code already set: no computation, the window closes at once.
  WindowRig again;
  SetStatus(again.m, kStatusNoValue);
  again.frm.Show();
  EXPECT_FALSE(again.frm.Visible);
  // Column 0 shows that the search for the coefficients never began.
  EXPECT_EQ(again.frm.InputColumn, 0);
}

// Changing the scale converts the number in the field, so the order of the clicks matters: each
// conversion starts from the scale chosen before it. The result is also saved in the settings at
// once.
TEST(FrmFreqTest, TopLineFollowsTheYScale) {
  WindowRig rig;
  rig.m.SweepSettings[15] = "20";
  rig.frm.Load();
  rig.frm.OptYscaleClick(1);  // dB 20 -> lin 10x
  EXPECT_EQ(rig.frm.Label5.Caption, "x");
  EXPECT_EQ(rig.frm.Text1[5].Text, "10.");
  EXPECT_FALSE(rig.frm.Text1[6].Visible);
  EXPECT_FALSE(rig.frm.Label8.Visible);
  EXPECT_EQ(rig.m.SweepSettings[15], "10.");
  EXPECT_EQ(rig.m.SweepSettings[20], " 1");
  rig.frm.Text1[5].Text = "2.5";
  rig.frm.OptYscaleClick(2);  // lin -> polar keeps the text
  EXPECT_EQ(rig.frm.Text1[5].Text, "2.5");
  EXPECT_EQ(rig.frm.YScale, 2);
  rig.frm.OptYscaleClick(0);  // polar 2.5x -> dB: nearest of 20 log10 2.5 = 8
  EXPECT_EQ(rig.frm.Label5.Caption, "dB");
  EXPECT_EQ(rig.frm.Text1[5].Text, " 8");
  EXPECT_TRUE(rig.frm.Text1[6].Visible);
  rig.m.SweepSettings[15] = "6";
  rig.frm.Text1[5].Text = "6";
  rig.frm.OptYscaleClick(1);  // 6 dB is 1.9x
  EXPECT_EQ(rig.frm.Text1[5].Text, "1.9");
  rig.frm.OptYscaleClick(0);
  rig.frm.Text1[5].Text = "-6";
  rig.frm.OptYscaleClick(1);
  EXPECT_EQ(rig.frm.Text1[5].Text, ".5");
}

// The dB field saves only its own value before it redraws. The 2k typed into another field
// therefore stays pending, and the range changes only when the sweep button saves the fields.
TEST(FrmFreqTest, DbPerDivisionRedrawsAtOnceOtherFieldsWaitForSweep) {
  WindowRig rig;
  rig.frm.Show();
  int clears = rig.plot.Count(Op::Cls);
  rig.frm.Text1[1].Text = "2k";
  rig.frm.Text1Change(1);
  EXPECT_EQ(rig.plot.Count(Op::Cls), clears);
  EXPECT_EQ(rig.m.SweepSettings[11], "1k");
  rig.frm.Text1[6].Text = "10";
  rig.frm.Text1Change(6);
  EXPECT_EQ(rig.plot.Count(Op::Cls), clears + 1);
  EXPECT_EQ(rig.m.SweepSettings[16], "10");
  EXPECT_EQ(rig.m.SweepSettings[11], "1k");  // still the old range
  EXPECT_NEAR(rig.frm.SweptPoints.back().FreqHz, 1000, 0.1);
  rig.frm.CmdSweepClick();
  EXPECT_EQ(rig.m.SweepSettings[11], "2k");
  EXPECT_NEAR(rig.frm.SweptPoints.back().FreqHz, 2000, 0.2);
}

// The sweep lets the host handle events, so a click can arrive while it is running. If that click
// started a second sweep, the plot would be cleared twice and the points of both would mix.
TEST(FrmFreqTest, SweepButtonIsIgnoredWhileASweepRuns) {
  WindowRig rig;
  rig.frm.Show();
  int clears = rig.plot.Count(Op::Cls);
  int nested = 0;
  rig.host.OnDoEvents = [&](int) {
    // The click comes at the fourth event service, well after the first points have been stored.
    if (nested++ == 3) rig.frm.CmdSweepClick();  // a click in the middle of the sweep
  };
  rig.frm.CmdSweepClick();
  EXPECT_EQ(rig.plot.Count(Op::Cls), clears + 1);
  EXPECT_EQ(rig.frm.SweptPoints.size(), 221u);
  EXPECT_TRUE(rig.frm.CmdSweepEnabled);
}

// The choice is saved and the field for the line distance is shown or hidden, but the picture
// stays as it is until the next sweep.
TEST(FrmFreqTest, FrequencyScaleOptionDoesNotSweep) {
  WindowRig rig;
  rig.frm.Show();
  int clears = rig.plot.Count(Op::Cls);
  rig.frm.OptSweepClick(0);
  EXPECT_EQ(rig.plot.Count(Op::Cls), clears);
  EXPECT_EQ(rig.m.SweepSettings[19], " 0");
  EXPECT_TRUE(rig.frm.Text1[3].Visible);
  rig.frm.OptSweepClick(1);
  EXPECT_FALSE(rig.frm.Text1[3].Visible);
}

TEST(FrmFreqTest, ClickInTheBottomStripPlacesTheMarkerAndSweeps) {
  WindowRig rig;
  rig.frm.Show();
  int clears = rig.plot.Count(Op::Cls);
  rig.plot.ClearOps();
  rig.frm.PlotMouseDown(1, 3000, 4700);
  // The record was emptied just before the click, so this counts only the clear of the new sweep.
  EXPECT_EQ(rig.plot.Count(Op::Cls), 1);
  (void)clears;
  EXPECT_EQ(rig.frm.Marker.X, 3000);
  EXPECT_FALSE(rig.frm.Marker.Visible);  // labelled and hidden again
  int labels = 0;
  for (const auto* op : rig.plot.OpsOf(Op::Print))
    if (op->Text == "V 1") {
      ++labels;
      EXPECT_GT(op->X1, 3000 - 120);
      // The points are about 33 units apart, so a label within 40 units belongs to the first point
      // reached after the marker.
      EXPECT_LT(op->X1, 3000 - 120 + 40);
    }
  EXPECT_EQ(labels, 2);
}

// A click above the strip sets the text position 30 units left of and 135 above the pointer. Typed
// characters are printed from there.
TEST(FrmFreqTest, TextOnThePlot) {
  WindowRig rig;
  rig.frm.Show();
  rig.frm.PlotMouseDown(1, 1000, 1000);
  EXPECT_EQ(rig.plot.CurrentX, 970);
  EXPECT_EQ(rig.plot.CurrentY, 865);
  rig.plot.ClearOps();
  rig.frm.PlotKeyPress('A');
  rig.frm.PlotKeyPress(char(FrmFreq::kKeyBack));  // not printed
  ASSERT_EQ(rig.plot.Count(Op::Print), 1);
  EXPECT_EQ(rig.plot.Ops[0].Text, "A");
  double cx = rig.plot.CurrentX, cy = rig.plot.CurrentY;
  // Delete covers a strip 105 units wide left of the position with white and moves the position
  // back by the same width, so the next character lands in the cleared place.
  rig.frm.PlotKeyDown(FrmFreq::kKeyDelete);
  auto boxes = rig.plot.OpsOf(Op::FilledBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->X1, cx);
  EXPECT_EQ(boxes[0]->Y1, cy + 30);
  EXPECT_EQ(boxes[0]->X2, cx - 105);
  EXPECT_EQ(boxes[0]->Y2, cy + 210);
  EXPECT_EQ(boxes[0]->Colour, kWhite);
  EXPECT_EQ(rig.plot.CurrentX, cx - 105);
  EXPECT_EQ(rig.plot.CurrentY, cy);
  rig.frm.PlotKeyDown(65);  // other keys draw nothing
  EXPECT_EQ(rig.plot.OpsOf(Op::FilledBox).size(), 1u);
}

// While the single-frequency frame is open, the mouse chooses a frequency instead of a text
// position. Two thirds of the way along three decades is 1 Hz * 10^2 = 100 Hz, and the left edge
// is 1 Hz.
TEST(FrmFreqTest, SingleFrequencyFrameAndDragging) {
  WindowRig rig;
  rig.frm.Show();
  rig.frm.MnuSingleFreqClick();
  EXPECT_TRUE(rig.frm.FrameSingF.Visible);
  EXPECT_TRUE(rig.frm.SingleFreqOpen);
  ASSERT_EQ(rig.sf.PrintedLines().size(), 2u);
  EXPECT_EQ(rig.sf.PrintedLines()[1], " 1   -16.07 dB    157.2 mV /V-80.96 ");
  // Dragging over the plot picks the frequency under the pointer (log axis 1 Hz .. 1 kHz).
  rig.frm.PlotMouseMove(1, 150 + 7350.0 * 2 / 3, 1000);
  EXPECT_EQ(rig.frm.SingFreq.Text, " 100 ");
  rig.frm.PlotMouseMove(0, 150, 1000);  // no button held: nothing
  EXPECT_EQ(rig.frm.SingFreq.Text, " 100 ");
  rig.frm.PlotMouseDown(1, 150, 1000);
  EXPECT_EQ(rig.frm.SingFreq.Text, " 1 ");
  rig.frm.CmdCloseSingFClick();
  EXPECT_FALSE(rig.frm.FrameSingF.Visible);
  EXPECT_FALSE(rig.frm.SingleFreqOpen);
  rig.frm.PlotMouseDown(1, 500, 600);  // now it moves the text position
  EXPECT_EQ(rig.plot.CurrentX, 470);
  // The old frequency remains, which proves that the click after closing went to the text position
  // alone.
  EXPECT_EQ(rig.frm.SingFreq.Text, " 1 ");
}

// On a linear axis from 0 to 1 kHz the middle is 500 Hz, where the logarithmic axis would give a
// different value.
TEST(FrmFreqTest, LinearAxisDragging) {
  WindowRig rig;
  rig.m.SweepSettings[19] = "0";
  rig.m.SweepSettings[10] = "0";
  rig.frm.Show();
  rig.frm.MnuSingleFreqClick();
  rig.frm.PlotMouseMove(1, 150 + 7350.0 / 2, 1000);
  EXPECT_EQ(rig.frm.SingFreq.Text, " 500 ");
}

// Both menu commands must leave their frames closed and the mouse in text mode.
TEST(FrmFreqTest, TablesAreNotOfferedInPolarMode) {
  WindowRig rig;
  rig.frm.Show();
  rig.frm.OptYscaleClick(2);
  rig.frm.MnuSingleFreqClick();
  rig.frm.MnuSomeFreqClick();
  EXPECT_FALSE(rig.frm.FrameSingF.Visible);
  EXPECT_FALSE(rig.frm.SomeFFrame.Visible);
  EXPECT_FALSE(rig.frm.SingleFreqOpen);
}

TEST(FrmFreqTest, SomeFrequenciesAndTheClipboard) {
  WindowRig rig;
  rig.frm.Show();
  rig.frm.SomeFreq.Text = "1k,2k";
  rig.frm.MnuSomeFreqClick();
  EXPECT_TRUE(rig.frm.SomeFFrame.Visible);
  EXPECT_EQ(rig.frm.SomeFreqText,
            "Frequency     \tProbe  ( 1)   deg\r\n1kHz  \t 157.2 mV /V   -80.96\r\n2kHz  \t 79.33 "
            "mV /V   -85.46");
  // Copying adds two line breaks, which are not kept in the stored text.
  rig.frm.LblSomeFreqClick();
  EXPECT_EQ(rig.host.Clipboard, rig.frm.SomeFreqText + "\r\n\r\n");
  rig.frm.CloseSomeFClick();
  EXPECT_FALSE(rig.frm.SomeFFrame.Visible);
}

// Follows the remaining menu commands in one window, so each step starts from the state left by
// the one before. The range caption shows the time scale of the model, 1e6.
TEST(FrmFreqTest, CoefficientsCopyPrintAndBack) {
  WindowRig rig;
  rig.frm.Show();
  rig.frm.MnuCoefficientsClick();
  EXPECT_TRUE(rig.frm.TsFrame.Visible);
  EXPECT_EQ(rig.frm.lBlRange.Caption, "1000000");
  EXPECT_EQ(rig.ts.PrintedLines().size(), 3u);
  rig.frm.CmdTsCloseClick();
  EXPECT_FALSE(rig.frm.TsFrame.Visible);

  rig.frm.MnuCopyPlotClick();
  EXPECT_TRUE(rig.host.ClipboardHasBitmap);
  EXPECT_EQ(rig.host.ClipboardPicture.Width, rig.plot.Snapshot().Width);

  int printed = 0;
  rig.frm.PrintReport = [&] { ++printed; };
  rig.frm.MnuPrintClick();
  EXPECT_EQ(printed, 1);

  rig.frm.MnuSingleFreqClick();
  // Going back to the circuit closes the open table as well, so the mouse is not left in frequency
  // mode when the window is shown again.
  rig.frm.CmdCircuitClick();
  EXPECT_FALSE(rig.frm.Visible);
  EXPECT_FALSE(rig.frm.FrameSingF.Visible);
  EXPECT_FALSE(rig.frm.SingleFreqOpen);
  EXPECT_TRUE(rig.frm.Loaded);  // hidden, not closed
}

TEST(FrmFreqTest, ActivationShowsAtMostSixProbes) {
  WindowRig rig(test::RandomStable(2, 1, 8, 4), 1);
  rig.frm.Show();
  EXPECT_EQ(rig.m.ProbeCount, 6);
}

// Checking the box draws nothing yet. Unchecking it sweeps at once and clears the curves collected
// so far.
TEST(FrmFreqTest, UncheckingAddRedrawsFromACleanPicture) {
  WindowRig rig;
  rig.frm.Show();
  rig.frm.ChkAddClick(true);
  int clears = rig.plot.Count(Op::Cls);
  EXPECT_EQ(clears, 1 + 1);  // the load's Y-scale option and the activation
  rig.frm.ChkAddClick(false);
  EXPECT_EQ(rig.plot.Count(Op::Cls), clears + 1);
}

// With a variable element chosen, its value is shown with a prefix, so 4700 becomes 4.7 k.
TEST(FrmFreqTest, VariableElementShowsTheVarFrame) {
  WindowRig rig;
  rig.m.VariableElement = 3;
  rig.m.VarElementValue = 4700;
  rig.frm.Show();
  EXPECT_TRUE(rig.frm.FrmVar.Visible);
  EXPECT_EQ(rig.frm.LblVar.Caption, " 4.7 k");
}

// Rounds to four decimals, then drops the trailing zeros and a leading zero but keeps the point,
// so 10 gives "10." and -0.25 gives "-.25".
TEST(FormatUpToFourDecimalsTest, Cases) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {{10, "10."}, {1.9000000000000001, "1.9"}, {0.5, ".5"},
               {1, "1."},   {0.12345, ".1235"},          {-0.25, "-.25"}};
  for (const auto& c : cases) EXPECT_EQ(FormatUpToFourDecimals(c.x), c.text) << c.x;
}

}  // namespace
}  // namespace cirvo
