// Drawing the part of the circuit being edited. Every symbol, mark and number box is combined
// with the canvas by inversion, so drawing an element a second time removes it again and a
// single element can be drawn or erased without redrawing the rest.
#include <algorithm>
#include <cstdlib>

#include "analysis/listings.h"
#include "editor/frm_main.h"
#include "model/notation.h"
#include "model/status.h"
#include "sources/gen_catalogue.h"

namespace cirvo {

void FrmMain::RefreshCircuit() {
  SuppressNext = true;
  CircuitSurface = &Circuit;
  RefreshToolbar();
  Circuit.Cls();
  SetArrow();
  SetInfo("");

  UsableWidth = static_cast<float>(std::min(CircuitWidth - 60, 9600.0));
  UsableHeight = static_cast<float>(CircuitHeight - 60);

  Circuit.Mode = DrawMode::Blackness;
  // Dots would stay in a kept picture (clipboard, bitmap print), so they are left out there.
  if (m.Prefs[0] != 0 && !PersistentBitmap) {
    for (double x = 300; x <= UsableWidth; x += 600)
      for (double y = 600; y <= CircuitHeight; y += 600) Circuit.PSet(x, y, kBlack);
  }

  const int k = m.CurrentSub;
  if (k > 0 && k <= 6) {
    const int s = m.SubSize[k];
    Circuit.Fill = FillStyle::Solid;
    Circuit.FillColour = kBlack;
    for (double x : {300.0, 2700.0})
      for (int j = 0; j < s; ++j) Circuit.Circle(x, ((5 - s) * j + 1) * 600.0, 45, kBlack);
    Circuit.Fill = FillStyle::Transparent;
    DrawTerminalMarks();
  }

  for (int i = m.PartEnd[k] + 1; i <= m.PartEnd[k + 1]; ++i) ShowComponent(i);

  if (SelectState == 1 || SelectState == 2) {
    // The box is drawn by inversion so that the next mouse step can take it away again.
    Circuit.Mode = DrawMode::NotXorPen;
    Circuit.Style = LineStyle::Dot;
    DrawBox();
  }

  if (LstBox.Visible) {
    std::vector<double> sim;
    if (ListMode == 3) sim = hooks.SimVector();
    LstBox.Lines = ListingLines(m, ListMode, sim);
  }
}

void FrmMain::DrawTerminalMarks() {
  const int k = m.CurrentSub;
  if (k < 1 || k > 6) return;
  const int s = m.SubSize[k];
  static const int kSides[4][2] = {{0, 20}, {40, 20}, {20, 0}, {20, 40}};
  static const int kCorners[6][2] = {{0, 0}, {40, 0}, {0, 40}, {40, 40}, {0, 20}, {40, 20}};
  const int(*pixels)[2] = s == 1 ? kSides : kCorners;
  const int count = s == 1 ? 4 : (s == 2 ? 4 : 6);
  const double tpp = m.TwipsPerPixel;
  const DrawMode kept = Big.Mode;
  Big.Mode = DrawMode::Copy;
  for (int p = 0; p < count; ++p) {
    const int c = pixels[p][0], r = pixels[p][1];
    Big.FilledBox(tpp + c * CellTwips, tpp + r * CellTwips, (c + 1) * CellTwips,
                  (r + 1) * CellTwips, kTerminalMark);
  }
  Big.Mode = kept;
}

void FrmMain::ShowComponent(int i) {
  if (i < 1 || i > kMaxRows) return;
  const int k = m.Elements[i].Kind;
  if (k == 0 || k == kContinuation) return;
  const int loc = m.Elements[i].Loc;
  int index = k;
  if (loc < 0 && k < 12) index += 12;
  float x, y;
  FindXY(loc, k, x, y);
  if (y > CircuitBottom) CircuitBottom = y;
  Surface& s = *CircuitSurface;
  // The marks below must go again when the element is drawn a second time, also when this is
  // the first element drawn after the dots (which are drawn in blackness).
  s.Mode = DrawMode::NotXorPen;
  if (k != kText) {
    if (k == kResistor && m.Prefs[1] != 0) index += 10;
    if (index >= 1 && index <= kSymbolCount)
      s.PaintPicture(Symbols.MySymbols[index], x, y, RasterOp::SourceInvert);
  }
  if (k < 25 && i == m.VariableElement) {
    s.Style = LineStyle::Solid;
    s.Line(x + 60, y + 120, x + 450, y + 520);
    s.Line(x + 450, y + 520, x + 90, y + 240);
    s.Line(x + 90, y + 240, x + 180, y + 150);
    s.Style = LineStyle::Dot;
  }
  if (k >= kFirstInstance && k <= kLastInstance && m.SubSize[k - 25] == 3) {
    s.Style = LineStyle::Solid;
    s.Line(x, y - 300, x, y + 15);
    s.Line(x + 600, y - 300, x + 600, y + 15);
    s.Line(x, y + 600, x, y + 900);
    s.Line(x + 600, y + 600, x + 600, y + 900);
    s.Style = LineStyle::Dot;
  }
  PrintNameAndLabel(i);
}

void FrmMain::PrintNameAndLabel(int mk) {
  float x, y;
  const int loc = m.Elements[mk].Loc;
  FindXY(loc, m.Elements[mk].Kind, x, y);
  Surface& s = *CircuitSurface;
  s.Mode = DrawMode::NotXorPen;
  PrintName(mk);
  const int label = m.Elements[mk].Label;
  if (label > 0) {
    const double cx = RoundHalfEven(x - 30 + (loc < 0 ? 430 : 0));
    const double cy = RoundHalfEven(y + 60 + (loc > 0 ? 30 : 0));
    const std::string number = NumberText(static_cast<double>(label));
    if (!DirectPrint) {
      // White digits on black: the box inverts what was printed under it. The box fits the
      // digits at the canvas's own font, ending where the design's box ends, so the digits read
      // whole and keep clear of the element's text to the right.
      const double right = cx + 150;
      const double digits = s.TextWidth(number.substr(1));
      s.CurrentX = right - 15 - s.TextWidth(number);
      s.CurrentY = cy;
      s.Print(number);
      s.Style = LineStyle::Solid;
      s.FilledBox(right - digits - 30, cy, right, cy + s.TextHeight(number));
      s.Style = LineStyle::Dot;
    } else {
      s.CurrentX = cx;
      s.CurrentY = cy;
      s.Print(number);
      // The printer cannot invert: an outline instead.
      s.Line(cx + 30, cy - 15, cx + 165, cy - 15);
      s.Line(cx + 165, cy - 15, cx + 165, cy + 145);
      s.Line(cx + 165, cy + 145, cx + 30, cy + 145);
      s.Line(cx + 30, cy + 145, cx + 30, cy - 15);
    }
  }
}

void FrmMain::PrintName(int i) {
  Surface& s = *CircuitSurface;
  const std::string& text = m.ElementText[i];
  if (m.Elements[i].Kind == kText) {
    s.Print(text, true);
  } else {
    s.Print(text.substr(0, 8));
    if (text.find("var") != std::string::npos) s.Print(FormatValue(m.VarSourceValue), true);
  }
  if (m.Elements[i].Kind == kVoltageSource) {
    m.EditGenName = UpperFirst(text, 5);
    if (m.EditGenName.find("BA") != std::string::npos) {
      const int g = WhichGenerator(m, i);
      if (g >= 1 && g <= 4) s.Print(" " + m.Generators[g].Setting[1] + "V");
    }
  }
}

void FrmMain::PrintWhiteValue(int i) {
  float x, y;
  FindXY(m.Elements[i].Loc, m.Elements[i].Kind, x, y);
  Surface& s = *CircuitSurface;
  s.ForeColour = kWhite;
  PrintName(i);
  s.ForeColour = kBlack;
}

void FrmMain::EraseSymbol(int i) {
  ShowComponent(i);
  PrintWhiteValue(i);
  m.Unsaved = true;
}

void FrmMain::MakeNextLabel(int mk, int vi) {
  const int kind = m.Elements[mk].Kind;
  if (kind < kResistor || kind > kControlledCurrent) return;
  const int sub = m.CurrentSub;
  int n = 0;
  for (int c = 1; c <= 9 && n == 0; ++c) {
    bool used = false;
    if (sub > 0) {
      for (int r = m.PartEnd[sub] + 1; r <= m.PartEnd[sub + 1]; ++r)
        if (m.Elements[r].Label == c) used = true;
    } else {
      used = m.ProbeKind[c] != kProbeFree;
    }
    if (!used) n = c;
  }
  if (n == 0) {
    m.StatusCode = kStatusTooManyLabels;
    return;
  }
  m.Elements[mk].Label = static_cast<int16_t>(n);
  PrintNameAndLabel(mk);
  m.Unsaved = true;
  if (sub == 0) {
    const bool current = (vi % 2) != 0;
    m.ProbeKind[n] = current ? kProbeCurrent : kProbeVoltage;
    SetInfo(current ? "Current Probe created" : "Voltage Probe created");
  }
}

void FrmMain::EraseLabel(int mk) {
  PrintNameAndLabel(mk);
  const int label = m.Elements[mk].Label;
  SetInfo("Probe " + NumberText(static_cast<double>(label)) + " removed");
  if (m.CurrentSub == 0 && label >= 0 && label <= 10) m.ProbeKind[label] = kProbeFree;
  m.Elements[mk].Label = 0;
  m.Recompute = 1;
  m.Unsaved = true;
}

void FrmMain::CircuitPaint() {
  if (!LstBox.Visible) RefreshCircuit();
}

}  // namespace cirvo
