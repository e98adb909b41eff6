// The state-space matrices of the analysed circuit and the solve used by the discretisation
// and the transfer-function coefficients.
#pragma once

#include <array>

#include "model/model.h"

namespace cirvo {

// Bounds of the elimination tableau: rows 1..100, columns 1..120 (index 0 unused).
constexpr int kTableauRows = 101;
constexpr int kTableauCols = 121;

// Working storage of BuildABCD. About 97 KB; a caller that runs the assembly often, or on a
// small stack, keeps one of these and passes it in.
struct AbcdTableau {
  std::array<std::array<double, kTableauCols>, kTableauRows> T;
};

// Builds ABCD = [A B; C D] from the classified netlist (GroupEnd, TreeCount, ElemValue, RowRef,
// LoopMatrix, TimeScale and the counts). Sets MatRows, MatCols, NetTotal and StateVCount.
// On failure sets StatusCode 2, 9 or 10 and leaves ABCD as it was.
void BuildABCD(Model& m);
void BuildABCD(Model& m, AbcdTableau& work);

// Reduces WorkMat (a copy of ABCD made by the caller) over its StateCount state rows so that
// the input columns hold A^-1 B. Returns the product of the absolute pivots (|det A|), 0 and
// StatusCode 11 when A is singular.
double SolveWorkMat(Model& m);

}  // namespace cirvo
