#include "report/print_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "files/circuit_file.h"
#include "freq/frm_freq.h"
#include "model/notation.h"
#include "model/status.h"
#include "scope/frm_scoop.h"
#include "sources/gen_catalogue.h"
#include "support/circuit_builder.h"

namespace cirvo::test {
namespace {

using Op = RecordingSurface::OpKind;
using Script = FakeHost::PrintScript;

// The full path matters beyond loading, because the report header prints it and the time sweep
// test compares that line as a whole.
const std::string kExample = std::string(CIRVO_SOURCE_DIR) + "/data/examples/rc_lowpass.ckt";

class PrintReportTest : public EditorTest {
 protected:
  PrintReportTest()
      : scopePlot(7395, 5055),
        freqPlot(7695, 4830),
        sfData(3000, 1000),
        sffResult(4200, 1500),
        tsData(6000, 2000),
        scope(m, host, scopePlot),
        freq(m, host, freqPlot, sfData, sffResult, tsData) {}

  // The RC low-pass example: a SINE1 source, 1k, 10u with probe 1, ground.
  void LoadExample() {
    // The path goes in before LoadCircuit, and the info text after it, so the tests know the
    // report's last line whatever the load put there. A failed ASSERT leaves just this helper; the
    // calling test goes on.
    m.CircuitPath = kExample;
    LoadCircuit(m);
    ASSERT_EQ(m.StatusCode, 0) << m.StatusDetail;
    m.CircuitInfo = "RC low-pass for the report";
  }

  void Print() { PrintCircuit(*w, ReportWindows{&scope, &freq}); }

  // The printed lines from the report's header on (the circuit's own texts come before it).
  std::vector<std::string> ReportLines() const {
    // Takes the recorded lines from the first one containing the header phrase to the end, then
    // trims whatever stands before the phrase on that line.
    std::vector<std::string> lines = host.Printer.PrintedLines();
    auto header = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("CIRVO analysis of file  ") != std::string::npos;
    });
    // ASSERT macros need a function returning void, so a missing header is recorded here and an
    // empty list is returned; the caller's comparison then fails without reading past the end.
    EXPECT_NE(header, lines.end());
    if (header == lines.end()) return {};
    // The circuit's texts are placed by position and may share the recorded line.
    std::vector<std::string> report(header, lines.end());
    report[0].erase(0, report[0].find("CIRVO analysis of file  "));
    return report;
  }

  // The generator lines as PrintGenerators gives them on a page of the same kind.
  std::vector<std::string> GeneratorLines() {
    // Rendering on a separate page gives the expected generator text without touching the
    // printer's recording. The report test thus checks where these lines stand, not how they are
    // worded.
    RecordingSurface page(11520, 15840);
    PrintGenerators(m, page);
    return page.PrintedLines();
  }

  // The first Print call whose text starts with start.
  const RecordingSurface::Op* PrintOp(const std::string& start) const {
    // Gives nullptr when nothing matches, which some tests use to show that a line was not
    // printed. The pointer refers to the printer's own record, so read it before that record is
    // cleared.
    for (const auto* op : host.Printer.OpsOf(Op::Print))
      if (op->Text.rfind(start, 0) == 0) return op;
    return nullptr;
  }

  // The bottom of the header's last line (the date) on the page.
  double HeaderBottom() const {
    const auto* date = PrintOp("Printed at ");
    EXPECT_NE(date, nullptr);
    return date == nullptr ? 0 : date->Y1 + host.Printer.TextHeight("0");
  }

  // Printing can point the editor at another surface and switch on direct drawing. Both must be
  // back afterwards, or later editor drawing would miss the screen.
  void ExpectRestored() {
    EXPECT_EQ(w->CircuitSurface, &circuit);
    EXPECT_FALSE(w->DirectPrint);
  }

  // The surfaces are declared before the windows because members are constructed in declaration
  // order and the windows receive these surfaces in their constructors.
  RecordingSurface scopePlot, freqPlot, sfData, sffResult, tsData;
  FrmScoop scope;
  FrmFreq freq;
};

