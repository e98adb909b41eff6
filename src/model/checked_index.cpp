/*
 * Reports a refused conversion as a status, keeping any earlier code.
 */
#include "model/checked_index.h"

#include "model/status.h"

namespace cirvo {

bool RefuseIndex(Model& m, const char* what) {
  if (m.StatusCode == 0) SetStatus(m, kStatusSettingOutOfRange, what);
  return false;
}

}  // namespace cirvo
