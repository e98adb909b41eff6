/*
 * Fills one sine period in 480 steps, both ends included.
 */
#include "timesim/scope_state.h"

#include <cmath>

namespace cirvo {

void InitSineTable(ScopeEngine& s) {
  for (int i = 0; i <= 480; ++i) s.SineTable[size_t(i)] = float(std::sin(i * 6.283185308 / 480));
}

}  // namespace cirvo
