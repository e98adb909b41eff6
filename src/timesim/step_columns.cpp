#include "timesim/step_columns.h"

#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CIRVO_WIDE_X86 1
#endif

namespace cirvo {

void StoreStepColumns(const std::array<std::array<double, kMatCols>, kMatRows>& slot, int states,
                      int cols, StepColumnSlot& out) {
  out.Valid = false;
  if (states < 1 || states > kMaxStates || cols < 1 || cols >= kMatCols) return;
  for (auto& column : out.Col) column.fill(0);
  for (int i = 1; i <= states; ++i)
    for (int c = 1; c <= cols; ++c) out.Col[size_t(c)][size_t(i - 1)] = slot[size_t(i)][size_t(c)];
  out.States = int16_t(states);
  out.Cols = int16_t(cols);
  out.Valid = true;
}

#ifdef CIRVO_WIDE_X86
namespace {

// Groups of four states; every lane's sum starts at 0 and adds the products in column order.
// Multiply and add stay separate instructions (no fused multiply-add is enabled here), each
// rounded as the row-by-row sum rounds them. The groups are spelt out (G...) so that their sums
// stay in registers.
template <size_t... G>
__attribute__((target("avx2"))) void WideRows(const StepColumnSlot& columns, const double* v,
                                              int states, int cols, double* out,
                                              std::index_sequence<G...>) {
  constexpr size_t kGroups = sizeof...(G);
  __m256d acc[kGroups];
  ((acc[G] = _mm256_setzero_pd()), ...);
  for (int c = 1; c <= cols; ++c) {
    const __m256d x = _mm256_broadcast_sd(&v[c]);
    const double* column = columns.Col[size_t(c)].data();
    ((acc[G] = _mm256_add_pd(acc[G], _mm256_mul_pd(x, _mm256_loadu_pd(column + 4 * G)))), ...);
  }
  alignas(32) double sums[4 * kGroups];
  (_mm256_store_pd(sums + 4 * G, acc[G]), ...);
  for (int i = 0; i < states; ++i) out[i] = sums[i];
}

}  // namespace

bool WideStateUpdateAvailable() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}

bool WideStateUpdate(const StepColumnSlot& columns, const double* v, int states, int cols,
                     double* out) {
  if (states < kWideStates || !columns.Valid || columns.States != states || columns.Cols != cols ||
      !WideStateUpdateAvailable())
    return false;
  switch ((states + 3) / 4) {
    case 4:
      WideRows(columns, v, states, cols, out, std::make_index_sequence<4>());
      return true;
    case 5:
      WideRows(columns, v, states, cols, out, std::make_index_sequence<5>());
      return true;
    case 6:
      WideRows(columns, v, states, cols, out, std::make_index_sequence<6>());
      return true;
    case 7:
      WideRows(columns, v, states, cols, out, std::make_index_sequence<7>());
      return true;
    default:
      return false;
  }
}
#else
bool WideStateUpdateAvailable() {
  return false;
}

bool WideStateUpdate(const StepColumnSlot&, const double*, int, int, double*) {
  return false;
}
#endif

}  // namespace cirvo
