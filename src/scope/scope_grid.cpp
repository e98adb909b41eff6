/*
 * Clears the screen, then draws 7 inner rows, 600 twips apart, and 9 inner columns in grey; the
 * black frame comes last so that it covers the ends of the grey lines.
 */
#include "scope/scope_grid.h"

#include "platform/scope_geometry.h"

namespace cirvo {

void DrawGrid(Surface& screen) {
  screen.Cls();
  for (int row = 1; row <= 7; ++row)
    screen.Line(kScopeLeftX, 600.0 * row + kScopeTopY, kScopeRightX, 600.0 * row + kScopeTopY,
                kGridGrey);
  for (int col = 1; col <= 9; ++col)
    screen.Line(double(kScopeDivision) * col + kScopeLeftX, kScopeTopY,
                double(kScopeDivision) * col + kScopeLeftX, kScopeBottomY, kGridGrey);
  screen.ForeColour = kBlack;
  screen.Box(kScopeLeftX, kScopeTopY, kScopeRightX, kScopeBottomY);
}

}  // namespace cirvo