TEST_F(PrintReportTest, TimeSweepReportInOrder) {
  LoadExample();
  m.AnalysisMode = 1;
  m.ProbeCount = 1;
  m.OutputProbe[1] = 1;
  // No sweep has run, so the time step and the reading are planted here. 2.5e-6 must come out as
  // "2.5 us", and the caption is appended to the probe line unchanged.
  scope.S.TimeStep = 2.5e-6;
  scope.LblDMM[1].Caption = " 213.5 mV rms";
  const std::vector<std::string> gens = GeneratorLines();
  ASSERT_EQ(gens.size(), 1u);
  EXPECT_NE(gens[0].find("Sine source 50Hz"), std::string::npos) << gens[0];

  Print();
  EXPECT_EQ(m.StatusCode, 0);
  EXPECT_EQ(host.DocumentsPrinted, 1);
  std::vector<std::string> expected = {"CIRVO analysis of file  " + kExample, "",
                                       "Printed at 21-12-2026", "*****   INPUTS   *****"};
  expected.insert(expected.end(), gens.begin(), gens.end());
  const std::vector<std::string> rest = {
      "", "*****  OUTPUTS *****",
      "Timebase is " + m.SweepSettings[7] + "s/div ; resolution " + m.SweepSettings[8] +
          " x ,  Calculation timestep =  2.5 us",
      "Probe  1  sensitivity/div and offset :  " + m.SweepSettings[1] + "      213.5 mV rms",
      "RC low-pass for the report"};
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(ReportLines(), expected);

  // Font, places and the scope picture: 9000 x 6000 twips below the probe lines.
  const auto fonts = host.Printer.OpsOf(Op::SetFont);
  ASSERT_FALSE(fonts.empty());
  EXPECT_EQ(fonts[0]->Text, "TimesNewRoman");
  EXPECT_EQ(fonts[0]->Points, 8);
  const auto* header = PrintOp("CIRVO analysis");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->Y1, 450);
  // Horizontal places are text columns of 105 twips: column 10 lies at 1050, column 100 at 10500.
  EXPECT_EQ(header->X1, 10 * 105);
  EXPECT_EQ(PrintOp("Printed at")->X1, 100 * 105);
  const auto* probe = PrintOp("Probe  1");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->X1, 11 * 105);
  EXPECT_EQ(probe->Colour, m.TraceColour[1]);
  const auto pictures = host.Printer.OpsOf(Op::PaintPicture);
  ASSERT_FALSE(pictures.empty());
  const auto* plot = pictures.back();
  EXPECT_EQ(plot->X1, 900);
  // The picture hangs 645 twips below the top of the last probe line, so it moves down when more
  // probes are listed.
  EXPECT_EQ(plot->Y1, probe->Y1 + 195 + 450);
  // Picture sizes are recorded in pixels of 15 twips, so 9000 x 6000 twips become 600 x 400.
  EXPECT_EQ(plot->PictureWidth, 9000 / 15);
  EXPECT_EQ(plot->PictureHeight, 6000 / 15);
  EXPECT_EQ(PrintOp("RC low-pass")->Y1, 14000);
  ExpectRestored();
}

