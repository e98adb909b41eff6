// libFuzzer target for the frequency curves computed directly from the state-space model (built
// by fuzz/CMakeLists.txt). The bytes make a model: the number of states (1..25), probes (1..9)
// and sources (1..4), the source swept, then A, B, C and D entry by entry, each zero or a value
// of either sign between 1e-6 and 2e6. At seven frequencies around the model's own scale every
// value of the direct path must be a number (not NaN). Where the coefficient path passes its
// check, the two must agree, or else an extended-precision solve must side with the direct
// one; where it fails its check, the window's values must be the direct ones.
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "freq/coefficients.h"
#include "freq/direct_response.h"
#include "freq/freq_state.h"
#include "fuzz_require.h"
#include "model/model.h"
#include "support/extended_response.h"
#include "support/fake_host.h"

namespace {

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  // Zero (a quarter of the time) or +-(1..2) x 10^(-6..6).
  double Value() {
    const uint8_t a = Next(), e = Next();
    if (a < 64) return 0;
    const double mantissa = 1 + double(a & 63) / 64;
    return ((a & 64) ? -1 : 1) * mantissa * std::pow(10.0, int(e % 13) - 6);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  auto m = std::make_unique<cirvo::Model>();
  const int n = 1 + in.Next() % cirvo::kMaxStates;
  const int probes = 1 + in.Next() % 9;
  const int sources = 1 + in.Next() % cirvo::kMaxInputs;
  const int swept = 1 + in.Next() % sources;
  m->StateCount = int16_t(n);
  m->InputCount = int16_t(sources);
  m->ProbeCount = m->OutputCount = int16_t(probes);
  m->StateVCount = int16_t(n);
  m->MatRows = int16_t(n + probes);
  m->MatCols = int16_t(n + sources);
  for (int i = 1; i <= sources; ++i)
    m->Generators[size_t(i)].SourceName = "SRC" + std::to_string(i);
  m->SweepSettings[14] = "SRC" + std::to_string(swept);
  for (int r = 1; r <= n + probes; ++r)
    for (int c = 1; c <= n + sources; ++c) m->ABCD[size_t(r)][size_t(c)] = in.Value();

  static cirvo::FakeHost host;
  auto f = std::make_unique<cirvo::FreqState>();
  cirvo::FindCoefficients(*m, *f, host);
  const int col = f->InputColumn;
  Require(col == n + swept);
  // A singular A (no DC solution) is refused before any curve is drawn.
  if (m->StatusCode != 0) return 0;
  Require(f->CurvesDirect == !f->Notice.empty());

  cirvo::DirectResponse direct;
  direct.Prepare(*m, col, probes);
  Require(direct.States() == n && direct.Outputs() == probes);

  // Frequencies around the model's own scale: its largest row sum of |A|.
  double scale = 0;
  for (int i = 1; i <= n; ++i) {
    double s = 0;
    for (int l = 1; l <= n; ++l) s += std::fabs(m->ABCD[size_t(i)][size_t(l)]);
    scale = std::max(scale, s);
  }
  if (scale == 0) scale = 1;
  for (int k = -3; k <= 3; ++k) {
    const double w = scale * std::pow(10.0, k);
    std::array<std::complex<double>, cirvo::kFreqOutputs> t{}, window{};
    direct.Evaluate(w, t);
    cirvo::Sanalyze(*m, *f, w);
    for (int j = 1; j <= probes; ++j) window[size_t(j)] = {f->Re[size_t(j)], f->Im[size_t(j)]};
    if (f->CurvesDirect) {
      // The window's own values are the direct ones.
      for (int j = 1; j <= probes; ++j) {
        Require(!std::isnan(t[size_t(j)].real()) && !std::isnan(t[size_t(j)].imag()));
        Require(window[size_t(j)] == t[size_t(j)]);
      }
      continue;
    }
    const std::string fault = cirvo::test::CompareWithCoefficients(*m, col, probes, w, t, window);
    if (!fault.empty()) {
      std::fprintf(stderr, "%s\n", fault.c_str());
      std::abort();
    }
  }
  return 0;
}
