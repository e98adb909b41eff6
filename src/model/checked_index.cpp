#include "model/checked_index.h"

#include <cmath>

#include "model/notation.h"
#include "model/status.h"

namespace cirvo {

bool CheckedIndex(Model& m, double value, int64_t lo, int64_t hi, int64_t& out, const char* what) {
  const double rounded = RoundHalfEven(value);
  // Written so that NaN fails too; the bounds are exact in a double for what the engines use.
  if (rounded >= double(lo) && rounded <= double(hi)) {
    out = static_cast<int64_t>(rounded);
    return true;
  }
  if (m.StatusCode == 0) SetStatus(m, kStatusSettingOutOfRange, what);
  return false;
}

}  // namespace cirvo
