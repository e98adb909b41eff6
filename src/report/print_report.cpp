#include "report/print_report.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "editor/frm_main.h"
#include "freq/frm_freq.h"
#include "model/notation.h"
#include "model/status.h"
#include "platform/print_column.h"
#include "scope/frm_scoop.h"
#include "sources/gen_catalogue.h"
#include "timesim/discretisation.h"

namespace cirvo {
namespace {

constexpr int kPrinterCode = 33;  // "No printer or printer error"

void Line(Surface& pr, int column, const std::string& text) {
  PrintAtColumn(pr, column);
  pr.Print(text, true);
}

// A text of several lines, each line starting at the column and broken between words so that it
// ends as far from the right edge of the page as the column is from the left (a word longer
// than that is broken where it must).
void WrappedLines(Surface& pr, int column, const std::string& text) {
  const double left = PrintColumnX(pr, column);
  const double room = std::max(pr.TextWidth("0"), pr.ScaleWidth() - 2 * left);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string rest = text.substr(start, end - start);
    if (!rest.empty() && rest.back() == '\r') rest.pop_back();
    do {
      size_t cut = rest.size();
      while (cut > 1 && pr.TextWidth(rest.substr(0, cut)) > room) {
        const size_t blank = rest.rfind(' ', cut - 1);
        cut = blank != std::string::npos && blank > 0 ? blank : cut - 1;
      }
      Line(pr, column, rest.substr(0, cut));
      rest.erase(0, cut);
      while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    } while (!rest.empty());
    start = end + 1;
  }
}

// The main circuit's elements, drawn by the editor's own drawing on whatever CircuitSurface is.
// The loop runs on the editor's selected row; the selection is given back afterwards, because a
// row just past the main circuit would let Cut or the text box change an element of a
// subcircuit that is not even shown.
void DrawMainCircuit(FrmMain& main) {
  Model& m = main.m;
  const int16_t selected = m.SelectedRow;
  const int last = m.PartEnd[1];
  for (m.SelectedRow = 1; m.SelectedRow <= last; ++m.SelectedRow) main.ShowComponent(m.SelectedRow);
  m.SelectedRow = selected;
}

// Prefs(4): the circuit as a picture of the canvas, drawn on a cleared canvas and then taken
// away again. What the canvas showed before is put back, so the screen is as it was.
void PrintCircuitPicture(FrmMain& main, Surface& pr, float shift) {
  Surface& canvas = main.Circuit;
  const Bitmap screen = canvas.Snapshot();
  const DrawMode mode = canvas.Mode;
  const LineStyle style = canvas.Style;
  const double textX = canvas.CurrentX, textY = canvas.CurrentY;
  main.PersistentBitmap = true;
  canvas.Cls();
  DrawMainCircuit(main);
  const Bitmap picture = canvas.Snapshot();
  pr.PaintPictureStretched(picture, 900, 300 + shift, canvas.ScaleWidth(), canvas.ScaleHeight());
  // The picture lies 300 twips (and the header's room) lower on the page than the drawing on
  // the canvas: the inputs start below its lowest element as they do below a circuit drawn on
  // the page.
  main.CircuitBottom += 300 + shift;
  canvas.Cls();
  main.PersistentBitmap = false;
  canvas.PaintPicture(screen, 0, 0, RasterOp::Copy);
  canvas.Mode = mode;
  canvas.Style = style;
  canvas.CurrentX = textX;
  canvas.CurrentY = textY;
}

// The drawing left the page in an inverting mode with dotted lines; the texts are plain ink.
void PlainInk(Surface& pr, uint32_t colour) {
  pr.Mode = DrawMode::Copy;
  pr.Style = LineStyle::Solid;
  pr.ForeColour = colour;
}

constexpr double kHeaderTop = 450;
constexpr double kHeaderLines = 3;  // the file name, an empty line, the date
constexpr double kHeaderGap = 150;  // clear paper between the header and the drawing

// The top of the main circuit's drawing in page twips before any shift: the highest cell
// corner, with the picture's own 300 twips when the canvas is copied.
double DrawingTop(const Model& m, bool picture) {
  double top = 1e9;
  const int last = std::min<int>(m.PartEnd[1], kMaxRows);
  for (int r = 1; r <= last; ++r) {
    const int k = m.Elements[r].Kind;
    if (k == 0 || k == kContinuation) continue;
    const int loc = m.Elements[r].Loc;
    double y = 600.0 * (std::abs(loc) / 16);
    if (loc > 0) y -= 300;
    top = std::min(top, y);
  }
  return picture ? top + 300 : top;
}

// How far the drawing must go down so that it starts below the header: the header's three
// lines end where the drawing of a circuit in the top rows would begin.
float HeaderShift(const Model& m, const Surface& pr, bool picture) {
  const double headerBottom = kHeaderTop + kHeaderLines * pr.TextHeight("0") + kHeaderGap;
  const double top = DrawingTop(m, picture);
  if (top >= headerBottom) return 0;
  return static_cast<float>(std::ceil(headerBottom - top));
}

void PrintHeader(Model& m, Host& host, Surface& pr) {
  pr.CurrentY = kHeaderTop;
  pr.CurrentX = 0;
  Line(pr, 10, "CIRVO analysis of file  " + m.CircuitPath);
  pr.Print("", true);
  Line(pr, 100, "Printed at " + host.Date());
}

void PrintInputs(Model& m, Surface& pr, float circuitBottom) {
  pr.CurrentY = circuitBottom + 700;
  pr.CurrentX = 0;
  Line(pr, 11, "*****   INPUTS   *****");
  PrintGenerators(m, pr, true);
  if (m.AnalysisMode == 2 && m.InputCount > 1)
    Line(pr, 11, ">>   " + m.SweepSettings[14] + " was the active generator for this sweep");
  if (m.HasTimerSwitch) {
    Line(pr, 13, "Timer cycle = " + m.SweepSettings[21]);
    for (int t = 1; t <= 3; ++t)
      Line(pr, 13,
           " - Timer " + std::to_string(t) +
               " events (switch control): " + m.SweepSettings[size_t(21 + t)]);
  }
  pr.Print("", true);
  Line(pr, 11, "*****  OUTPUTS *****");
}

void PrintTimeOutputs(FrmMain& main, const FrmScoop* scope, Surface& pr) {
  Model& m = main.m;
  // A scope whose sweep found its step matrices already made has not derived the step again:
  // the settings give the same step.
  double timeStep = scope != nullptr ? scope->S.TimeStep : 0;
  if (!(timeStep > 0)) timeStep = CalculationStep(m.SweepSettings[7], m.SweepSettings[8]);
  Line(pr, 11,
       "Timebase is " + m.SweepSettings[7] + "s/div ; resolution " + m.SweepSettings[8] +
           " x ,  Calculation timestep = " + FormatValue(timeStep) + "s");
  const int probes = std::min<int>(m.ProbeCount, 9);
  for (int j = 1; j <= probes; ++j) {
    const int p = m.OutputProbe[size_t(j)];
    // Only the six scope channels have settings and readings.
    if (p < 1 || p >= 7) continue;
    pr.ForeColour = m.TraceColour[size_t(p)];
    std::string text = "Probe " + NumberText(double(p)) +
                       "  sensitivity/div and offset :  " + m.SweepSettings[size_t(p)];
    text += "     ";
    if (scope != nullptr) text += scope->LblDMM[size_t(p)].Caption;
    Line(pr, 11, text);
  }
  pr.ForeColour = m.TraceColour[1];
  main.CircuitBottom = static_cast<float>(pr.CurrentY + 450);
  if (scope != nullptr)
    pr.PaintPictureStretched(scope->PlotArea.Snapshot(), 900, main.CircuitBottom, 9000, 6000);
}

void PrintFrequencyOutputs(FrmMain& main, const FrmFreq* freq, Surface& pr) {
  Model& m = main.m;
  const std::string& from = m.SweepSettings[10];
  const std::string& to = m.SweepSettings[11];
  Line(pr, 11,
       std::string(LeadingNumber(m.SweepSettings[19]) != 0 ? "Logarithmic" : "Linear") +
           " frequency sweep from " + from + "Hz  to " + to + "Hz  in " + m.SweepSettings[12] +
           " intervals");
  const double mode = LeadingNumber(m.SweepSettings[20]);
  double plotHeight = 4770;
  if (mode == 0) {
    Line(pr, 11,
         "Common log Y axis with " + m.SweepSettings[16] + " dB/div , topline is " +
             m.SweepSettings[15] + "dB");
  } else if (mode == 1) {
    Line(pr, 11, "Common linear Y axis from 0 to topline (100%) = " + m.SweepSettings[15]);
  } else if (mode == 2) {
    Line(pr, 11, "Polar plot with linear radius, outer radius is " + m.SweepSettings[15]);
    plotHeight = 5724;
  }
  main.CircuitBottom = static_cast<float>(pr.CurrentY + 400);
  if (freq == nullptr) return;
  pr.PaintPictureStretched(freq->PlotArea.Snapshot(), 795, main.CircuitBottom, 9162, plotHeight);
  const Surface& data = freq->SFFresult;
  pr.PaintPictureStretched(data.Snapshot(), 930, main.CircuitBottom + 420 + plotHeight,
                           data.ScaleWidth(), data.ScaleHeight());
}

}  // namespace

