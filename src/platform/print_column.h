// Text columns on a printed page: column n starts n widths of the digit "0" of the present
// font from the left edge. Moving to a column that the text position has already passed
// starts a new line first, so a line never overwrites itself.
#pragma once

#include "platform/surface.h"

namespace cirvo {

inline double PrintColumnX(const Surface& s, int column) {
  return column * s.TextWidth("0");
}

inline void PrintAtColumn(Surface& s, int column) {
  double x = PrintColumnX(s, column);
  if (s.CurrentX > x + 0.5) s.Print("", true);
  s.CurrentX = x;
}

}  // namespace cirvo
