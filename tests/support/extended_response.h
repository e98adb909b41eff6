// A third way to T(jw) = C (jwI - A)^-1 b + D, to decide between the frequency window's two
// (the coefficient polynomials and the direct state-space evaluation) when they disagree:
// Gauss-Jordan elimination with partial pivoting on the model as it stands, in extended
// precision, with a bound on the error a backward-stable double-precision method may have on
// that model.
#pragma once

#include <array>
#include <complex>
#include <string>

#include "model/model.h"

namespace cirvo::test {

struct ExtendedResponse {
  static constexpr int kOutputs = 10;  // outputs 1..9
  std::array<std::complex<long double>, kOutputs> T{};
  // (n eps cond(jwI - A) with room to spare, at least 1e-9) |C_j| |x|: how far a sound
  // double-precision result may lie from T[j]. cond is the 1-norm condition number.
  std::array<long double, kOutputs> Bound{};
  bool Singular = false;  // jwI - A has no inverse in extended precision
};

// T_j for j = 1..outputs with A in ABCD rows and columns 1..StateCount, b in column
// inputColumn, C and D in rows StateCount + j.
ExtendedResponse SolveExtended(const Model& m, int inputColumn, int outputs, double w);

// |a - b| within bound.
bool WithinBound(std::complex<double> a, std::complex<long double> b, long double bound);

// The direct evaluation against the coefficient path at w, output by output (1..outputs): ""
// when every pair agrees to 1e-6 or, where it does not, the extended solve finds the direct
// value within its bound (the coefficients are the ones off: offCount counts them); otherwise a
// line saying what differs. A NaN from the direct path is always a fault.
std::string CompareWithCoefficients(const Model& m, int inputColumn, int outputs, double w,
                                    const std::array<std::complex<double>, 10>& direct,
                                    const std::array<std::complex<double>, 10>& coefficients,
                                    int* offCount = nullptr);

}  // namespace cirvo::test
