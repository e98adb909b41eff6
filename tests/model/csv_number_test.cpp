// The CSV number text against the C library's "%.9g", which the exports wrote before and which
// stored CSV files and their readers know; on every kind of double, so that both the quick
// path and the library's are seen.
#include "model/csv_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace cirvo {
namespace {

std::string Printf(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g", x);
  return buf;
}

std::string Written(double x) {
  char buf[kCsvNumberMax];
  return std::string(buf, WriteCsvNumber(buf, x));
}

TEST(CsvNumber, MatchesPrintfOnTrickyValues) {
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // clang-format off
  const double values[] = {
      0.0, -0.0, 1, -1, 0.1, 1.0 / 3, 2.0 / 3, 1e-5, 1e-4, 9.9999999949e-5, 9.99999999951e-5,
      0.0001, 0.00012345678949, 123456789, 999999999, 999999999.4, 999999999.5, 1e9, 1e10,
      1234567890, 100000000, 1e15, 1e16, 1e99, 1e100, 1e-99, 1e-100, 1.5e-300, 1e308,
      DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN, DBL_MIN / 2, 5e-324, -5e-324, DBL_EPSILON,
      9007199254740992.0, 0.5, 2.5e-7, 1.0000000005, 1.0000000015, 1.00000000050000001,
      41.6666667e-6, 0.0416666667, 500000, -500000, 3.14159265358979, 314.159265, FLT_MAX,
      FLT_MIN, double(FLT_TRUE_MIN), double(0.1f), double(1e-5f), inf, -inf, nan, -nan,
      // Exact ties at the ninth digit, which printf rounds to even.
      100000000.5, 100000001.5, 1234567895, 1234567885, 9999999995, 99999999950, -100000002.5,
      // Around the powers of ten where the exponent or the form changes.
      9.999999994999999e-5, 9.999999995000001e-5, 0.00099999999949999, 999999999.49999994,
      99999999.99999999, 1e8, 1e-19, 1e-20, 1e35, 1e36, 9.9999999950000004e35, 1e-300,
  };
  // clang-format on

  for (double x : values) EXPECT_EQ(Written(x), Printf(x)) << std::bit_cast<uint64_t>(x);
}

TEST(CsvNumber, MatchesPrintfOnRandomNumbers) {
  std::mt19937_64 rng(19);
  // Every bit pattern: all exponents, subnormals, NaN payloads of either sign.
  for (int i = 0; i < 200000; ++i) {
    const double x = std::bit_cast<double>(rng());
    ASSERT_EQ(Written(x), Printf(x)) << std::bit_cast<uint64_t>(x);
  }
  // Single-precision values, as the screen scales are kept.
  for (int i = 0; i < 100000; ++i) {
    const double x = std::bit_cast<float>(uint32_t(rng()));
    ASSERT_EQ(Written(x), Printf(x)) << std::bit_cast<uint64_t>(x);
  }
  // Halves and integers whose ninth digit is decided by a tie.
  std::uniform_int_distribution<int64_t> nine(100000000, 999999999);
  for (int i = 0; i < 50000; ++i) {
    const double half = double(nine(rng)) + 0.5;
    ASSERT_EQ(Written(half), Printf(half)) << half;
    const double tens = double(nine(rng) * 10 + 5);
    ASSERT_EQ(Written(tens), Printf(tens)) << tens;
  }
  // The sizes a circuit gives, where the fixed and exponent forms meet and the ninth digit
  // rounds.
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-12, 12);
  for (int i = 0; i < 200000; ++i) {
    const double x = mantissa(rng) * std::pow(10.0, exponent(rng));
    ASSERT_EQ(Written(x), Printf(x)) << std::bit_cast<uint64_t>(x);
  }
}

}  // namespace
}  // namespace cirvo