TEST_F(PrintReportTest, ProbesInTheirColoursAndOnlyScopeChannels) {
  LoadExample();
  m.AnalysisMode = 1;
  m.ProbeCount = 4;
  // Entry 0 is not used. Of the four probes, 7 and 9 lie beyond the six scope channels and are
  // left out, while 3 and 2 keep this order instead of being sorted. The probe number also picks
  // the setting slot, the reading and the colour.
  m.OutputProbe = {0, 3, 7, 2, 9};
  m.SweepSettings[2] = "2V,1";
  m.SweepSettings[3] = "5m,-2";
  scope.LblDMM[2].Caption = "two";
  scope.LblDMM[3].Caption = "three";
  Print();
  std::vector<std::string> probes;
  for (const std::string& l : ReportLines())
    if (l.rfind("Probe", 0) == 0) probes.push_back(l);
  EXPECT_EQ(probes,
            (std::vector<std::string>{"Probe  3  sensitivity/div and offset :  5m,-2     three",
                                      "Probe  2  sensitivity/div and offset :  2V,1     two"}));
  EXPECT_EQ(PrintOp("Probe  3")->Colour, m.TraceColour[3]);
  EXPECT_EQ(PrintOp("Probe  2")->Colour, m.TraceColour[2]);
  // Guards the colour checks: if both channels had the same colour, a report that never switched
  // colours could pass.
  EXPECT_NE(m.TraceColour[3], m.TraceColour[1]);
  // The colour goes back to probe 1's for the rest of the page.
  EXPECT_EQ(PrintOp("RC low-pass")->Colour, m.TraceColour[1]);
}

TEST_F(PrintReportTest, WithoutSweepTheOutputsAreOnlyTheirHeading) {
  LoadExample();
  m.AnalysisMode = 0;
  m.ProbeCount = 1;
  // A probe is set up on purpose, to show that the analysis mode 0, not a lack of probes, keeps
  // the probe lines out.
  m.OutputProbe[1] = 1;
  Print();
  const std::vector<std::string> lines = ReportLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 2], "*****  OUTPUTS *****");
  EXPECT_EQ(lines.back(), "RC low-pass for the report");
  // Only the circuit's symbols are pictures on the page.
  for (const auto* op : host.Printer.OpsOf(Op::PaintPicture)) EXPECT_EQ(op->PictureWidth, 41);
}

TEST_F(PrintReportTest, TimerLinesOnlyWithATimerSwitch) {
  LoadExample();
  for (bool timer : {false, true}) {
    m.HasTimerSwitch = timer;
    // Slot 21 is the cycle and slots 22 to 24 are the events of timers 1 to 3. An empty slot still
    // prints its label, with nothing after the colon.
    m.SweepSettings[21] = "0";
    m.SweepSettings[22] = "12, -18 us";
    m.SweepSettings[23] = "";
    m.SweepSettings[24] = "";
    Print();
    std::vector<std::string> timers;
    for (const std::string& l : ReportLines())
      if (l.find("Timer") != std::string::npos) timers.push_back(l);
    if (!timer) {
      EXPECT_TRUE(timers.empty());
      continue;
    }
    EXPECT_EQ(timers,
              (std::vector<std::string>{
                  "Timer cycle = 0", " - Timer 1 events (switch control): 12, -18 us",
                  " - Timer 2 events (switch control): ", " - Timer 3 events (switch control): "}));
    EXPECT_EQ(PrintOp("Timer cycle")->X1, 13 * 105);
  }
}

TEST_F(PrintReportTest, ActiveGeneratorOfAFrequencySweep) {
  LoadExample();
  m.AnalysisMode = 2;
  m.SweepSettings[14] = "SINE1";
  for (int inputs : {1, 2}) {
    // The example has a single source, so the count is raised by hand. The active generator is
    // named just when there is more than one input to tell apart.
    m.InputCount = static_cast<int16_t>(inputs);
    Print();
    const auto* line = PrintOp(">>   ");
    if (inputs == 1) {
      EXPECT_EQ(line, nullptr);
    } else {
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->Text, ">>   SINE1 was the active generator for this sweep");
    }
  }
}

// One Y axis mode with its expected line and plot height in twips. An empty axisLine means that
// the report has no such line.
struct FreqCase {
  const char* yMode;  // slot 20
  const char* sweep;  // slot 19
  const char* axisLine;
  double plotHeight;
};

class PrintFrequencyTest : public PrintReportTest,
                           public ::testing::WithParamInterface<FreqCase> {};

