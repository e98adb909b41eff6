// The one way the engines turn a computed value into a table index or a pixel position.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "model/notation.h"

namespace cirvo {

// value rounded half to even into out when it is a number within [lo, hi]. Otherwise out is
// left alone, false is returned and the sweep stops with "Sweep setting out of range" (the
// detail says what was converted), unless the model already has a code. Extreme settings (a
// timebase of 1e39, a dB/div of 1e9, "inf", "nan") end here instead of in undefined behaviour.
// Inline, as the time sweep converts trace positions at every stroke; the refusal is not.
bool RefuseIndex(Model& m, const char* what);
inline bool CheckedIndex(Model& m, double value, int64_t lo, int64_t hi, int64_t& out,
                         const char* what) {
  const double rounded = RoundHalfEven(value);
  // Written so that NaN fails too; the bounds are exact in a double for what the engines use.
  if (rounded >= double(lo) && rounded <= double(hi)) {
    out = static_cast<int64_t>(rounded);
    return true;
  }
  return RefuseIndex(m, what);
}

}  // namespace cirvo
