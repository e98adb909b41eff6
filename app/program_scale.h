// The scale of all windows (the "Scale" preference). Qt draws every window, dialog, font and
// control at its device pixel ratio; the program sets that ratio to the chosen scale before the
// application object exists, since Qt takes it only then. The pictures (canvas, scope,
// frequency plots) keep their drawing at one pixel per screen unit and are shown enlarged
// (surface_widget.cpp): nearest-neighbour at whole factors, smoothly at 150 %.
#pragma once

namespace cirvo {

// The desktop's own scale: the device pixel ratio Qt gives the primary screen by itself.
// Needs no application object; makes and removes a short-lived one.
double DesktopScaleFactor(int argc, char** argv);

// The scale to use, percent: the stored choice, else the desktop's rounded to the nearest
// choice.
int ChosenScalePercent(double desktopFactor);

// Before the QApplication: makes Qt scale the program's windows to percent (the desktop's own
// factor desktopFactor is already applied by Qt, so only the rest is asked for).
void RequestScale(int percent, double desktopFactor);

// The scale the running program's windows are shown at, percent (rounded to a choice).
int ScaleInUsePercent();

}  // namespace cirvo