TEST_P(PrintFrequencyTest, AxisLinePlotAndDataPicture) {
  const FreqCase& c = GetParam();
  LoadExample();
  m.AnalysisMode = 2;
  m.SweepSettings[10] = "10";
  m.SweepSettings[11] = "10k";
  m.SweepSettings[12] = "200";
  m.SweepSettings[15] = "20";
  m.SweepSettings[16] = "10";
  m.SweepSettings[19] = c.sweep;
  m.SweepSettings[20] = c.yMode;
  Print();
  const std::vector<std::string> lines = ReportLines();
  auto out = std::find(lines.begin(), lines.end(), "*****  OUTPUTS *****");
  ASSERT_NE(out, lines.end());
  std::vector<std::string> expected = {std::string(c.sweep[0] == '0' ? "Linear" : "Logarithmic") +
                                       " frequency sweep from 10Hz  to 10kHz  in 200 intervals"};
  if (*c.axisLine) expected.push_back(c.axisLine);
  expected.push_back("RC low-pass for the report");
  EXPECT_EQ(std::vector<std::string>(out + 1, lines.end()), expected);

  // The entry before the info text is the axis line, or the sweep line in the mode without one.
  // Both pictures are placed from it.
  const auto* last = PrintOp(expected[expected.size() - 2]);
  ASSERT_NE(last, nullptr);
  const double bottom = last->Y1 + 195 + 400;
  const auto pictures = host.Printer.OpsOf(Op::PaintPicture);
  ASSERT_GE(pictures.size(), 2u);
  const auto* plot = pictures[pictures.size() - 2];
  const auto* data = pictures.back();
  EXPECT_EQ(plot->X1, 795);
  EXPECT_EQ(plot->Y1, bottom);
  // 9162 / 15 is 610.8, so the width is rounded to 611; likewise the polar height 5724 / 15 =
  // 381.6 becomes 382.
  EXPECT_EQ(plot->PictureWidth, int(std::lround(9162 / 15.0)));
  EXPECT_EQ(plot->PictureHeight, int(std::lround(c.plotHeight / 15)));
  EXPECT_EQ(data->X1, 930);
  // The data picture starts 420 twips below the plot, so the taller polar plot pushes it down:
  // 5190 below bottom for a height of 4770, 6144 for 5724.
  EXPECT_EQ(data->Y1, bottom + 420 + c.plotHeight);
  EXPECT_EQ(data->PictureWidth, 4200 / 15);  // the data picture at its own size
  EXPECT_EQ(data->PictureHeight, 1500 / 15);
}

INSTANTIATE_TEST_SUITE_P(
    Axes, PrintFrequencyTest,
    ::testing::Values(
        FreqCase{"0", "1", "Common log Y axis with 10 dB/div , topline is 20dB", 4770},
        FreqCase{"1", "0", "Common linear Y axis from 0 to topline (100%) = 20", 4770},
        FreqCase{"2", "1", "Polar plot with linear radius, outer radius is 20", 5724},
        FreqCase{"3", "0", "", 4770}));

TEST_F(PrintReportTest, InputsStartBelowTheLowestElement) {
  CircuitBuilder b(m);
  b.R(99, "1k");  // cell corner y = 3300
  b.R(18, "2k");
  Print();
  // The top element's cell corner (y 300) goes below the header; the rest keeps its place to it.
  const double shift = w->CircuitBottom - 3300;
  EXPECT_GE(300 + shift, HeaderBottom());
  EXPECT_LE(300 + shift, HeaderBottom() + 300) << "no more paper than the header needs";
  const auto* inputs = PrintOp("*****   INPUTS");
  ASSERT_NE(inputs, nullptr);
  EXPECT_EQ(inputs->Y1, w->CircuitBottom + 700);
  EXPECT_EQ(inputs->X1, 11 * 105);
}

