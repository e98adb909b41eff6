// Inputs the notation fuzz target found wrong, kept so that they stay right.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "model/notation.h"

namespace cirvo {
namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(CIRVO_SOURCE_DIR) + "/tests/data/fuzz_regressions/" + name,
                   std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A run of more digits than a double can hold is a huge number, not nothing.
TEST(NotationRegression, LongRunOfDigitsReadsAsInfinity) {
  std::string digits = Fixture("notation_long_digits.txt");
  ASSERT_GT(digits.size(), 310u);
  EXPECT_EQ(LeadingNumber(digits), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ParseValue(digits), std::numeric_limits<float>::infinity());
  EXPECT_EQ(LeadingNumber("-" + digits), -std::numeric_limits<double>::infinity());
}

struct RangeCase {
  std::string text;
  double value;
};

TEST(NotationRegression, BeyondTheDoubleRangeBySize) {
  const double inf = std::numeric_limits<double>::infinity();
  std::string ones(400, '1');
  std::string zeros(400, '0');
  const RangeCase cases[] = {
      {"1e400", inf},
      {"-1e400", -inf},
      {"1e-400", 0},
      {"-1e-400", -0.0},
      {"0.1e309", 1e308},                   // fits: the point moves the exponent
      {"." + zeros + "1e50", 0},            // tiny despite a large exponent
      {"1" + zeros + "e-50", inf},          // huge despite a small exponent
      {"1" + zeros + "e-400", 1.0},         // 10^400 * 10^-400
      {"0." + ones, 0.111111111111111111},  // many digits that fit
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    double v = LeadingNumber(c.text);
    if (std::isinf(c.value)) {
      EXPECT_EQ(v, c.value);
    } else {
      EXPECT_NEAR(v, c.value, std::fabs(c.value) * 1e-15);
    }
  }
}

}  // namespace
}  // namespace cirvo
