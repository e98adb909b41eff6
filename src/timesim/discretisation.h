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

// The most rows MatGroup sums in one pass.
constexpr int kMatGroupRows = 8;

// K rows (1 to 8) against v[1..cols], the present inputs and states, in one pass over the
// vector: the sums are independent, so they share the pass instead of waiting on one another's
// additions. Row j is row(j), indexed from column 0; its sum goes to put(j, sum), in row order.
// Each is summed from 0 in Mat's column order with a separate multiply and add, so every result
// is Mat's to the bit.
template <int K, typename Row, typename Put>
inline void MatGroup(const double* v, int cols, Row row, Put put) {
  static_assert(K >= 1 && K <= kMatGroupRows);
  // The rows and sums spelt out, so that the sums stay in registers.
  const double* r0 = row(0);
  const double* r1 = K > 1 ? row(1) : r0;
  const double* r2 = K > 2 ? row(2) : r0;
  const double* r3 = K > 3 ? row(3) : r0;
  const double* r4 = K > 4 ? row(4) : r0;
  const double* r5 = K > 5 ? row(5) : r0;
  const double* r6 = K > 6 ? row(6) : r0;
  const double* r7 = K > 7 ? row(7) : r0;
  double s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0, s6 = 0, s7 = 0;
  for (int col = 1; col <= cols; ++col) {
    const double x = v[col];
    s0 += x * r0[col];
    if constexpr (K > 1) s1 += x * r1[col];
    if constexpr (K > 2) s2 += x * r2[col];
    if constexpr (K > 3) s3 += x * r3[col];
    if constexpr (K > 4) s4 += x * r4[col];
    if constexpr (K > 5) s5 += x * r5[col];
    if constexpr (K > 6) s6 += x * r6[col];
    if constexpr (K > 7) s7 += x * r7[col];
  }
  put(0, s0);
  if constexpr (K > 1) put(1, s1);
  if constexpr (K > 2) put(2, s2);
  if constexpr (K > 3) put(3, s3);
  if constexpr (K > 4) put(4, s4);
  if constexpr (K > 5) put(5, s5);
  if constexpr (K > 6) put(6, s6);
  if constexpr (K > 7) put(7, s7);
}

// Mat of the rows row(0..count-1), each handed to put(k, sum) in row order: eight at a time,
// then the rest as one group of their own (a small circuit's two states are one pass of two
// rows). Always inline: the calculation step of a small circuit is not much more than this, and
// a call costs it the saving and restoring of registers; and what put does with a sum (the step
// holds and tests each state) is done while the sum is still in a register.
template <typename Row, typename Put>
[[gnu::always_inline]] inline void MatGroups(const ScopeEngine& s, int cols, Row row, int count,
                                             Put put) {
  const double* v = s.SimVector.data();
  int k = 0;
  auto at = [&](int j) { return row(k + j); };
  auto to = [&](int j, double sum) { put(k + j, sum); };
  for (; k + kMatGroupRows <= count; k += kMatGroupRows) MatGroup<kMatGroupRows>(v, cols, at, to);
  switch (count - k) {
    case 7:
      MatGroup<7>(v, cols, at, to);
      break;
    case 6:
      MatGroup<6>(v, cols, at, to);
      break;
    case 5:
      MatGroup<5>(v, cols, at, to);
      break;
    case 4:
      MatGroup<4>(v, cols, at, to);
      break;
    case 3:
      MatGroup<3>(v, cols, at, to);
      break;
    case 2:
      MatGroup<2>(v, cols, at, to);
      break;
    case 1:
      MatGroup<1>(v, cols, at, to);
      break;
    default:
      break;
  }
}

// Mat of each row in rows[0..count-1] into out[0..count-1], as MatGroups sums them.
inline void MatRowList(const Model& m, const ScopeEngine& s, const int* rows, int count,
                       double* out) {
  const auto& slot = s.StepMat[size_t(m.CacheSlot)];
  MatGroups(
      s, m.MatCols, [&](int k) { return slot[size_t(rows[k])].data(); }, count,
      [out](int k, double sum) { out[k] = sum; });
}

// Mat of rows first..first+count-1 into out[0..count-1], as MatGroups sums them (inline in the
// calculation step, as MatGroups is).
[[gnu::always_inline]] inline void MatRows(const Model& m, const ScopeEngine& s, int first,
                                           int count, double* out) {
  const auto& slot = s.StepMat[size_t(m.CacheSlot)];
  MatGroups(
      s, m.MatCols, [&](int k) { return slot[size_t(first + k)].data(); }, count,
      [out](int k, double sum) { out[k] = sum; });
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