TEST_F(PrintReportTest, DrawsTheCircuitDirectly600TwipsFurtherRight) {
  LoadExample();
  w->RefreshCircuit();
  std::vector<std::pair<double, double>> onScreen;
  for (const auto* op : circuit.OpsOf(Op::PaintPicture)) onScreen.emplace_back(op->X1, op->Y1);
  ASSERT_EQ(onScreen.size(), 5u);
  Print();
  // 600 twips further right and, all by the same amount, below the header.
  std::vector<std::pair<double, double>> onPage;
  for (const auto* op : host.Printer.OpsOf(Op::PaintPicture))
    if (op->PictureWidth == 41) onPage.emplace_back(op->X1 - 600, op->Y1);
  ASSERT_EQ(onPage.size(), onScreen.size());
  const double shift = onPage[0].second - onScreen[0].second;
  for (auto& [x, y] : onPage) y -= shift;
  EXPECT_EQ(onPage, onScreen);
  double top = 1e9;
  for (const auto* op : host.Printer.OpsOf(Op::PaintPicture))
    if (op->PictureWidth == 41) top = std::min(top, op->Y1);
  EXPECT_GE(top, HeaderBottom()) << "the drawing overlaps the header";
  // The element texts are printed, the number box is an outline (paper cannot invert).
  EXPECT_NE(host.Printer.PrintedText().find("10u"), std::string::npos);
  EXPECT_EQ(host.Printer.Count(Op::FilledBox), 0);
  // The lowest cell corner is the ground's, 1200, moved down with the drawing.
  EXPECT_EQ(PrintOp("*****   INPUTS")->Y1, 1200 + shift + 700);
  ExpectRestored();
}

// The drawing runs on the editor's selected row; the selection is the user's again afterwards,
// so Cut cannot take an element of a subcircuit that is not shown.
TEST_F(PrintReportTest, SelectionStaysWhatItWas) {
  LoadExample();
  CircuitBuilder(m, 1).R(CircuitBuilder::H(2, 2), "sub");
  // The row after PartEnd[1] is the first one of the subcircuit, so this confirms where "sub" sits
  // before anything is printed.
  ASSERT_EQ(m.ElementText[m.PartEnd[1] + 1], "sub");
  for (int bitmap : {0, 1}) {
    // Preference 4 chooses between drawing the circuit directly (0) and pasting it as a bitmap
    // (1); both ways must give the selection back.
    m.Prefs[4] = static_cast<int16_t>(bitmap);
    m.SelectedRow = 3;
    Print();
    EXPECT_EQ(m.SelectedRow, 3);
    EXPECT_EQ(host.DocumentsPrinted, bitmap + 1);
  }
  const int rows = m.PartEnd[2];
  w->EditCut();
  // One row is gone in total. "sub" is still found just after PartEnd[1], so the cut came out of
  // the main circuit and that boundary moved up with it.
  EXPECT_EQ(m.PartEnd[2], rows - 1);
  EXPECT_EQ(m.ElementText[m.PartEnd[1] + 1], "sub") << "the subcircuit keeps its element";
}

TEST_F(PrintReportTest, BitmapCircuitLeavesTheScreenAsItWas) {
  LoadExample();
  m.Prefs[4] = 1;
  w->RefreshCircuit();
  const Bitmap screen = circuit.Snapshot();
  ASSERT_GT(circuit.InkPixels(), 0);
  Print();
  const auto pictures = host.Printer.OpsOf(Op::PaintPicture);
  ASSERT_FALSE(pictures.empty());
  EXPECT_EQ(pictures[0]->X1, 900);
  // The canvas's top element (cell corner 300) lands below the header.
  const double shift = pictures[0]->Y1 - 300;
  EXPECT_GE(300 + 300 + shift, HeaderBottom());
  EXPECT_EQ(pictures[0]->PictureWidth, 8280 / 15);
  EXPECT_EQ(pictures[0]->PictureHeight, 3900 / 15);
  // No symbol was drawn on the page itself.
  for (const auto* op : pictures) EXPECT_NE(op->PictureWidth, 41);
  EXPECT_TRUE(circuit.Snapshot().Pixels == screen.Pixels);
  EXPECT_FALSE(w->PersistentBitmap);
  // The lowest element (the ground, cell corner 1200 on the canvas) is 300 twips lower on the
  // page, and the inputs start 700 below that.
  EXPECT_EQ(w->CircuitBottom, 1200 + 300 + shift);
  EXPECT_EQ(PrintOp("*****   INPUTS")->Y1, 1200 + 300 + shift + 700);
  ExpectRestored();
}

