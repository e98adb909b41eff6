// The vector sines against std::sin, bit for bit, on every path this processor runs.
#include "sources/sine_block.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace cirvo {
namespace {

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// Arguments of every kind the sine source meets and the edges of the vector paths' range.
std::vector<double> Arguments() {
  std::vector<double> a;
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> wide(-1e4, 1e4), exponent(-34, 24), unit(0, 1);
  for (int i = 0; i < 200000; ++i) a.push_back(wide(random));
  for (int i = 0; i < 200000; ++i)
    a.push_back((unit(random) < 0.5 ? -1 : 1) * std::exp2(exponent(random)));
  // A sweep's arguments: time accumulated step by step, times a single-precision 2 pi f.
  const double w = double(float(50 * 6.283185308)), phase = double(float(30 * 6.283185308 / 360));
  double t = 0;
  for (int i = 0; i < 200000; ++i) {
    a.push_back(t * w + phase);
    t += 2.0833333333333333e-05;
  }
  // Next to multiples of pi/2, where the reduction cancels most digits.
  for (int k = -2000; k <= 2000; ++k) {
    double x = k * 1.5707963267948966;
    for (int s = 0; s < 4; ++s) {
      a.push_back(x);
      x = std::nextafter(x, 1e300);
    }
  }
  const double inf = std::numeric_limits<double>::infinity();
  for (double x : {0.0, -0.0, 1e-300, 5e-324, -5e-324, 0x1p-30, std::nextafter(0x1p-30, 0.0),
                   0x1p20, std::nextafter(0x1p20, 1e300), -0x1p20, 1e22, 1e300, inf, -inf,
                   std::nan(""), 0.7853981633974483, -0.7853981633974483, 1.0 / 32, 13.0 / 16})
    a.push_back(x);
  while (a.size() % kBlockLanes != 0) a.push_back(1.0);
  return a;
}

const char* Name(SinePath path) {
  switch (path) {
    case SinePath::kAvx2:
      return "AVX2";
    case SinePath::kAvx512:
      return "AVX-512";
    default:
      return "library";
  }
}

TEST(BlockSines, EveryPathThisProcessorRunsGivesStdSinToTheBit) {
  const std::vector<double> args = Arguments();
  std::vector<double> expected(args.size());
  for (size_t i = 0; i < args.size(); ++i) expected[i] = std::sin(args[i]);
  std::string tested;
  for (SinePath path : {SinePath::kLibrary, SinePath::kAvx2, SinePath::kAvx512}) {
    if (!RunsSinePath(path)) continue;
    tested += std::string(tested.empty() ? "" : ", ") + Name(path);
    std::vector<double> out(args.size());
    const int left = SinesOf(args.data(), out.data(), int(args.size()), path);
    int differ = 0;
    for (size_t i = 0; i < args.size(); ++i) {
      if (!SameBits(out[i], expected[i]) && ++differ <= 5)
        ADD_FAILURE() << Name(path) << ": sin(" << std::hexfloat << args[i] << ") gave " << out[i]
                      << ", std::sin " << expected[i];
    }
    EXPECT_EQ(differ, 0) << Name(path);
    if (path == SinePath::kLibrary) {
      EXPECT_EQ(left, int(args.size()));
    } else {
      // The vector path takes most of them itself: a test that left everything to std::sin would
      // be right and slow.
      EXPECT_LT(left, int(args.size()) / 10) << Name(path);
    }
  }
  RecordProperty("paths", tested);
  std::cout << "sine paths tested here: " << tested << "\n";
}

// What a path leaves is marked, never a wrong number: the lanes left are NaN and the others are
// already std::sin's.
TEST(BlockSines, ALeftLaneIsANaNAndTheOthersAreFinal) {
  for (SinePath path : {SinePath::kAvx2, SinePath::kAvx512}) {
    if (!RunsSinePath(path)) continue;
    const std::vector<double> a = {1e-40, 0.5, 1e30, 3.0, std::nan(""), -2.0, 0.0, 100.0};
    std::vector<double> out(a.size());
    BlockSinesOrLeft(path, a.data(), out.data(), int(a.size()));
    for (size_t i : {size_t(0), size_t(2), size_t(4), size_t(6)})
      EXPECT_TRUE(std::isnan(out[i])) << Name(path) << " lane " << i;
    for (size_t i : {size_t(1), size_t(3), size_t(5), size_t(7)})
      EXPECT_TRUE(std::isnan(out[i]) || SameBits(out[i], std::sin(a[i])))
          << Name(path) << " lane " << i;
  }
}

// Under another rounding mode the library's sine still rounds to nearest; so do the blocks.
TEST(BlockSines, AnotherRoundingModeGivesTheLibrarysSines) {
  std::vector<double> a(4096);
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> wide(-100, 100);
  for (double& x : a) x = wide(random);
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    std::vector<double> expected(a.size()), out(a.size());
    for (size_t i = 0; i < a.size(); ++i) expected[i] = std::sin(a[i]);
    SinesOf(a.data(), out.data(), int(a.size()));
    std::fesetround(FE_TONEAREST);
    for (size_t i = 0; i < a.size(); ++i)
      ASSERT_TRUE(SameBits(out[i], expected[i])) << "mode " << mode << ", sin(" << a[i] << ")";
  }
}

}  // namespace
}  // namespace cirvo
