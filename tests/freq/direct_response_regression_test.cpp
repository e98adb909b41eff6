// Models the direct-evaluation fuzz target found wrong, kept so that they stay right. Each is
// read from tests/data/fuzz_regressions/ and checked against T(jw) worked out exactly (rational
// arithmetic on the same doubles) or against what must hold whatever the rounding.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "freq/direct_response.h"
#include "model/model.h"

namespace cirvo {
namespace {

struct Fixture {
  int States = 0, Outputs = 0;
  std::unique_ptr<Model> M = std::make_unique<Model>();
  int InputColumn() const { return States + 1; }
};

// "states n outputs m", then per state a row of A and the entry of b, per output a row of C and
// the entry of D; lines starting with '#' are comments.
Fixture Read(const std::string& name) {
  std::ifstream in(std::string(CIRVO_SOURCE_DIR) + "/tests/data/fuzz_regressions/" + name);
  std::string line, text;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') text += line + "\n";
  std::istringstream s(text);
  Fixture f;
  std::string word;
  s >> word >> f.States >> word >> f.Outputs;
  f.M->StateCount = int16_t(f.States);
  for (int r = 1; r <= f.States + f.Outputs; ++r)
    for (int c = 1; c <= f.States + 1; ++c) s >> f.M->ABCD[size_t(r)][size_t(c)];
  EXPECT_TRUE(s) << name << " is incomplete";
  return f;
}

std::array<std::complex<double>, DirectResponse::kOutputs> Evaluate(const Fixture& f, double w) {
  DirectResponse d;
  d.Prepare(*f.M, f.InputColumn(), f.Outputs);
  std::array<std::complex<double>, DirectResponse::kOutputs> t{};
  d.Evaluate(w, t);
  return t;
}

struct ExactCase {
  const char* file;
  double w;
  std::complex<double> t;  // output 1
};

// Worked out with exact rational arithmetic from the fixture's doubles and w.
const ExactCase kExact[] = {
    // Balancing A alone pulled b and C 22 decades apart.
    {"freq_direct_balance.txt",
     1984.3750000019845,
     {-3.3200986977393586e-05, 1.9181590337198162e-04}},
    // A state the source does not reach, read by a large entry of C; the true value is tiny.
    {"freq_direct_unreached_state.txt",
     0.104687501046875,
     {1.1718738281261484e-14, -1.1718738398448868e-17}},
    {"freq_direct_unreached_state.txt",
     104.687501046875,
     {5.85937494140625e-15, -5.8593749999999995e-15}},
    {"freq_direct_unreached_state.txt",
     104687.501046875,
     {1.171873804688719e-20, -1.1718738164074572e-17}},
};

TEST(DirectResponseRegression, AgreesWithTheExactValue) {
  for (const ExactCase& c : kExact) {
    SCOPED_TRACE(std::string(c.file) + " at w = " + std::to_string(c.w));
    Fixture f = Read(c.file);
    std::complex<double> t = Evaluate(f, c.w)[1];
    EXPECT_LE(std::abs(t - c.t), 1e-9 * std::abs(c.t)) << t.real() << " " << t.imag();
  }
}

// On an undamped pole the solve divides by zero: the result must stay a number, an output
// that reads no state is exactly its D (0), and one that reads the resonating state is huge.
TEST(DirectResponseRegression, OnAnUndampedPoleTheValuesStayNumbers) {
  Fixture f = Read("freq_direct_undamped_pole.txt");
  for (double w : {1937.5, -1937.5}) {
    auto t = Evaluate(f, w);
    EXPECT_EQ(t[1], std::complex<double>(0, 0));
    EXPECT_FALSE(std::isnan(t[2].real()) || std::isnan(t[2].imag()));
    EXPECT_GT(std::abs(t[2]), 1e10);
  }
  // Next to the pole the curve is finite and follows 1812500 jw / (1937.5^2 - w^2).
  const double w = 1937.0;
  std::complex<double> expected(0, 1812500 * w / (1937.5 * 1937.5 - w * w));
  std::complex<double> t = Evaluate(f, w)[2];
  EXPECT_LE(std::abs(t - expected), 1e-9 * std::abs(expected));
}

}  // namespace
}  // namespace cirvo
