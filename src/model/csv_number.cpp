#include "model/csv_number.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace cirvo {
namespace {

struct PowersOfTen {
  uint64_t Of[20] = {};  // 10^19 is the last in 64 bits
  constexpr PowersOfTen() {
    uint64_t v = 1;
    for (uint64_t& p : Of) {
      p = v;
      v *= 10;
    }
  }
};
constexpr PowersOfTen kTen;

using Wide = unsigned __int128;

// a's nine significant digits as a number 100000000..999999999 and the decimal exponent of the
// first, rounded as printf rounds: to nearest on the exact binary value, a tie to even. a times
// the power of ten that brings it to nine digits is worked out in 128-bit integers, so the digits
// and what is left over are exact. False for a from 1e28 up and below 1e-11 (the power would not
// fit), and for subnormals; the library formats those.
bool NineDigits(double a, uint32_t& digits, int& exponent) {
  const uint64_t bits = std::bit_cast<uint64_t>(a);
  const int biased = int(bits >> 52) & 0x7ff;
  if (biased == 0 || biased == 0x7ff) return false;
  const uint64_t m = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
  const int q = biased - 1075;  // a = m * 2^q
  // floor(log10 a) is this or one more, as a lies in [2^(q+52), 2^(q+53)); the digits tell.
  int e = ((q + 52) * 1262611) >> 22;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int k = 8 - e;  // a * 10^k has nine digits before the point
    if (k > 19 || k < -19) return false;
    Wide whole, rest, unit;  // a * 10^k = whole + rest / unit
    if (k >= 0) {
      const Wide n = Wide(m) * kTen.Of[k];
      const int s = -q;  // a < 1e9 here, so q < 0
      whole = n >> s;
      rest = n & ((Wide(1) << s) - 1);
      unit = Wide(1) << s;
    } else {
      const Wide n = q >= 0 ? Wide(m) << q : Wide(m);
      unit = q >= 0 ? Wide(kTen.Of[-k]) : Wide(kTen.Of[-k]) << -q;
      whole = n / unit;
      rest = n % unit;
    }
    if (whole >= 1000000000) {  // the logarithm was the larger one
      ++e;
      continue;
    }
    if (whole < 100000000) {
      --e;
      continue;
    }
    uint64_t d = uint64_t(whole);
    if (2 * rest > unit || (2 * rest == unit && (d & 1) != 0)) ++d;
    if (d == 1000000000) {  // 999999999.7 rounds up to the next power of ten
      d = 100000000;
      ++e;
    }
    digits = uint32_t(d);
    exponent = e;
    return true;
  }
  return false;
}

}  // namespace

char* WriteCsvNumber(char* p, double x) {
  {  // the quick path, for the sizes circuits give
    const double a = std::fabs(x);
    if (a == 0) {
      if (std::signbit(x)) *p++ = '-';
      *p++ = '0';
      return p;
    }
    uint32_t d = 0;
    int e = 0;
    if (std::isfinite(a) && NineDigits(a, d, e)) {
      if (x < 0) *p++ = '-';
      char digit[9];
      for (int i = 8; i >= 0; --i) {
        digit[i] = char('0' + d % 10);
        d /= 10;
      }
      int last = 8;  // trailing zeros are dropped, as %g drops them
      while (last > 0 && digit[last] == '0') --last;
      if (e >= -4 && e < 9) {
        if (e < 0) {
          *p++ = '0';
          *p++ = '.';
          for (int i = 0; i < -e - 1; ++i) *p++ = '0';
          for (int i = 0; i <= last; ++i) *p++ = digit[i];
        } else {
          for (int i = 0; i <= e; ++i) *p++ = digit[i];
          if (last > e) {
            *p++ = '.';
            for (int i = e + 1; i <= last; ++i) *p++ = digit[i];
          }
        }
        return p;
      }
      *p++ = digit[0];
      if (last > 0) {
        *p++ = '.';
        for (int i = 1; i <= last; ++i) *p++ = digit[i];
      }
      *p++ = 'e';
      *p++ = e < 0 ? '-' : '+';
      int ae = std::abs(e);
      if (ae >= 100) {
        *p++ = char('0' + ae / 100);
        ae %= 100;
      }
      *p++ = char('0' + ae / 10);
      *p++ = char('0' + ae % 10);
      return p;
    }
  }
  return std::to_chars(p, p + kCsvNumberMax, x, std::chars_format::general, 9).ptr;
}

}  // namespace cirvo
