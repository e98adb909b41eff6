/*
 * Computes zoom factors and the drawing's lower edge without changing any state: the caller stores
 * the factor that After returns and lays the canvas out again.
 */
#include "editor/canvas_zoom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace cirvo {
namespace {
// Factors within this of a step count as that step (the steps are not exact in binary).
constexpr double kSame = 1e-6;
}  // namespace

double CanvasZoom::StepAbove(double factor) {
  // kSteps must stay ascending, as the first hit is taken; a factor between steps also works, so
  // 1.3 gives 1.5.
  for (double step : kSteps)
    if (step > factor + kSame) return step;
  return kSteps.back();
}

double CanvasZoom::StepBelow(double factor) {
  for (auto it = kSteps.rbegin(); it != kSteps.rend(); ++it)
    if (*it < factor - kSame) return *it;
  return kSteps.front();
}

double CanvasZoom::FitFactor(double roomWidth, double roomHeight, double drawingWidth,
                             double drawingHeight) {
  double best = kSteps.front();
  // The last step that fits wins: a 9920 x 1800 drawing in a 15000 x 9000 room gets 1.5 (14880
  // wide), since 1.75 needs 17360.
  for (double step : kSteps) {
    if (drawingWidth * step <= roomWidth + kSame && drawingHeight * step <= roomHeight + kSame)
      best = step;
  }
  return best;
}

double CanvasZoom::After(ZoomCommand command, double roomWidth, double roomHeight,
                         double drawingWidth, double drawingHeight) const {
  switch (command) {
    case ZoomCommand::In:
      return StepAbove(Factor);
    case ZoomCommand::Out:
      return StepBelow(Factor);
    case ZoomCommand::ActualSize:
      return 1;
    case ZoomCommand::Fit:
      return FitFactor(roomWidth, roomHeight, drawingWidth, drawingHeight);
  }
  return Factor;
}

int CanvasZoom::Percent() const {
  return static_cast<int>(std::lround(Factor * 100));
}

double DrawingBottom(const Model& m, int part) {
  // Part 6 is the highest because the loop reads PartEnd[part + 1].
  if (part < 0 || part > 6) return 0;
  double bottom = 0;
  for (int i = m.PartEnd[size_t(part)] + 1; i <= m.PartEnd[size_t(part) + 1] && i <= kMaxRows;
       ++i) {
    const int loc = m.Elements[size_t(i)].Loc;
    // The sign of Loc is the orientation and its size 16 * row + column, so 35 is row 2 and
    // reaches 1500, -35 reaches 1800.
    const int row = std::abs(loc) / 16;
    // A horizontal cell reaches 300 twips below its row's line, a vertical one a whole row.
    bottom = std::max(bottom, 600.0 * row + (loc > 0 ? 300.0 : 600.0));
  }
  return bottom;
}

}  // namespace cirvo
