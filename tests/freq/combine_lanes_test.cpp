// The wide sums of the direct frequency path against the sums one state at a time, to the bit.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <random>

#include "freq/direct_response.h"

namespace cirvo {
namespace {

using Complex = std::complex<double>;

// Compares the bytes, so 0.0 and -0.0 count as different although == calls them equal. Two NaNs
// match whatever their sign or payload.
bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// Each round gives both settings of CombineLanes' last argument the same m and y, so a difference
// can come only from how the sums are formed.
TEST(CombineLanes, TheWideSumsAreTheSumsOneAtATime) {
  std::mt19937_64 random(11);
  // Scaling by 10^-30 to 10^30 mixes very unequal terms, so a change in the order of additions is
  // likely to show in the last bits.
  std::uniform_real_distribution<double> value(-1, 1), decades(-30, 30);
  const double inf = std::numeric_limits<double>::infinity();
  const double special[] = {0.0, -0.0, inf, -inf, std::nan(""), 5e-324, 1e308};
  for (int n = 1; n <= kMaxStates; ++n) {
    for (int round = 0; round < 20; ++round) {
      LaneMatrix m{};
      std::array<Complex, kMaxStates> y{};
      for (int l = 0; l < n; ++l) {
        for (int i = 0; i < n; ++i)
          m[size_t(l)][size_t(i)] = value(random) * std::pow(10.0, decades(random));
        y[size_t(l)] = Complex(value(random) * std::pow(10.0, decades(random)), value(random));
      }
      // Now and then the values that arithmetic treats specially.
      if (round % 4 == 3) {
        // Runs in rounds 3, 7, 11, 15 and 19. The remainder by n keeps the value inside the filled
        // part; the 7 must match the length of special.
        m[size_t(random() % unsigned(n))][size_t(random() % unsigned(n))] = special[random() % 7];
        y[size_t(random() % unsigned(n))] = Complex(special[random() % 7], special[random() % 7]);
      }
      std::array<Complex, kMaxStates> wide{}, one{};
      CombineLanes(m, y.data(), n, wide.data(), true);
      CombineLanes(m, y.data(), n, one.data(), false);
      // Only the first n results are compared.
      for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(SameBits(wide[size_t(i)].real(), one[size_t(i)].real()) &&
                    SameBits(wide[size_t(i)].imag(), one[size_t(i)].imag()))
            << "n " << n << " round " << round << " i " << i << ": " << wide[size_t(i)]
            << " against " << one[size_t(i)];
      }
    }
  }
}

}  // namespace
}  // namespace cirvo