void PrintCircuit(FrmMain& main, const ReportWindows& windows) {
  Model& m = main.m;
  main.CircuitBottom = 0;
  std::string error;
  Surface* printer = main.host.BeginPrint(m.Prefs[5] != 0, error);
  if (printer == nullptr) {
    // A cancelled dialog is the user's choice and says nothing.
    if (!error.empty()) SetStatus(m, kPrinterCode, error);
    return;
  }
  Surface& pr = *printer;
  pr.SetFont("TimesNewRoman", 8, false);

  const bool picture = m.Prefs[4] != 0;
  const float shift = HeaderShift(m, pr, picture);
  if (picture) {
    PrintCircuitPicture(main, pr, shift);
  } else {
    main.CircuitSurface = &pr;
    main.DirectPrint = true;
    main.PrintShiftY = shift;
    DrawMainCircuit(main);
  }
  main.DirectPrint = false;
  main.PrintShiftY = 0;
  main.CircuitSurface = &main.Circuit;
  PlainInk(pr, kBlack);

  PrintHeader(m, main.host, pr);
  PrintInputs(m, pr, main.CircuitBottom);
  if (m.AnalysisMode == 1) PrintTimeOutputs(main, windows.Scope, pr);
  if (m.AnalysisMode == 2) PrintFrequencyOutputs(main, windows.Freq, pr);

  pr.CurrentY = 14000;
  pr.CurrentX = 0;
  WrappedLines(pr, 11, m.CircuitInfo);

  if (!main.host.EndPrint()) SetStatus(m, kPrinterCode, "The page could not be printed");
}

}  // namespace cirvo