TEST_F(PrintReportTest, PrinterSetUpDialogWhenThePreferenceIsSet) {
  LoadExample();
  for (int pref : {0, 1}) {
    m.Prefs[5] = static_cast<int16_t>(pref);
    Print();
    EXPECT_EQ(host.LastShowSetup, pref != 0);
  }
}

// The host's answer when the job starts, whether ending it succeeds, then the status code and the
// number of finished documents expected.
struct FailureCase {
  Script begin;
  bool endOk;
  int code;
  int documents;
};

class PrintFailureTest : public PrintReportTest,
                         public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PrintFailureTest, CancelSaysNothingOtherFailuresGive33) {
  const FailureCase& c = GetParam();
  LoadExample();
  for (int bitmap : {0, 1}) {
    m.Prefs[4] = static_cast<int16_t>(bitmap);
    // Both circuit modes run in one test, so a code 33 left by the first round must not be taken
    // for the result of the second.
    ClearStatus(m);
    w->RefreshCircuit();
    const Bitmap screen = circuit.Snapshot();
    host.Printer.ClearOps();
    host.PrintAnswer = c.begin;
    host.EndPrintResult = c.endOk;
    // The host's counter runs on over both rounds, so the difference is compared.
    const int documents = host.DocumentsPrinted;
    Print();
    EXPECT_EQ(m.StatusCode, c.code);
    if (c.code == 33) {
      EXPECT_EQ(StatusText(m.StatusCode), "No printer or printer error");
    }
    EXPECT_EQ(host.DocumentsPrinted - documents, c.documents);
    // When the job never starts, nothing may be drawn and no end of document may be asked for.
    if (c.begin != Script::Print) {
      EXPECT_TRUE(host.Printer.Ops.empty()) << "nothing reaches the page";
      EXPECT_EQ(host.EndPrintCalls, 0);
    }
    EXPECT_TRUE(circuit.Snapshot().Pixels == screen.Pixels);
    ExpectRestored();
    // Later drawing on the screen is not shifted.
    circuit.ClearOps();
    w->ShowComponent(1);
    // FindXY gives the unshifted place. Had the page's 600 twip offset survived a failed job, the
    // symbol would be recorded at x + 600.
    float x, y;
    w->FindXY(m.Elements[1].Loc, m.Elements[1].Kind, x, y);
    ASSERT_EQ(circuit.Count(Op::PaintPicture), 1);
    EXPECT_EQ(circuit.OpsOf(Op::PaintPicture)[0]->X1, x);
    w->ShowComponent(1);
  }
}

// In order: a normal print, a cancel that stays silent, a failure at the start, and a failure at
// the end. The last one has drawn its page but still counts no document.
INSTANTIATE_TEST_SUITE_P(Scripts, PrintFailureTest,
                         ::testing::Values(FailureCase{Script::Print, true, 0, 1},
                                           FailureCase{Script::Cancel, true, 0, 0},
                                           FailureCase{Script::Fail, true, 33, 0},
                                           FailureCase{Script::Print, false, 33, 0}));

