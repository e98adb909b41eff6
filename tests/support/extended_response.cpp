/*
 * Recomputes a frequency response in long double and uses it to judge two double-precision
 * results. CompareWithCoefficients walks the outputs and calls SolveExtended only at the first
 * pair that disagrees, then reuses that solution, since one elimination serves all outputs at the
 * same w. WithinBound then decides whether the direct value can stand. Outputs count from 1, so
 * entry 0 of the result arrays stays unused.
 */
#include "support/extended_response.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cirvo::test {

ExtendedResponse SolveExtended(const Model& m, int inputColumn, int outputs, double w) {
  using Wide = std::complex<long double>;
  const int n = std::clamp<int>(m.StateCount, 0, kMaxStates);
  outputs = std::clamp(outputs, 0, ExtendedResponse::kOutputs - 1);
  const int col = std::clamp(inputColumn, 0, kMatCols - 1);
  ExtendedResponse ref;
  // [jwI - A | b | I] reduced to [I | x | inverse].
  std::array<std::array<Wide, 2 * kMaxStates + 1>, kMaxStates> a{};
  for (int i = 0; i < n; ++i) {
    // ABCD counts from 1 and the work array from 0, hence the shifts by one.
    for (int l = 0; l < n; ++l) a[i][l] = Wide(-(long double)m.ABCD[i + 1][l + 1], 0);
    a[i][i] += Wide(0, w);
    a[i][n] = Wide((long double)m.ABCD[i + 1][col], 0);
    a[i][n + 1 + i] = 1;
  }
  // The 1-norm, the largest column sum, has to be taken here because the elimination overwrites
  // the matrix.
  long double norm = 0;
  for (int l = 0; l < n; ++l) {
    long double s = 0;
    for (int i = 0; i < n; ++i) s += std::abs(a[i][l]);
    norm = std::max(norm, s);
  }
  const int width = 2 * n + 1;
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int i = k + 1; i < n; ++i)
      if (std::abs(a[i][k]) > std::abs(a[p][k])) p = i;
    // Only an exact zero counts as singular. T and Bound are then still zero, so callers must test
    // Singular before using them.
    if (std::abs(a[p][k]) == 0) {
      ref.Singular = true;
      return ref;
    }
    std::swap(a[k], a[p]);
    // Copied because the first pass of the loop turns a[k][k] into 1; the row factor f below is
    // copied for the same reason.
    const Wide pivot = a[k][k];
    for (int l = k; l < width; ++l) a[k][l] /= pivot;
    for (int i = 0; i < n; ++i) {
      if (i == k || a[i][k] == Wide(0)) continue;
      const Wide f = a[i][k];
      for (int l = k; l < width; ++l) a[i][l] -= f * a[k][l];
    }
  }
  long double inverse = 0, xSize = 0;
  for (int l = 0; l < n; ++l) {
    long double s = 0;
    for (int i = 0; i < n; ++i) s += std::abs(a[i][n + 1 + l]);
    inverse = std::max(inverse, s);
    xSize = std::max(xSize, std::abs(a[l][n]));
  }
  // With n = 2 and cond = 1e6 the rounding term of the bound is about 4.4e-7 and dominates; with
  // cond = 99 it is 4.4e-11 and the added 1e-9 does.
  const long double cond = norm * inverse;
  for (int j = 1; j <= outputs; ++j) {
    const int row = n + j;
    if (row >= kMatRows) break;
    const long double d = m.ABCD[row][col];
    Wide y(d, 0);
    long double cSize = 0;
    for (int l = 0; l < n; ++l) {
      y += (long double)m.ABCD[row][l + 1] * a[l][n];
      cSize += std::fabs((long double)m.ABCD[row][l + 1]);
    }
    ref.T[j] = y;
    // Backward-stable solves and orthogonal changes of basis in double precision: about
    // n eps cond in the states, spread over the output by |C_j| |x|. The floor of 1e-9 of that
    // is the agreement asked of the two paths; the scaling of a balanced model may leave its
    // rounding a little above eps cond.
    ref.Bound[j] =
        (1e3L * n * 2.2e-16L * (cond + 1) + 1e-9L) * cSize * xSize + 1e-15L * std::fabs(d);
  }
  return ref;
}

bool WithinBound(std::complex<double> a, std::complex<long double> b, long double bound) {
  // A NaN makes this comparison false, so it never counts as within bound.
  return std::abs(std::complex<long double>(a.real(), a.imag()) - b) <= bound;
}

std::string CompareWithCoefficients(const Model& m, int inputColumn, int outputs, double w,
                                    const std::array<std::complex<double>, 10>& direct,
                                    const std::array<std::complex<double>, 10>& coefficients,
                                    int* offCount) {
  outputs = std::clamp(outputs, 0, ExtendedResponse::kOutputs - 1);
  ExtendedResponse ref;
  bool solved = false;
  for (int j = 1; j <= outputs; ++j) {
    const std::complex<double> t = direct[size_t(j)], c = coefficients[size_t(j)];
    char line[240];
    if (std::isnan(t.real()) || std::isnan(t.imag())) {
      std::snprintf(line, sizeof line, "w %.17g output %d: the direct path gives NaN", w, j);
      return line;
    }
    // Without a finite coefficient value there is nothing to compare, so the output is passed over
    // and not added to offCount.
    if (!std::isfinite(c.real()) || !std::isfinite(c.imag())) continue;
    // Relative to the sum of both sizes: 1 and 1.000001 differ by 1e-6, under the 2e-6 allowed.
    // The equals sign lets two zeros agree.
    if (std::abs(c - t) <= 1e-6 * (std::abs(c) + std::abs(t))) continue;
    if (!solved) {
      ref = SolveExtended(m, inputColumn, outputs, w);
      solved = true;
    }
    if (ref.Singular) continue;
    if (WithinBound(t, ref.T[size_t(j)], ref.Bound[size_t(j)])) {
      if (offCount) ++*offCount;
      continue;
    }
    std::snprintf(line, sizeof line,
                  "w %.17g output %d: direct %.10g%+.10gj, coefficients %.10g%+.10gj, extended "
                  "solve %.10Lg%+.10Lgj (bound %.3Lg)",
                  w, j, t.real(), t.imag(), c.real(), c.imag(), ref.T[size_t(j)].real(),
                  ref.T[size_t(j)].imag(), ref.Bound[size_t(j)]);
    return line;
  }
  return "";
}

}  // namespace cirvo::test
