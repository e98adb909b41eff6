// How large the canvas is shown: the View menu's zoom steps, the fit of the drawing into the
// room the window offers, and the canvas size (in the drawing's own twips) at a zoom. At 100 %
// the canvas follows the main window's resize rules exactly; zoomed, it grows with the window
// up to the drawing's 16 columns, so a large window shows a large drawing.
#pragma once

#include <array>

#include "model/model.h"

namespace cirvo {

enum class ZoomCommand { In, Out, ActualSize, Fit };

class CanvasZoom {
 public:
  // The steps Zoom In and Zoom Out walk through; Fit picks the largest that fits.
  static constexpr std::array<double, 14> kSteps = {0.5,  0.67, 0.75, 0.8, 0.9, 1,   1.1,
                                                    1.25, 1.5,  1.75, 2,   2.5, 3.0, 4.0};
  // The width of the main circuit's drawing area: 16 columns (twips).
  static constexpr double kDrawingWidth = 11000 - 1080;

  double Factor = 1;

  // The next step above or below the present factor (the same at either end).
  static double StepAbove(double factor);
  static double StepBelow(double factor);
  // The largest step at which a drawing of drawingWidth x drawingHeight twips fits a room of
  // roomWidth x roomHeight screen twips; the smallest step when none does.
  static double FitFactor(double roomWidth, double roomHeight, double drawingWidth,
                          double drawingHeight);
  // The factor a command gives, from the present one; Fit with the room and the drawing.
  double After(ZoomCommand command, double roomWidth, double roomHeight, double drawingWidth,
               double drawingHeight) const;
  // The percentage shown to the user ("150 %").
  int Percent() const;
};

// The lowest point (twips) the elements of part `part` reach: the bottom of the lowest cell;
// 0 when the part is empty.
double DrawingBottom(const Model& m, int part);

}  // namespace cirvo
