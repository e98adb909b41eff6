#include "freq/direct_response.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <system_error>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CIRVO_DIRECT_WIDE 1
#endif

namespace cirvo {
namespace {

using Complex = std::complex<double>;

// a / b without the library's slow path; b is never zero here.
Complex Divide(Complex a, Complex b) {
  // Smith's form keeps the intermediate products in range.
  if (std::fabs(b.real()) >= std::fabs(b.imag())) {
    double r = b.imag() / b.real(), den = b.real() + b.imag() * r;
    return {(a.real() + a.imag() * r) / den, (a.imag() - a.real() * r) / den};
  }
  double r = b.real() / b.imag(), den = b.real() * r + b.imag();
  return {(a.real() * r + a.imag()) / den, (a.imag() * r - a.real()) / den};
}

double Size(Complex z) {
  return std::fabs(z.real()) + std::fabs(z.imag());
}

Complex Times(Complex a, Complex b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// out[i] = sum over l of m[l][i] y[l], i < n: each sum from 0 in the order of l, each product
// and addition rounded on its own (as s += m * y with a real m does it).
void CombineRows(const LaneMatrix& m, const Complex* y, int n, Complex* out) {
  for (int i = 0; i < n; ++i) {
    Complex s(0, 0);
    for (int l = 0; l < n; ++l) s += m[size_t(l)][size_t(i)] * y[l];
    out[i] = s;
  }
}

#ifdef CIRVO_DIRECT_WIDE
// The same, four values of i in the lanes of a register: the same products and sums in the
// same order, multiply and add kept apart (no fused multiply-add is enabled here).
__attribute__((target("avx2"))) void CombineRowsWide(const LaneMatrix& m, const Complex* y, int n,
                                                     Complex* out) {
  for (int i = 0; i < n; i += 4) {
    __m256d re = _mm256_setzero_pd(), im = _mm256_setzero_pd();
    for (int l = 0; l < n; ++l) {
      const __m256d column = _mm256_loadu_pd(&m[size_t(l)][size_t(i)]);
      re = _mm256_add_pd(re, _mm256_mul_pd(column, _mm256_set1_pd(y[l].real())));
      im = _mm256_add_pd(im, _mm256_mul_pd(column, _mm256_set1_pd(y[l].imag())));
    }
    alignas(32) double r[4], j[4];
    _mm256_store_pd(r, re);
    _mm256_store_pd(j, im);
    for (int k = 0; k < 4 && i + k < n; ++k) out[i + k] = Complex(r[k], j[k]);
  }
}

bool HasWideCombine() {
  static const bool avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return avx2;
}
#endif

}  // namespace

void CombineLanes(const LaneMatrix& m, const Complex* y, int n, Complex* out, bool wide) {
#ifdef CIRVO_DIRECT_WIDE
  if (wide && HasWideCombine()) {
    CombineRowsWide(m, y, n, out);
    return;
  }
#endif
  (void)wide;
  CombineRows(m, y, n, out);
}

void DirectResponse::Prepare(const Model& m, int inputColumn, int outputs) {
  ++preparations_;
  n_ = std::clamp<int>(m.StateCount, 0, kMaxStates);
  outputs_ = std::clamp(outputs, 0, kOutputs - 1);
  const int n = n_;
  const bool columnOk = inputColumn > 0 && inputColumn < kMatCols;
  for (int i = 0; i < n; ++i) {
    for (int l = 0; l < n; ++l) h_[i][l] = m.ABCD[i + 1][l + 1];
    b_[i] = columnOk ? m.ABCD[i + 1][inputColumn] : 0.0;
  }
  for (int j = 1; j <= outputs_; ++j) {
    const int row = n + j;
    const bool rowOk = row < kMatRows;
    for (int l = 0; l < n; ++l) c_[j][l] = rowOk ? m.ABCD[row][l + 1] : 0.0;
    d_[j] = rowOk && columnOk ? m.ABCD[row][inputColumn] : 0.0;
  }

  // Balancing first: a similarity by powers of two (exact) that evens out the norms of each
  // row and column. The states of a stiff circuit differ by many decades in scale, and an
  // orthogonal reduction of the unbalanced matrix would smear the rounding of its large
  // entries over the small ones.
  a0_ = h_;
  b0_ = b_;
  c0_ = c_;
  for (int i = 0; i < n; ++i) {
    s_[i] = 1;
    q_[i].fill(0);
    q_[i][i] = 1;
  }
  Balance();

  // Householder: for column k, the reflection P = I - 2vv' maps rows k+1..n-1 of that column
  // onto row k+1. H := PHP, b := Pb, C := CP.
  std::array<double, kMaxStates> v{};
  for (int k = 0; k + 2 < n; ++k) {
    double scale = 0;
    for (int i = k + 1; i < n; ++i) scale = std::max(scale, std::fabs(h_[i][k]));
    if (scale == 0) continue;  // already reduced
    double norm2 = 0;
    for (int i = k + 1; i < n; ++i) {
      v[i] = h_[i][k] / scale;
      norm2 += v[i] * v[i];
    }
    double alpha = std::sqrt(norm2);
    if (v[k + 1] > 0) alpha = -alpha;
    v[k + 1] -= alpha;  // v = x - alpha e1, with no cancellation
    double vv = 0;
    for (int i = k + 1; i < n; ++i) vv += v[i] * v[i];
    if (vv == 0) continue;
    const double beta = 2 / vv;
    // From the left: rows k+1..n-1, columns k..n-1.
    for (int col = k; col < n; ++col) {
      double s = 0;
      for (int i = k + 1; i < n; ++i) s += v[i] * h_[i][col];
      s *= beta;
      for (int i = k + 1; i < n; ++i) h_[i][col] -= s * v[i];
    }
    double s = 0;
    for (int i = k + 1; i < n; ++i) s += v[i] * b_[i];
    s *= beta;
    for (int i = k + 1; i < n; ++i) b_[i] -= s * v[i];
    // From the right: every row, columns k+1..n-1.
    for (int row = 0; row < n; ++row) {
      double t = 0;
      for (int i = k + 1; i < n; ++i) t += h_[row][i] * v[i];
      t *= beta;
      for (int i = k + 1; i < n; ++i) h_[row][i] -= t * v[i];
    }
    for (int j = 1; j <= outputs_; ++j) {
      double t = 0;
      for (int i = k + 1; i < n; ++i) t += c_[j][i] * v[i];
      t *= beta;
      for (int i = k + 1; i < n; ++i) c_[j][i] -= t * v[i];
    }
    for (int row = 0; row < n; ++row) {
      double t = 0;
      for (int i = k + 1; i < n; ++i) t += q_[row][i] * v[i];
      t *= beta;
      for (int i = k + 1; i < n; ++i) q_[row][i] -= t * v[i];
    }
    // The column below the subdiagonal is zero by construction.
    h_[k + 1][k] = alpha * scale;
    for (int i = k + 2; i < n; ++i) h_[i][k] = 0;
  }
  hNorm_ = 0;
  for (int i = 0; i < n; ++i) {
    double sum = 0;
    for (int l = 0; l < n; ++l) sum += std::fabs(h_[i][l]);
    hNorm_ = std::max(hNorm_, sum);
  }
  for (auto& row : qByColumn_) row.fill(0);
  for (auto& row : qByRow_) row.fill(0);
  for (int l = 0; l < n; ++l) {
    for (int i = 0; i < n; ++i) {
      qByColumn_[size_t(l)][size_t(i)] = q_[size_t(i)][size_t(l)];
      qByRow_[size_t(l)][size_t(i)] = q_[size_t(l)][size_t(i)];
    }
  }
}

void DirectResponse::Balance() {
  const int n = n_;
  constexpr double kRadix = 2;
  bool changed = true;
  for (int pass = 0; changed && pass < 100; ++pass) {
    changed = false;
    for (int i = 0; i < n; ++i) {
      double c = 0, r = 0;
      for (int l = 0; l < n; ++l) {
        if (l == i) continue;
        c += std::fabs(h_[l][i]);
        r += std::fabs(h_[i][l]);
      }
      if (c == 0 || r == 0) continue;
      double g = r / kRadix, f = 1, s = c + r;
      while (c < g) {
        f *= kRadix;
        c *= kRadix * kRadix;
      }
      g = r * kRadix;
      while (c >= g) {
        f /= kRadix;
        c /= kRadix * kRadix;
      }
      if ((c + r) / f < 0.95 * s) {
        changed = true;
        // State i scaled by f: x_i' = x_i / f. Row i of A and b divide by f, column i of A and
        // of C multiply by it.
        for (int l = 0; l < n; ++l) h_[i][l] /= f;
        for (int l = 0; l < n; ++l) h_[l][i] *= f;
        b_[i] /= f;
        s_[i] *= f;
        for (int j = 1; j <= outputs_; ++j) c_[j][i] *= f;
      }
    }
  }
}

void DirectResponse::Evaluate(double w, std::array<Complex, kOutputs>& t) const {
  const int n = n_;
  // a = jwI - H, upper Hessenberg, reduced to upper triangular in place; the row exchanges and
  // multipliers are kept to solve a second right-hand side. Only the Hessenberg part is written
  // and read, so the matrix is kept per thread rather than cleared at every point.
  thread_local std::array<std::array<Complex, kMaxStates>, kMaxStates> a;
  for (int i = 0; i < n; ++i) {
    for (int l = (i > 0 ? i - 1 : 0); l < n; ++l) a[i][l] = Complex(-h_[i][l], 0);
    a[i][i] += Complex(0, w);
  }
  const double zeroPivot =
      std::max(std::numeric_limits<double>::epsilon() * (hNorm_ + std::fabs(w)), 1e-300);
  std::array<bool, kMaxStates> swapped{};
  std::array<Complex, kMaxStates> factor{};
  // Elimination of the subdiagonal, choosing the larger of the two candidate pivots.
  for (int k = 0; k + 1 < n; ++k) {
    if (Size(a[k + 1][k]) > Size(a[k][k])) {
      for (int l = k; l < n; ++l) std::swap(a[k][l], a[k + 1][l]);
      swapped[k] = true;
    }
    if (a[k + 1][k] == Complex(0, 0)) continue;
    factor[k] = Divide(a[k + 1][k], a[k][k]);
    for (int l = k + 1; l < n; ++l) a[k + 1][l] -= Times(factor[k], a[k][l]);
  }
  auto solve = [&](std::array<Complex, kMaxStates>& x) {
    for (int k = 0; k + 1 < n; ++k) {
      if (swapped[k]) std::swap(x[k], x[k + 1]);
      x[k + 1] -= Times(factor[k], x[k]);
    }
    for (int i = n - 1; i >= 0; --i) {
      Complex s = x[i];
      for (int l = i + 1; l < n; ++l) s -= Times(a[i][l], x[l]);
      // A pivot of exactly zero (w on an undamped pole) gives a very large, finite value, as
      // the coefficient path's stand-in for a zero denominator does: the pivot becomes the
      // rounding of the matrix, not a fixed tiny number that any state would overflow over.
      Complex pivot = a[i][i] == Complex(0, 0) ? Complex(zeroPivot, 0) : a[i][i];
      x[i] = Divide(s, pivot);
    }
  };
  // Back to the model's states: x = S Q y.
  auto toStates = [&](const std::array<Complex, kMaxStates>& y,
                      std::array<Complex, kMaxStates>& x) {
    CombineLanes(qByColumn_, y.data(), n, x.data());
    for (int i = 0; i < n; ++i) x[i] = s_[i] * x[i];
  };

  std::array<Complex, kMaxStates> y, x;
  for (int i = 0; i < n; ++i) y[i] = Complex(b_[i], 0);
  solve(y);
  toStates(y, x);

  // One step of refinement: r = b - (jwI - A) x in extended precision, taken into the reduced
  // basis (Q' S^-1 r) and solved with the same elimination.
  using Wide = std::complex<long double>;
  std::array<Complex, kMaxStates> r, z;
  bool finite = true;
  for (int i = 0; i < n; ++i) {
    Wide s((long double)b0_[i], 0);
    s -= Wide(0, w) * Wide(x[i].real(), x[i].imag());
    for (int l = 0; l < n; ++l) s += (long double)a0_[i][l] * Wide(x[l].real(), x[l].imag());
    r[i] = Complex(double(s.real() / s_[i]), double(s.imag() / s_[i]));
    finite = finite && std::isfinite(r[i].real()) && std::isfinite(r[i].imag());
  }
  if (finite) {
    CombineLanes(qByRow_, r.data(), n, z.data());
    solve(z);
    std::array<Complex, kMaxStates> dx;
    toStates(z, dx);
    bool usable = true;
    for (int i = 0; i < n; ++i)
      usable = usable && std::isfinite(dx[i].real()) && std::isfinite(dx[i].imag());
    if (usable)
      for (int i = 0; i < n; ++i) x[i] += dx[i];
  }

  for (int j = 1; j <= outputs_; ++j) {
    Wide sum((long double)d_[j], 0);
    // A state the output does not read adds nothing, however large it is.
    for (int l = 0; l < n; ++l)
      if (c0_[j][l] != 0) sum += (long double)c0_[j][l] * Wide(x[l].real(), x[l].imag());
    t[j] = Complex(double(sum.real()), double(sum.imag()));
  }
}

void DirectResponse::EvaluateAll(const std::vector<double>& w, std::vector<Values>& out) const {
  out.assign(w.size(), Values{});
  // Below this much work per sweep (points times states squared) the threads cost more than
  // they save.
  constexpr double kWorthThreads = 200000;
  constexpr size_t kChunk = 32;
  const unsigned cores = std::thread::hardware_concurrency();
  const unsigned helpers = std::min(7u, cores > 1 ? cores - 1 : 0u);
  if (helpers == 0 || double(w.size()) * n_ * n_ < kWorthThreads) {
    for (size_t k = 0; k < w.size(); ++k) Evaluate(w[k], out[k]);
    return;
  }
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (;;) {
      const size_t first = next.fetch_add(kChunk);
      if (first >= w.size()) return;
      const size_t last = std::min(w.size(), first + kChunk);
      for (size_t k = first; k < last; ++k) Evaluate(w[k], out[k]);
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  for (unsigned i = 0; i < helpers; ++i) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones there are (and this one) do it all
    }
  }
  work();
  for (auto& t : threads) t.join();
}

}  // namespace cirvo
