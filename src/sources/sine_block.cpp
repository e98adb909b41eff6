#include "sources/sine_block.h"

#include <array>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#define CIRVO_SINE_BLOCK_X86 1
#endif

namespace cirvo {

#ifdef CIRVO_SINE_BLOCK_X86
namespace {

// sin and cos of a point, each as a double and the double nearest what it leaves. Summed as
// series in quadruple precision (113 bits): far more than the 2^-60 the vector paths need.
struct SinCosPoint {
  double SinHi, SinLo, CosHi, CosLo;
};

SinCosPoint SinCosOf(__float128 x) {
  __float128 sinSum = 0, cosSum = 0, term = 1;  // term = x^k / k!
  for (int k = 0; k < 40; ++k) {
    switch (k % 4) {
      case 0:
        cosSum += term;
        break;
      case 1:
        sinSum += term;
        break;
      case 2:
        cosSum -= term;
        break;
      default:
        sinSum -= term;
        break;
    }
    term = term * x / (k + 1);
  }
  SinCosPoint p;
  p.SinHi = double(sinSum);
  p.SinLo = double(sinSum - __float128(p.SinHi));
  p.CosHi = double(cosSum);
  p.CosLo = double(cosSum - __float128(p.CosHi));
  return p;
}

// The four-lane path's table: the points i/64 for i in [-kTableHalf, kTableHalf], one row of
// four doubles each; a reduced argument of at most pi/4 (0.7854) is within 1/128 of one.
constexpr int kTableHalf = 51;
struct alignas(32) TableRow {
  SinCosPoint P;
};
using FourLaneTable = std::array<TableRow, 2 * kTableHalf + 1>;

const FourLaneTable& FourLanePoints() {
  static const FourLaneTable table = [] {
    FourLaneTable t{};
    for (int i = -kTableHalf; i <= kTableHalf; ++i)
      t[size_t(i + kTableHalf)].P = SinCosOf(__float128(i) / 64);
    return t;
  }();
  return table;
}

// The eight-lane path's table: the points i/16 for i in 0..13 (|r| of at most pi/4 is within
// 1/32 of one), each column in sixteen doubles, two vector registers that a lane's index picks
// from.
struct EightLaneTable {
  alignas(64) std::array<double, 16> SinHi{}, SinLo{}, CosHi{}, CosLo{};
};

const EightLaneTable& EightLanePoints() {
  static const EightLaneTable table = [] {
    EightLaneTable t;
    for (size_t i = 0; i < 14; ++i) {
      const SinCosPoint p = SinCosOf(__float128(int(i)) / 16);
      t.SinHi[i] = p.SinHi;
      t.SinLo[i] = p.SinLo;
      t.CosHi[i] = p.CosHi;
      t.CosLo[i] = p.CosLo;
    }
    return t;
  }();
  return table;
}

// pi/2 in three doubles, and 2/pi.
constexpr double kHalfPiA = 0x1.921fb54442d18p+0;
constexpr double kHalfPiB = 0x1.1a62633145c07p-54;
constexpr double kHalfPiC = -0x1.f1976b7ed8fbcp-110;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// A sine whose sum lies within 0.5 - kAcceptUlps units in the last place of a midpoint goes to
// std::sin: that leaves 0.03 of a unit for the C library's departures from the nearest double
// (measured: under 0.02) and our own error (below 0.005).
constexpr double kAcceptUlps = 0.47;

// Four sines by the table of 1/64 steps; a lane the test does not accept is a NaN.
__attribute__((target("avx2,fma"))) inline void FourSines(const TableRow* table, const double* a,
                                                          double* out) {
  const __m256d x = _mm256_loadu_pd(a);
  const __m256d signBit = _mm256_set1_pd(-0.0);
  const __m256d ax = _mm256_andnot_pd(signBit, x);
  // In range: 2^-30 <= |x| <= 2^20 (false for NaN).
  const __m256d inRange = _mm256_and_pd(_mm256_cmp_pd(ax, _mm256_set1_pd(0x1p-30), _CMP_GE_OQ),
                                        _mm256_cmp_pd(ax, _mm256_set1_pd(0x1p20), _CMP_LE_OQ));
  // Out-of-range lanes are worked on as 1, so that nothing below leaves the table.
  const __m256d xs = _mm256_blendv_pd(_mm256_set1_pd(1.0), x, inRange);

  // r = x - k pi/2 as rh + rl. x - k A is exact: both are multiples of 2^-53 and the difference
  // is below 1 in size.
  const __m256d k = _mm256_round_pd(_mm256_mul_pd(xs, _mm256_set1_pd(kTwoOverPi)),
                                    _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  const __m256d u = _mm256_fnmadd_pd(k, _mm256_set1_pd(kHalfPiA), xs);
  const __m256d pb = _mm256_mul_pd(k, _mm256_set1_pd(kHalfPiB));
  const __m256d pbLo = _mm256_fmsub_pd(k, _mm256_set1_pd(kHalfPiB), pb);
  const __m256d rh = _mm256_sub_pd(u, pb);
  const __m256d t = _mm256_sub_pd(rh, u);
  const __m256d rhErr = _mm256_sub_pd(_mm256_sub_pd(u, _mm256_sub_pd(rh, t)),
                                      _mm256_add_pd(pb, t));  // u - pb - rh, exactly
  const __m256d rl = _mm256_fnmadd_pd(k, _mm256_set1_pd(kHalfPiC), _mm256_sub_pd(rhErr, pbLo));

  // The nearest table point j/64 and what is left, d = dh + rl (dh exact).
  const __m256d j = _mm256_round_pd(_mm256_mul_pd(rh, _mm256_set1_pd(64.0)),
                                    _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  const __m256d dh = _mm256_fnmadd_pd(j, _mm256_set1_pd(1.0 / 64), rh);
  const __m128i index = _mm_add_epi32(_mm256_cvtpd_epi32(j), _mm_set1_epi32(kTableHalf));
  // Each point's four doubles are one row; four rows turned into four columns.
  alignas(16) int at[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
  const __m256d p0 = _mm256_load_pd(&table[at[0]].P.SinHi);
  const __m256d p1 = _mm256_load_pd(&table[at[1]].P.SinHi);
  const __m256d p2 = _mm256_load_pd(&table[at[2]].P.SinHi);
  const __m256d p3 = _mm256_load_pd(&table[at[3]].P.SinHi);
  const __m256d lo01 = _mm256_unpacklo_pd(p0, p1);  // S0h S1h C0h C1h
  const __m256d hi01 = _mm256_unpackhi_pd(p0, p1);  // S0l S1l C0l C1l
  const __m256d lo23 = _mm256_unpacklo_pd(p2, p3);
  const __m256d hi23 = _mm256_unpackhi_pd(p2, p3);
  const __m256d sinHi = _mm256_permute2f128_pd(lo01, lo23, 0x20);
  const __m256d cosHi = _mm256_permute2f128_pd(lo01, lo23, 0x31);
  const __m256d sinLo = _mm256_permute2f128_pd(hi01, hi23, 0x20);
  const __m256d cosLo = _mm256_permute2f128_pd(hi01, hi23, 0x31);

  // Quadrant q = k mod 4: sin r, cos r, -sin r, -cos r. sin(p + d) = S cos d + C sin d and
  // cos(p + d) = C cos d - S sin d: value = A cos d + B sin d.
  const __m128i q = _mm256_cvtpd_epi32(k);
  const __m256i q64 = _mm256_cvtepi32_epi64(q);
  const __m256d odd = _mm256_castsi256_pd(
      _mm256_cmpeq_epi64(_mm256_and_si256(q64, _mm256_set1_epi64x(1)), _mm256_set1_epi64x(1)));
  const __m256d flip =
      _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(q64, _mm256_set1_epi64x(2)), 62));
  const __m256d aHi = _mm256_blendv_pd(sinHi, cosHi, odd);
  const __m256d aLo = _mm256_blendv_pd(sinLo, cosLo, odd);
  const __m256d bHi = _mm256_blendv_pd(cosHi, _mm256_xor_pd(sinHi, signBit), odd);
  const __m256d bLo = _mm256_blendv_pd(cosLo, _mm256_xor_pd(sinLo, signBit), odd);

  // sin d - d and cos d - 1 for |d| <= 1/128, to well below 2^-60 of the result.
  const __m256d d2 = _mm256_mul_pd(dh, dh);
  __m256d sp = _mm256_fmadd_pd(d2, _mm256_set1_pd(-1.0 / 5040), _mm256_set1_pd(1.0 / 120));
  sp = _mm256_fmadd_pd(d2, sp, _mm256_set1_pd(-1.0 / 6));
  const __m256d sinTail = _mm256_mul_pd(_mm256_mul_pd(dh, d2), sp);
  __m256d cp = _mm256_fmadd_pd(d2, _mm256_set1_pd(-1.0 / 720), _mm256_set1_pd(1.0 / 24));
  cp = _mm256_fmadd_pd(d2, cp, _mm256_set1_pd(-0.5));
  const __m256d cosTail = _mm256_mul_pd(d2, cp);

  // A + B dh exactly as sh + sl + pl, then the small terms.
  const __m256d ph = _mm256_mul_pd(bHi, dh);
  const __m256d pl = _mm256_fmsub_pd(bHi, dh, ph);
  const __m256d sh = _mm256_add_pd(aHi, ph);
  const __m256d v = _mm256_sub_pd(sh, aHi);
  const __m256d sl = _mm256_add_pd(_mm256_sub_pd(aHi, _mm256_sub_pd(sh, v)), _mm256_sub_pd(ph, v));
  __m256d lo = _mm256_add_pd(_mm256_add_pd(sl, pl), aLo);
  lo = _mm256_fmadd_pd(bLo, dh, lo);
  lo = _mm256_fmadd_pd(bHi, rl, lo);
  lo = _mm256_fmadd_pd(bHi, sinTail, lo);
  lo = _mm256_fmadd_pd(aHi, cosTail, lo);

  const __m256d y = _mm256_add_pd(sh, lo);
  const __m256d rest = _mm256_add_pd(_mm256_sub_pd(sh, y), lo);  // what the rounding left
  // The smaller of the units in the last place on either side of y (the power of two of y's
  // exponent times 2^-52), times the accepted fraction of it.
  const __m256d below = _mm256_mul_pd(_mm256_andnot_pd(signBit, y), _mm256_set1_pd(1 - 0x1p-53));
  const __m256d bound = _mm256_mul_pd(
      _mm256_and_pd(below, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7ff0000000000000))),
      _mm256_set1_pd(kAcceptUlps * 0x1p-52));
  const __m256d clear = _mm256_cmp_pd(_mm256_andnot_pd(signBit, rest), bound, _CMP_LE_OQ);
  _mm256_storeu_pd(out, _mm256_blendv_pd(_mm256_set1_pd(std::nan("")), _mm256_xor_pd(y, flip),
                                         _mm256_and_pd(clear, inRange)));
}

// Eight sines by the table of 1/16 steps, looked up in registers; a lane the test does not
// accept is a NaN. The sum is the four-lane path's, on |r| (sin(-r) = -sin r, cos(-r) = cos r)
// with the longer polynomials that |d| <= 1/32 needs. (The zero-masked forms of roundscale and
// the shift are the plain ones; the compiler warns about the plain ones' undefined sources.)
__attribute__((target("avx512f,avx512dq"))) inline void EightSines(const EightLaneTable& table,
                                                                   const double* a, double* out) {
  const __m512d x = _mm512_loadu_pd(a);
  const __m512i signBit = _mm512_set1_epi64(int64_t(0x8000000000000000ULL));
  const __m512d ax = _mm512_abs_pd(x);
  // In range: 2^-30 <= |x| <= 2^20 (false for NaN); other lanes are worked on as 1.
  const __mmask8 inRange = _mm512_cmp_pd_mask(ax, _mm512_set1_pd(0x1p-30), _CMP_GE_OQ) &
                           _mm512_cmp_pd_mask(ax, _mm512_set1_pd(0x1p20), _CMP_LE_OQ);
  const __m512d xs = _mm512_mask_blend_pd(inRange, _mm512_set1_pd(1.0), x);

  // r = x - k pi/2 as rh + rl, as in the four-lane path.
  const __m512d k = _mm512_maskz_roundscale_pd(0xff, _mm512_mul_pd(xs, _mm512_set1_pd(kTwoOverPi)),
                                               _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  const __m512d u = _mm512_fnmadd_pd(k, _mm512_set1_pd(kHalfPiA), xs);
  const __m512d pb = _mm512_mul_pd(k, _mm512_set1_pd(kHalfPiB));
  const __m512d pbLo = _mm512_fmsub_pd(k, _mm512_set1_pd(kHalfPiB), pb);
  const __m512d rh = _mm512_sub_pd(u, pb);
  const __m512d t = _mm512_sub_pd(rh, u);
  const __m512d rhErr = _mm512_sub_pd(_mm512_sub_pd(u, _mm512_sub_pd(rh, t)),
                                      _mm512_add_pd(pb, t));  // u - pb - rh, exactly
  const __m512d rl = _mm512_fnmadd_pd(k, _mm512_set1_pd(kHalfPiC), _mm512_sub_pd(rhErr, pbLo));

  // On |r|: the tail takes r's sign too.
  const __m512i rSign = _mm512_and_si512(_mm512_castpd_si512(rh), signBit);
  const __m512d rs = _mm512_abs_pd(rh);
  const __m512d rls = _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(rl), rSign));
  const __m512d j = _mm512_maskz_roundscale_pd(0xff, _mm512_mul_pd(rs, _mm512_set1_pd(16.0)),
                                               _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  const __m512d dh = _mm512_fnmadd_pd(j, _mm512_set1_pd(1.0 / 16), rs);  // exact
  const __m512i index = _mm512_cvtpd_epi64(j);
  const __m512d sinHi = _mm512_permutex2var_pd(_mm512_load_pd(&table.SinHi[0]), index,
                                               _mm512_load_pd(&table.SinHi[8]));
  const __m512d sinLo = _mm512_permutex2var_pd(_mm512_load_pd(&table.SinLo[0]), index,
                                               _mm512_load_pd(&table.SinLo[8]));
  const __m512d cosHi = _mm512_permutex2var_pd(_mm512_load_pd(&table.CosHi[0]), index,
                                               _mm512_load_pd(&table.CosHi[8]));
  const __m512d cosLo = _mm512_permutex2var_pd(_mm512_load_pd(&table.CosLo[0]), index,
                                               _mm512_load_pd(&table.CosLo[8]));

  // Quadrant q = k mod 4: sin r, cos r, -sin r, -cos r; value = A cos d + B sin d on |r|, then
  // the sign: -1 for q = 2, 3, and r's sign for the sines.
  const __m512i q = _mm512_cvtpd_epi64(k);
  const __mmask8 odd = _mm512_test_epi64_mask(q, _mm512_set1_epi64(1));
  const __m512i flip =
      _mm512_xor_si512(_mm512_maskz_slli_epi64(0xff, _mm512_and_si512(q, _mm512_set1_epi64(2)), 62),
                       _mm512_mask_blend_epi64(odd, rSign, _mm512_setzero_si512()));
  const __m512d negSinHi =
      _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(sinHi), signBit));
  const __m512d negSinLo =
      _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(sinLo), signBit));
  const __m512d aHi = _mm512_mask_blend_pd(odd, sinHi, cosHi);
  const __m512d aLo = _mm512_mask_blend_pd(odd, sinLo, cosLo);
  const __m512d bHi = _mm512_mask_blend_pd(odd, cosHi, negSinHi);
  const __m512d bLo = _mm512_mask_blend_pd(odd, cosLo, negSinLo);

  // sin d - d and cos d - 1 for |d| <= 1/32, to well below 2^-60 of the result.
  const __m512d d2 = _mm512_mul_pd(dh, dh);
  __m512d sp = _mm512_fmadd_pd(d2, _mm512_set1_pd(1.0 / 362880), _mm512_set1_pd(-1.0 / 5040));
  sp = _mm512_fmadd_pd(d2, sp, _mm512_set1_pd(1.0 / 120));
  sp = _mm512_fmadd_pd(d2, sp, _mm512_set1_pd(-1.0 / 6));
  const __m512d sinTail = _mm512_mul_pd(_mm512_mul_pd(dh, d2), sp);
  __m512d cp = _mm512_fmadd_pd(d2, _mm512_set1_pd(1.0 / 40320), _mm512_set1_pd(-1.0 / 720));
  cp = _mm512_fmadd_pd(d2, cp, _mm512_set1_pd(1.0 / 24));
  cp = _mm512_fmadd_pd(d2, cp, _mm512_set1_pd(-0.5));
  const __m512d cosTail = _mm512_mul_pd(d2, cp);

  const __m512d ph = _mm512_mul_pd(bHi, dh);
  const __m512d pl = _mm512_fmsub_pd(bHi, dh, ph);
  const __m512d sh = _mm512_add_pd(aHi, ph);
  const __m512d v = _mm512_sub_pd(sh, aHi);
  const __m512d sl = _mm512_add_pd(_mm512_sub_pd(aHi, _mm512_sub_pd(sh, v)), _mm512_sub_pd(ph, v));
  __m512d lo = _mm512_add_pd(_mm512_add_pd(sl, pl), aLo);
  lo = _mm512_fmadd_pd(bLo, dh, lo);
  lo = _mm512_fmadd_pd(bHi, rls, lo);
  lo = _mm512_fmadd_pd(bHi, sinTail, lo);
  lo = _mm512_fmadd_pd(aHi, cosTail, lo);

  const __m512d y = _mm512_add_pd(sh, lo);
  const __m512d rest = _mm512_add_pd(_mm512_sub_pd(sh, y), lo);
  const __m512d below = _mm512_mul_pd(_mm512_abs_pd(y), _mm512_set1_pd(1 - 0x1p-53));
  const __m512d bound =
      _mm512_mul_pd(_mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(below),
                                                         _mm512_set1_epi64(0x7ff0000000000000))),
                    _mm512_set1_pd(kAcceptUlps * 0x1p-52));
  const __mmask8 clear = _mm512_cmp_pd_mask(_mm512_abs_pd(rest), bound, _CMP_LE_OQ);
  const __m512d signed_y = _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(y), flip));
  _mm512_storeu_pd(out,
                   _mm512_mask_blend_pd(clear & inRange, _mm512_set1_pd(std::nan("")), signed_y));
}

