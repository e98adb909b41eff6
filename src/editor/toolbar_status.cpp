// The toolbar (the current tool shown inverted), the 500 ms status line timer and the Help menu.
#include <cmath>

#include "editor/frm_main.h"
#include "model/status.h"

namespace cirvo {

void FrmMain::Invert(int keuze) {
  const double step = 24.0 * m.TwipsPerPixel;
  Toolbar.Mode = DrawMode::NotXorPen;
  Toolbar.FilledBox(15, step * keuze, 675, step * (keuze + 1));
}

void FrmMain::SetArrow() {
  Invert(CurrentTool);
  CurrentTool = 0;
  Invert(0);
}

void FrmMain::RefreshToolbar() {
  // The repainted picture has lost the highlight; its paint event puts it back.
  Toolbar.Mode = DrawMode::Copy;
  Toolbar.Cls();
  if (Symbols.Toolbar.Width > 0) Toolbar.PaintPicture(Symbols.Toolbar, 0, 0, RasterOp::Copy);
  ToolbarPaint();
}

std::string FrmMain::ToolTip(int tool) {
  static const char* const kTips[13] = {
      "Arrow: click an element to select it and edit its value below, drag it to move it, "
      "double-click it for its properties; double-click this button to draw a selection box",
      "Wire: click a grid edge to lay a wire on it",
      "Resistor: click a grid edge to place a resistor",
      "Capacitor: click a grid edge to place a capacitor",
      "Inductor: click a grid edge to place an inductor",
      "Diode: click a grid edge to place a diode (its properties make it a switch)",
      "Voltage source: click a grid edge to place a source; name it after a generator",
      "Current source: click a grid edge to place a source; name it after a generator",
      "Controlled voltage source: click a grid edge to place one driven by a probe",
      "Controlled current source: click a grid edge to place one driven by a probe",
      "Ground: click a grid edge to connect it to ground",
      "Eraser: click an element to remove it",
      "Probe: click an element to measure it (the next probe number); click a probe to remove "
      "it"};
  return tool >= 0 && tool <= 12 ? kTips[tool] : std::string();
}

int FrmMain::ToolAt(float y) const {
  const int b = static_cast<int>(std::floor(y / (24.0f * m.TwipsPerPixel)));
  return b < 0 || b > 12 ? -1 : b;
}

void FrmMain::ToolbarMouseMove(int button, int /*shift*/, float x, float y) {
  if (x > 690 || button == 0 || SelectState != 0) return;
  int b = static_cast<int>(std::floor(y / (24.0f * m.TwipsPerPixel)));
  if (b > 12) b = 12;
  if (b < 0) b = 0;
  if (b != CurrentTool) {
    Invert(CurrentTool);
    CurrentTool = static_cast<int16_t>(b);
    Invert(b);
  }
}

void FrmMain::ToolbarMouseDown(int button, int shift, float x, float y) {
  if (CurrentTool == 0 && (SelectState == 1 || SelectState == 2)) {
    SelectState = 0;
    MousePointer = MousePointerShape::Default;
    RefreshCircuit();
    return;
  }
  ToolbarMouseMove(button, shift, x, y);
}

void FrmMain::ToolbarDblClick() {
  BandStart();
}

void FrmMain::ToolbarPaint() {
  Invert(CurrentTool);
}

void FrmMain::ToolbarGotFocus() {
  RefreshToolbar();
  if (m.Prefs[1] != 0) {
    // Turns the resistor button's box into a zigzag.
    const double tpp = m.TwipsPerPixel;
    Toolbar.PaintPicture(Symbols.MySymbols[2], 4 * tpp, 40 * tpp, RasterOp::SourceInvert);
    Toolbar.PaintPicture(Symbols.MySymbols[12], 4 * tpp, 40 * tpp, RasterOp::SourceInvert);
  }
}

void FrmMain::Timer1Timer() {
  if (m.StatusCode == 0) return;
  if (m.StatusCode != kStatusReadError) m.StatusMessage = StatusText(m.StatusCode);
  // "Sweep stopped" is shown once.
  if (m.StatusCode == kStatusSweepStopped) m.StatusCode = 0;
  // The message stays set and is shown again at every tick; once it stands on the status line,
  // writing it again would empty the value box under the user's typing.
  const std::string line = m.StatusMessage + " " + m.StatusDetail;
  if (!StatusShown || Label1.Caption != line) {
    m.SelectedRow = 0;
    Footline(line);
    StatusShown = true;
    SuppressNext = true;
  }
  // Where the analysis named the element, a box round it shows where; once per refusal.
  if (m.StatusElement != 0) {
    BoxElement(m.StatusElement);
    m.StatusElement = 0;
  }
}

void FrmMain::BoxElement(int row) {
  if (m.CurrentSub != 0 || SelectState != 0 || row < 1 || row > m.PartEnd[1]) return;
  const int loc = m.Elements[size_t(row)].Loc;
  float x = 0, y = 0;
  ElementCentre(loc, x, y);
  float left = x - 290, right = x + 290, top = y - 290, bottom = y + 290;
  // An instance covers its continuation edges too: the column to the left (4 pins) or the rows
  // above and below (6 pins).
  const int kind = m.Elements[size_t(row)].Kind;
  if (kind >= 26 && kind <= 31) {
    const int size = m.SubSize[size_t(kind - 25)];
    if (size == 2) left -= 600;
    if (size == 3) top -= 600, bottom += 600;
  }
  BoxX1 = left, BoxX2 = right, BoxY1 = top, BoxY2 = bottom;
  Circuit.Mode = DrawMode::NotXorPen;
  Circuit.Style = LineStyle::Dot;
  DrawBox();
  SelectState = 2;
  ErrorBoxShown = true;
  ErrorBox = {BoxX1, BoxY1, BoxX2, BoxY2};
}

void FrmMain::MnuHelpClick(int index) {
  const bool saved = m.NeedsAnalysis;
  auto sorry = [&] {
    host.MessageBox(
        "Unable to display help Contents.\rThere is no Help associated with this application.  ",
        "Sorry ...", MsgButtons::Ok, MsgIcon::Information);
  };
  switch (index) {
    case 0:  // "Index"
    case 1:  // "Search": the viewer's keyword search with an empty key
      if (HelpFile.empty() || !host.ShowHelp("")) sorry();
      break;
    case 3:    // "About ..."
    case 4: {  // "Calculator"
      // A modal window from the main window must not start an analysis on the focus change.
      m.NeedsAnalysis = false;
      WindowShowResult r = index == 3 ? hooks.ShowAbout(true) : hooks.ShowCalculator();
      if (r.Result == WindowShowResult::Outcome::AlreadyShown) {
        hooks.ShowAbout(false);
      } else if (r.Result == WindowShowResult::Outcome::Failed) {
        host.MessageBox(r.Error, "Error", MsgButtons::Ok, MsgIcon::Exclamation);
      }
      m.NeedsAnalysis = saved;
      break;
    }
    default:
      break;
  }
}

void FrmMain::FormActivate() {
  const bool debug = m.Prefs[6] != 0;
  mnuCircuit[7].Visible = debug;   // "Sorted list"
  mnuCircuit[9].Visible = debug;   // "Debug"
  mnuCircuit[10].Visible = debug;  // "Switch"
}

}  // namespace cirvo