TEST_F(PrintReportTest, WithoutSweepWindowsTheTextsStillPrint) {
  LoadExample();
  m.AnalysisMode = 1;
  m.ProbeCount = 1;
  m.OutputProbe[1] = 1;
  // With no windows given, the probe line is still printed from the model, and the pictures left
  // on the page are the circuit's symbols, 41 wide.
  PrintCircuit(*w, ReportWindows{});
  EXPECT_EQ(m.StatusCode, 0);
  EXPECT_NE(PrintOp("Probe  1"), nullptr);
  for (const auto* op : host.Printer.OpsOf(Op::PaintPicture)) EXPECT_EQ(op->PictureWidth, 41);
}

}  // namespace
TEST_F(PrintReportTest, ALongDescriptionIsWrappedWithinThePageMargins) {
  LoadExample();
  std::string longLine;
  for (int i = 0; i < 60; ++i) longLine += (i > 0 ? " word" : "word") + std::to_string(i);
  m.CircuitInfo = "First line\r\n" + longLine + "\r\n\r\nLast";
  Print();
  ASSERT_EQ(m.StatusCode, 0);
  const RecordingSurface& page = host.Printer;
  const double left = 11 * 105, right = page.ScaleWidth() - left;
  std::vector<std::string> texts;
  double lastY = 0;
  for (const auto* op : page.OpsOf(Op::Print)) {
    if (op->Y1 < 14000 || op->Text.empty()) continue;
    EXPECT_EQ(op->X1, left) << op->Text;
    EXPECT_LE(op->X1 + page.TextWidth(op->Text), right) << op->Text;
    EXPECT_GT(op->Y1, lastY) << op->Text;  // each piece on a line of its own
    lastY = op->Y1;
    texts.push_back(op->Text);
  }
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts.front(), "First line");
  EXPECT_EQ(texts.back(), "Last");
  // Nothing is lost: the wrapped pieces hold every word in order.
  std::string joined;
  for (size_t i = 1; i + 1 < texts.size(); ++i) joined += (i > 1 ? " " : "") + texts[i];
  EXPECT_EQ(joined, longLine);
}

TEST_F(PrintReportTest, ACircuitBelowTheHeaderKeepsItsPlace) {
  CircuitBuilder b(m);
  b.R(99, "1k");  // cell corner y = 3300, well below the header
  Print();
  EXPECT_EQ(w->CircuitBottom, 3300);
}

// A scope that found its step matrices made (the same settings swept before) has not derived
// the step again; the report gives the step the settings make, never 0.
TEST_F(PrintReportTest, CalculationStepFromTheSettingsAfterACachedSweep) {
  LoadExample();
  ASSERT_TRUE(scope.Show());
  scope.TrigClick();
  m.ProbeCount = 1;
  m.OutputProbe[1] = 1;
  Print();
  const auto* line = PrintOp("Timebase is ");
  ASSERT_NE(line, nullptr);
  const double step = ParseValue(m.SweepSettings[7]) / (48.0 * LeadingNumber(m.SweepSettings[8]));
  EXPECT_NE(line->Text.find("Calculation timestep = " + FormatValue(step) + "s"), std::string::npos)
      << line->Text;
  EXPECT_EQ(line->Text.find("timestep =    0s"), std::string::npos) << line->Text;
}

// The wave track of a loaded circuit comes from the circuit's file: the report names that
// file, not the "Untitled.ckt" a new circuit starts with; a new unsaved circuit says so. The
// generator lines elsewhere keep their text.
TEST_F(PrintReportTest, AWaveTrackIsNamedByTheCircuitThatHoldsIt) {
  const std::string wave = std::string(CIRVO_SOURCE_DIR) + "/data/examples/gen_wave_file.ckt";
  NewCircuit(m);
  m.CircuitPath = wave;
  LoadCircuit(m);
  ASSERT_EQ(m.StatusCode, 0) << m.StatusDetail;
  ASSERT_NE(GeneratorLines().at(0).find("Untitled.ckt"), std::string::npos);
  Print();
  const std::string text = host.Printer.PrintedText();
  EXPECT_NE(text.find("Wave File = kept in " + wave + " ,  at "), std::string::npos) << text;
  EXPECT_EQ(text.find("Untitled.ckt"), std::string::npos) << text;

  m.CircuitPath = m.WaveFiles[1];  // saved nowhere yet
  Print();
  EXPECT_NE(host.Printer.PrintedText().find("Wave File = kept in this circuit (not saved yet)"),
            std::string::npos);

  m.WaveFiles[1] = "/tmp/drawn.wav";  // imported from a wave file: that file's name
  Print();
  EXPECT_NE(host.Printer.PrintedText().find("Wave File = /tmp/drawn.wav ,"), std::string::npos);
}

}  // namespace cirvo::test
