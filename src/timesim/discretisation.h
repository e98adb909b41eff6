// Discretisation of the state-space model for one calculation step: x(k+1) = Phi x(k) + Gamma u(k)
// with a zero-order hold on the inputs, and the output rows pre-scaled to screen units.
#pragma once

#include <algorithm>
#include <string>

#include "model/model.h"
#include "timesim/scope_state.h"

namespace cirvo {

// Reads the nine settings boxes and the AC marks of `c`, stores them in SweepSettings(0..8),
// derives TimeStep, PixelStep, SamplesPerSweep, Sensitivity and Baseline and writes slot
// m.CacheSlot of StepMat (unless that slot is current). A refused setting is reported in
// s.SettingsError (and s.RefusedChannel): the caller does not sweep, the window marks the field.
void ExpDeltaT(Model& m, ScopeEngine& s, const ScopeControls& c);

// The calculation step ExpDeltaT derives from a timebase text (SweepSettings slot 7) and a
// resolution text (slot 8), with its corrections: a timebase that is not above 0 reads as 1,
// the resolution as a whole number from 1 to 199.
double CalculationStep(const std::string& timebase, const std::string& resolution);

// What the sweep reads from a typed timebase and resolution, for the boxes' tooltips:
// "Reads as 10 ms/div", "Reads as 1 s/div (no time above 0 was found)"; "Reads as 2
// iterations per pixel".
std::string TimebaseReading(const std::string& timebase);
std::string ResolutionReading(const std::string& resolution);
// A channel's box, "Y/div[,shift]" as the screen scaling reads it: "Reads as 2 V/div",
// "Reads as 500 mA/div, shifted 1.5 div"; a Y/div of 0 is refused by the sweep.
std::string ChannelReading(const std::string& channel, bool current);

// One row of the slot in use against the present inputs and states.
inline double Mat(const Model& m, const ScopeEngine& s, int row) {
  const auto& r = s.StepMat[size_t(m.CacheSlot)][size_t(row)];
  double sum = 0;
  for (int col = 1; col <= m.MatCols; ++col) sum += s.SimVector[size_t(col)] * r[size_t(col)];
  return sum;
}

// Four rows against the present inputs and states at once: the four sums are independent, so
// they share the pass over the vector instead of waiting on one another's additions. Each is
// summed in Mat's column order from 0, so every result is Mat's to the bit.
inline void Mat4(const Model& m, const ScopeEngine& s, const double* r0, const double* r1,
                 const double* r2, const double* r3, double* sums) {
  const double* v = s.SimVector.data();
  double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  for (int col = 1; col <= m.MatCols; ++col) {
    const double x = v[col];
    s0 += x * r0[col];
    s1 += x * r1[col];
    s2 += x * r2[col];
    s3 += x * r3[col];
  }
  sums[0] = s0;
  sums[1] = s1;
  sums[2] = s2;
  sums[3] = s3;
}

// Mat of each row in rows[0..count-1] into out[0..count-1], four rows at a time; a last group
// of fewer than four repeats its last row rather than going one row at a time.
inline void MatRowList(const Model& m, const ScopeEngine& s, const int* rows, int count,
                       double* out) {
  const auto& slot = s.StepMat[size_t(m.CacheSlot)];
  for (int k = 0; k < count; k += 4) {
    const double* r[4];
    for (int j = 0; j < 4; ++j) r[j] = slot[size_t(rows[std::min(k + j, count - 1)])].data();
    double sums[4];
    Mat4(m, s, r[0], r[1], r[2], r[3], sums);
    for (int j = 0; j < 4 && k + j < count; ++j) out[k + j] = sums[j];
  }
}

// Mat of rows first..first+count-1 into out[0..count-1], as MatRowList.
inline void MatRows(const Model& m, const ScopeEngine& s, int first, int count, double* out) {
  const auto& slot = s.StepMat[size_t(m.CacheSlot)];
  const int last = first + count - 1;
  for (int k = 0; k < count; k += 4) {
    const int row = first + k;
    double sums[4];
    Mat4(m, s, slot[size_t(row)].data(), slot[size_t(std::min(row + 1, last))].data(),
         slot[size_t(std::min(row + 2, last))].data(), slot[size_t(std::min(row + 3, last))].data(),
         sums);
    for (int j = 0; j < 4 && k + j < count; ++j) out[k + j] = sums[j];
  }
}

// PhiSum := e^(A q) - I of ABCD's state block by its Taylor series, q in scaled time (TimeScale
// times seconds). False when the series does not converge: the step is too long for the
// circuit's fastest time constant.
using PhiMatrix = std::array<std::array<double, kMaxStates + 1>, kMaxStates + 1>;
bool SumTransition(const Model& m, double q, PhiMatrix& phiSum);

// The fewest iterations (1..199, the resolution setting) whose calculation step the present
// circuit takes at this timebase (seconds per division); 0 when none up to 199 does.
int FittingIterations(const Model& m, double timebase);

// What a rejected timebase is told: "(Iterations 40 would fit)", or, when no resolution is
// fine enough, "(no Iterations value up to 199 fits: choose fewer seconds per division)".
std::string FittingIterationsHint(const Model& m, double timebase);

// Forgets every cached configuration.
void ResetCache(Model& m);

// The fractional part x - floor(x), in [0, 1).
double Fraction(double x);

}  // namespace cirvo
