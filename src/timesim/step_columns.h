// The state rows of a step slot stored by columns, so that one pass over the inputs and states
// advances four states at a time in the lanes of a vector register. Each state is still summed
// from 0 in the slot's column order with a separate multiply and add, so the wide update gives
// the row-by-row update's numbers to the bit. Used from 15 states on where the processor has
// AVX2 (found at run time); below that, or without it, the rows are summed as they are stored.
#pragma once

#include <array>
#include <cstdint>

#include "model/model.h"

namespace cirvo {

// States padded to whole groups of four lanes.
constexpr int kLaneStates = (kMaxStates + 3) / 4 * 4;
// Fewer states than this gain nothing from the wide update.
constexpr int kWideStates = 15;

struct StepColumnSlot {
  bool Valid = false;
  int16_t States = 0;
  int16_t Cols = 0;
  // Col[c][i - 1] = the slot's row i (state i), column c; padding lanes are 0.
  std::array<std::array<double, kLaneStates>, kMatCols> Col{};
};
using StepColumnStore = std::array<StepColumnSlot, kCacheSlots>;

// Copies the state rows 1..states, columns 1..cols of a slot into `out`.
void StoreStepColumns(const std::array<std::array<double, kMatCols>, kMatRows>& slot, int states,
                      int cols, StepColumnSlot& out);

// out[0..states-1] := the state rows against v (inputs, then states, from index 1), as MatRows
// would sum them. False, and nothing written, when the wide update does not apply: too few
// states, no AVX2, or columns that are not the slot's present shape.
bool WideStateUpdate(const StepColumnSlot& columns, const double* v, int states, int cols,
                     double* out);

// Whether this processor runs the wide update.
bool WideStateUpdateAvailable();

}  // namespace cirvo
