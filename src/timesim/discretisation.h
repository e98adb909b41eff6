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
