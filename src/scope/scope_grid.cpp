#include "scope/scope_grid.h"

namespace cirvo {

void DrawGrid(Surface& screen) {
  screen.Cls();
  for (int row = 1; row <= 7; ++row)
    screen.Line(60, 600.0 * row + 90, 7260, 600.0 * row + 90, kGridGrey);
  for (int col = 1; col <= 9; ++col)
    screen.Line(720.0 * col + 60, 90, 720.0 * col + 60, 4890, kGridGrey);
  screen.ForeColour = kBlack;
  screen.Box(60, 90, 7260, 4890);
}

}  // namespace cirvo
