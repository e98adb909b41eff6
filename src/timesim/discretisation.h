// Discretisation of the state-space model for one calculation step: x(k+1) = Phi x(k) + Gamma u(k)
// with a zero-order hold on the inputs, and the output rows pre-scaled to screen units.
#pragma once

#include "model/model.h"
#include "timesim/scope_state.h"

namespace cirvo {

// Reads the nine settings boxes and the AC marks of `c`, stores them in SweepSettings(0..8),
// derives TimeStep, PixelStep, SamplesPerSweep, Sensitivity and Baseline and writes slot
// m.CacheSlot of StepMat (unless that slot is current). Shows the error frames through
// c.DivErrorVisible / c.YerrorVisible / c.YerrorTop; s.SettingsError tells the caller.
void ExpDeltaT(Model& m, ScopeEngine& s, ScopeControls& c);

// One row of the slot in use against the present inputs and states.
inline double Mat(const Model& m, const ScopeEngine& s, int row) {
  const auto& r = s.StepMat[size_t(m.CacheSlot)][size_t(row)];
  double sum = 0;
  for (int col = 1; col <= m.MatCols; ++col) sum += s.SimVector[size_t(col)] * r[size_t(col)];
  return sum;
}

// Rows first..first+count-1 of the slot in use into out[0..count-1]: four rows share one pass
// over the vector, each summed in Mat's column order from 0, so every result is Mat's to the bit.
inline void MatRows(const Model& m, const ScopeEngine& s, int first, int count, double* out) {
  const auto& slot = s.StepMat[size_t(m.CacheSlot)];
  const double* v = s.SimVector.data();
  const int cols = m.MatCols;
  int k = 0;
  for (; k + 4 <= count; k += 4) {
    const double* r0 = slot[size_t(first + k)].data();
    const double* r1 = slot[size_t(first + k + 1)].data();
    const double* r2 = slot[size_t(first + k + 2)].data();
    const double* r3 = slot[size_t(first + k + 3)].data();
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (int col = 1; col <= cols; ++col) {
      const double x = v[col];
      s0 += x * r0[col];
      s1 += x * r1[col];
      s2 += x * r2[col];
      s3 += x * r3[col];
    }
    out[k] = s0;
    out[k + 1] = s1;
    out[k + 2] = s2;
    out[k + 3] = s3;
  }
  for (; k < count; ++k) out[k] = Mat(m, s, first + k);
}

// PhiSum := e^(A q) - I of ABCD's state block by its Taylor series, q in scaled time (TimeScale
// times seconds). False when the series does not converge: the step is too long for the
// circuit's fastest time constant.
using PhiMatrix = std::array<std::array<double, kMaxStates + 1>, kMaxStates + 1>;
bool SumTransition(const Model& m, double q, PhiMatrix& phiSum);

// Forgets every cached configuration.
void ResetCache(Model& m);

// The fractional part x - floor(x), in [0, 1).
double Fraction(double x);

}  // namespace cirvo