__attribute__((target("avx512f,avx512dq"))) void EightLaneBlocks(const double* a, double* out,
                                                                 int count) {
  const EightLaneTable& table = EightLanePoints();
  for (int i = 0; i < count; i += 8) EightSines(table, a + i, out + i);
}

__attribute__((target("avx2,fma"))) void FourLaneBlocks(const double* a, double* out, int count) {
  const TableRow* table = FourLanePoints().data();
  for (int i = 0; i < count; i += 4) FourSines(table, a + i, out + i);
}

// What the processor has. The kinds' prototypes are made before main, where the compiler's
// processor data may not be filled in yet: it is asked for first.
struct Features {
  bool Avx2 = false, Avx512 = false;
  Features() {
    __builtin_cpu_init();
    Avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    Avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
  }
};

bool Runs(SinePath path) {
  static const Features features;
  const bool avx2 = features.Avx2, avx512 = features.Avx512;
  switch (path) {
    case SinePath::kAvx2:
      return avx2;
    case SinePath::kAvx512:
      return avx512;
    default:
      return true;
  }
}

}  // namespace

bool RunsSinePath(SinePath path) {
  return Runs(path);
}

SinePath BestSinePath() {
  static const SinePath best = Runs(SinePath::kAvx512) ? SinePath::kAvx512
                               : Runs(SinePath::kAvx2) ? SinePath::kAvx2
                                                       : SinePath::kLibrary;
  return best;
}

