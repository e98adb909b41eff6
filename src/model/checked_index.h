// The one way the engines turn a computed value into a table index or a pixel position.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace cirvo {

// value rounded half to even into out when it is a number within [lo, hi]. Otherwise out is
// left alone, false is returned and the sweep stops with "Sweep setting out of range" (the
// detail says what was converted), unless the model already has a code. Extreme settings (a
// timebase of 1e39, a dB/div of 1e9, "inf", "nan") end here instead of in undefined behaviour.
bool CheckedIndex(Model& m, double value, int64_t lo, int64_t hi, int64_t& out, const char* what);

}  // namespace cirvo
