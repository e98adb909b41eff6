// Where the grid lies on the canvas: locators from points, cell corners and text positions
// from locators, the element at a locator, and the layout of the main window.
#include <algorithm>
#include <cstdlib>

#include "editor/frm_main.h"
#include "model/notation.h"

namespace cirvo {

// Inverse of ElementCentre: a + b counts half cells across and a - b half cells down. Point (900,
// 900) gives a = 3, b = 0, so c = d = 3 and locator -17; (600, 1200) gives c = 2, d = 4 and
// locator 33.
int FrmMain::Locate(float x, float y) const {
  // Rounding in the rotated coordinates gives each edge midpoint a diamond catchment.
  int a = static_cast<int>(RoundHalfEven(static_cast<float>((x + y) / 600.0f)));
  int b = static_cast<int>(RoundHalfEven(static_cast<float>((x - y) / 600.0f)));
  int c = a + b;
  if (c <= 0) c = 1;
  int d = a - b;
  if (d < 2) d = 2;
  int dmax;
  const int k = m.CurrentSub;
  if (k > 0 && k <= 6) {
    c = std::min(c, 9);
    dmax = 2 * m.SubSize[k] + 5;
  } else {
    // At most 31, so c / 2 stays within 15 and cannot spill into the row part of the locator.
    c = std::min(c, 31);
    dmax = static_cast<int>(RoundHalfEven(UsableHeight)) / 300;
  }
  d = std::min(d, dmax);
  int g = (d / 2) * 16 + (c / 2);
  return (c % 2 == 0) ? g : -g;
}

void FrmMain::FindXY(int loc, int ding, float& x, float& y) {
  const int mag = std::abs(loc);
  x = 600.0f * static_cast<float>(mag % 16);
  y = 600.0f * static_cast<float>(mag / 16);
  if (loc > 0) {
    x -= 300;
    y -= 300;
  }
  if (DirectPrint) {
    x += 600;
    y += PrintShiftY;
  }
  const int sub = ding - 25;
  const bool instance = ding > 25 && sub <= 6;
  if (instance && m.SubSize[sub] == 2) x += 300;
  const bool v = loc < 0;
  Surface& s = *CircuitSurface;
  if (ding >= 6 && ding <= 9) {
    s.CurrentX = x + 195 + (v ? 270 : 0);
    s.CurrentY = y + (v ? 180 : 0);
  } else if (ding == kLabelLink) {
    s.CurrentX = x + 160;
    s.CurrentY = y + 30 + (v ? 180 : 0);
  } else if (ding == kText) {
    s.CurrentX = x + 90;
    s.CurrentY = y + 180;
  } else if (ding <= 25) {
    s.CurrentX = x + 175 + (v ? 240 : 0);
    s.CurrentY = y + 30 + (v ? 180 : 0);
  } else if (instance) {
    s.CurrentX = x + 45;
    s.CurrentY = y + (m.SubSize[sub] != 1 ? 555 : 0);
  }
}

// Searches only the rows of the part being edited, last row first; 0 means the locator is free.
int FrmMain::What(int locator) const {
  const int sub = m.CurrentSub;
  const int lo = m.PartEnd[sub];
  int i = m.PartEnd[sub + 1];
  while (i > lo && m.Elements[i].Loc != locator) --i;
  return i == lo ? 0 : i;
}

void FrmMain::ElementCentre(int loc, float& x, float& y) {
  const int mag = std::abs(loc);
  const float h = loc < 1 ? 300.0f : 0.0f;
  x = 600.0f * static_cast<float>(mag % 16) + h;
  y = 600.0f * static_cast<float>(mag / 16) + h;
}

void FrmMain::FormResize(double width, double height) {
  WindowWidth = width;
  WindowHeight = height;
  const double h = height, w = width;
  if (h <= 1800) return;
  const double zoom = Zoom.Factor > 0 ? Zoom.Factor : 1;
  // Zoomed, the canvas is at least as high as the view and reaches one row below the drawing;
  // the view scrolls where it is larger.
  if (m.CurrentSub == 0)
    CircuitHeight = zoom == 1 ? h - 1500 : std::max((h - 1500) / zoom, DrawingBottom(m, 0) + 600);
  Text2.Pos.Top = h - 1215;
  Label1.Pos.Top = h - 1200;
  HoekjeTop = h - 885;
  LstBox.Height = h - 1600;
  if (w <= 1100) return;
  HoekjeLeft = w - 390;
  const double w2 = std::min(w, 11000.0);
  // Zoomed, the canvas has all 16 columns, shown as far as the window has room.
  if (m.CurrentSub == 0) CircuitWidth = zoom == 1 ? w2 - 1080 : CanvasZoom::kDrawingWidth;
  Line1X2 = w2 - 300;
  // The line along the top and the status line reach as far as the zoomed canvas.
  if (zoom != 1) Line1X2 = std::max(Line1X2, CircuitLeft + ShownCircuitWidth() - 60);
  Text2.Pos.Width = std::max(w2 / 2, 2000.0) - 1500;
  RefreshCircuit();
}

double FrmMain::ShownCircuitWidth() const {
  const double shown = CircuitWidth * Zoom.Factor;
  return Zoom.Factor == 1 || m.CurrentSub != 0 ? shown : std::min(shown, WindowWidth - 1080);
}

double FrmMain::ShownCircuitHeight() const {
  const double shown = CircuitHeight * Zoom.Factor;
  return Zoom.Factor == 1 || m.CurrentSub != 0 ? shown : std::min(shown, WindowHeight - 1500);
}

double FrmMain::SideShift() const {
  return m.CurrentSub == 0 ? 0 : CircuitWidth * (Zoom.Factor - 1);
}

void FrmMain::FitRoom(double& roomWidth, double& roomHeight, double& drawingWidth,
                      double& drawingHeight) const {
  roomHeight = WindowHeight - 1500;
  if (m.CurrentSub == 0) {
    roomWidth = WindowWidth - 1080;
    drawingWidth = CanvasZoom::kDrawingWidth;
    // Below the lowest element one free row, and never less than two rows in all.
    drawingHeight = std::max(DrawingBottom(m, 0) + 600, 1800.0);
  } else {
    // The symbol editor sits beside the subcircuit (its left edge at 6000 twips at 100 %) and
    // grows with it: 6000 + (z - 1) x the canvas width + z x big + a margin must fit.
    roomWidth = WindowWidth - 6300 + CircuitWidth;
    drawingWidth = CircuitWidth + BigSize;
    drawingHeight = std::max(CircuitHeight, BigSize + 200);
  }
}

void FrmMain::ZoomClick(ZoomCommand command) {
  double roomWidth = 0, roomHeight = 0, drawingWidth = 1, drawingHeight = 1;
  FitRoom(roomWidth, roomHeight, drawingWidth, drawingHeight);
  const double factor = Zoom.After(command, roomWidth, roomHeight, drawingWidth, drawingHeight);
  if (factor == Zoom.Factor) return;
  // A band or box is a drawing on the picture that the redraw does not make again.
  if (SelectState != 0) {
    SelectState = 0;
    MousePointer = MousePointerShape::Default;
    Circuit.Style = LineStyle::Solid;
    Big.Style = LineStyle::Solid;
  }
  const int16_t row = m.SelectedRow;
  const int16_t tool = CurrentTool;
  const Label label = Label1;
  const TextBox text = Text2;
  Zoom.Factor = factor;
  hooks.SetCanvasZoom(factor);
  if (m.CurrentSub != 0) {
    Big.Mode = DrawMode::Copy;
    Big.Cls();
    RedrawBigFromSmall();
  }
  FormResize(WindowWidth, WindowHeight);
  // The redraw selected the arrow tool and cleared the status line: the user's state comes back.
  m.SelectedRow = row;
  Label1 = label;
  Text2 = text;
  Text2.FocusRequested = false;
  if (tool != CurrentTool) {
    Invert(CurrentTool);
    CurrentTool = tool;
    Invert(tool);
  }
  SuppressNext = false;
}

void FrmMain::FitOnOpen() {
  double roomWidth = 0, roomHeight = 0, drawingWidth = 1, drawingHeight = 1;
  FitRoom(roomWidth, roomHeight, drawingWidth, drawingHeight);
  const double fit = CanvasZoom::FitFactor(roomWidth, roomHeight, drawingWidth, drawingHeight);
  // A window smaller than the drawing shows it at 100 %, as the resize rules lay it out.
  if (fit > 1) {
    ZoomClick(ZoomCommand::Fit);
  } else {
    ZoomClick(ZoomCommand::ActualSize);
  }
}

void FrmMain::SizeSymbolEditor(int twipsPerPixel) {
  if (twipsPerPixel < 1) twipsPerPixel = 15;
  // Whole pixels per cell: 15 twips give 5 pixels, 12 give 6 and so a cell of 72 twips.
  CellPixels = static_cast<int>(RoundHalfEven(75.0 / twipsPerPixel));
  if (CellPixels < 1) CellPixels = 1;
  CellTwips = CellPixels * twipsPerPixel;
  EditorTwips = 41 * CellTwips;
  BigSize = (41.0 * CellPixels + 4) * twipsPerPixel;
}

}  // namespace cirvo