void BlockSinesOrLeft(SinePath path, const double* a, double* out, int count) {
  // The C library's sine rounds to nearest whatever the rounding mode; the vector paths round as
  // the mode says, so under another mode they leave everything to it.
  if ((_mm_getcsr() & 0x6000) != 0) path = SinePath::kLibrary;
  if (path == SinePath::kAvx512 && Runs(path)) {
    EightLaneBlocks(a, out, count);
  } else if (path == SinePath::kAvx2 && Runs(path)) {
    FourLaneBlocks(a, out, count);
  } else {
    for (int i = 0; i < count; ++i) out[i] = std::nan("");
  }
}

#else

bool RunsSinePath(SinePath path) {
  return path == SinePath::kLibrary;
}

SinePath BestSinePath() {
  return SinePath::kLibrary;
}

void BlockSinesOrLeft(SinePath, const double*, double* out, int count) {
  for (int i = 0; i < count; ++i) out[i] = std::nan("");
}

#endif

int SinesOf(const double* a, double* out, int count, SinePath path) {
  int left = 0;
  int i = 0;
  if (path != SinePath::kLibrary) {
    const int whole = count / kBlockLanes * kBlockLanes;
    BlockSinesOrLeft(path, a, out, whole);
    for (; i < whole; ++i) {
      if (std::isnan(out[i])) {
        out[i] = std::sin(a[i]);
        ++left;
      }
    }
  }
  for (; i < count; ++i) {
    out[i] = std::sin(a[i]);
    ++left;
  }
  return left;
}

}  // namespace cirvo
