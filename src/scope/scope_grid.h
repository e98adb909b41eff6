// The scope screen's grid: 10 x 8 divisions in light grey inside a black frame.
#pragma once

#include "platform/surface.h"

namespace cirvo {

constexpr uint32_t kGridGrey = 0xC0C0C0;  // colour 7 of the 16-colour palette

void DrawGrid(Surface& screen);

}  // namespace cirvo
