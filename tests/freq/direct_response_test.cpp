// The direct evaluation of the transfer functions, T(jw) = C (jwI - A)^-1 b + D by a Hessenberg
// reduction and one shifted solve per frequency, against closed forms, a dense complex solve,
// the coefficient path on the examples and an independent nodal solve of wide-spread circuits.
#include "freq/direct_response.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/abcd.h"
#include "analysis/netlist.h"
#include "analysis/state_equations.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "freq/coefficients.h"
#include "freq/freq_fixture.h"
#include "freq/freq_state.h"
#include "freq/frequency_sweep.h"
#include "model/notation.h"
#include "model/status.h"
#include "support/fake_host.h"
#include "support/nodal_reference.h"
#include "support/recording_surface.h"
#include "support/wide_circuits.h"

namespace cirvo {
namespace {

using Complex = std::complex<double>;
using Values = std::array<Complex, DirectResponse::kOutputs>;
constexpr double kPi = 3.14159265358979323846;

// The netlist of each analysed file before the tree choice, for the nodal reference.
std::map<std::string, std::vector<test::RefElement>> elems;

std::unique_ptr<Model> Analysed(const std::string& path) {
  auto m = std::make_unique<Model>();
  m->ProgramFolder = CIRVO_SOURCE_DIR "/data";
  ApplyStartDefaults(*m);
  m->CircuitPath = path;
  LoadCircuit(*m);
  EXPECT_EQ(m->StatusCode, 0) << path << ": " << StatusLine(*m);
  // The chain's steps one by one, so that the nodal reference reads the netlist in between.
  ReNumber(*m, 0);
  CtoC2(*m);
  elems[std::filesystem::path(path).filename().string()] = test::ReferenceElements(*m);
  FindStateEq(*m);
  if (m->StatusCode == 0) BuildABCD(*m);
  EXPECT_EQ(m->StatusCode, 0) << path << ": " << StatusLine(*m);
  return m;
}

std::string Example(const std::string& name) {
  return std::string(CIRVO_SOURCE_DIR) + "/data/examples/" + name;
}

// The wide-spread family member saved as a file in the build folder, as a user would have it.
std::string WideFile(const std::string& name) {
  const std::string folder = std::string(CIRVO_BINARY_DIR) + "/wide_circuits_direct";
  std::filesystem::create_directories(folder);
  return test::SaveWideCircuit(CIRVO_SOURCE_DIR "/data", folder, name);
}

// T(j 2 pi hz) of every output from the analysed model's first source.
Values DirectAt(const Model& m, double hz, int input = 1) {
  DirectResponse d;
  d.Prepare(m, m.StateCount + input, m.ProbeCount);
  Values t{};
  d.Evaluate(2 * kPi * hz / m.TimeScale, t);
  return t;
}

double Rel(Complex got, Complex want) {
  return std::abs(got - want) / std::abs(want);
}

TEST(DirectResponseTest, MatchesADenseSolveOnRandomModelsOfEverySize) {
  double worst = 0;
  for (int n = 1; n <= kMaxStates; ++n) {
    const test::StateSpace ss = test::RandomStable(n, 2, 3, unsigned(100 + n));
    Model m;
    test::LoadStateSpace(m, ss);
    for (int u = 0; u < 2; ++u) {
      DirectResponse d;
      d.Prepare(m, n + 1 + u, 3);
      for (double w : {0.0, 1e-3, 0.3, 1.0, 7.0, 1e3}) {
        Values t{};
        d.Evaluate(w, t);
        for (int j = 0; j < 3; ++j) {
          const Complex want = test::DirectTransfer(ss, j, u, w);
          worst = std::max(worst, std::abs(t[size_t(j + 1)] - want) / (std::abs(want) + 1e-3));
        }
      }
    }
  }
  std::printf("[ measured ] random models n = 1..25: worst difference %.3g\n", worst);
  EXPECT_LT(worst, 1e-11);
}

// The points of a whole sweep, shared by threads, are the points solved one by one, to the bit;
// also for a sweep too small to share.
TEST(DirectResponseTest, EveryPointOfASharedSweepIsThePointSolvedAlone) {
  for (int n : {3, 25}) {
    const test::StateSpace ss = test::RandomStable(n, 1, 6, unsigned(7 + n));
    Model m;
    test::LoadStateSpace(m, ss);
    DirectResponse d;
    d.Prepare(m, n + 1, 6);
    std::vector<double> w;
    for (int k = 0; k < 1001; ++k) w.push_back(1e-4 * std::pow(1e8, k / 1000.0));
    w.push_back(0);
    std::vector<DirectResponse::Values> all;
    d.EvaluateAll(w, all);
    ASSERT_EQ(all.size(), w.size());
    size_t differing = 0;
    for (size_t k = 0; k < w.size(); ++k) {
      Values one{};
      d.Evaluate(w[k], one);
      for (size_t j = 0; j < one.size(); ++j)
        differing += std::memcmp(&one[j], &all[k][j], sizeof(Complex)) != 0;
    }
    EXPECT_EQ(differing, 0u) << n << " states";
  }
  DirectResponse d;
  std::vector<DirectResponse::Values> none{Values{}};
  d.EvaluateAll({}, none);
  EXPECT_TRUE(none.empty());
}

TEST(DirectResponseTest, ClosedFormsOfTheExamples) {
  // The analysis holds the element values in single precision: so does the closed form.
  auto v = [](const char* text) { return double(ParseValue(text)); };
  struct Case {
    const char* file;
    int output;
    std::function<Complex(Complex)> form;  // of s = j omega
  };
  const Case cases[] = {
      {"rc_lowpass.ckt", 1, [&](Complex s) { return 1.0 / (1.0 + s * v("1k") * v("10u")); }},
      {"series_rlc.ckt", 1,
       [&](Complex s) { return 1.0 / (s * s * v("10m") * v("1u") + s * v("10") * v("1u") + 1.0); }},
      {"series_rlc.ckt", 2,  // the loop current through the inductor
       [&](Complex s) {
         return s * v("1u") / (s * s * v("10m") * v("1u") + s * v("10") * v("1u") + 1.0);
       }},
      {"sallen_key_lowpass.ckt", 1,  // unity gain: 1 / (1 + s C2 (R1 + R2) + s^2 R1 R2 C1 C2)
       [&](Complex s) {
         const double r = v("10k"), c1 = v("22n"), c2 = v("10n");
         return 1.0 / (1.0 + s * c2 * 2.0 * r + s * s * r * r * c1 * c2);
       }},
  };
  for (const Case& c : cases) {
    auto m = Analysed(Example(c.file));
    double worst = 0;
    for (double hz : {0.1, 10.0, 159.0, 1070.0, 1591.5, 1e4, 1e5, 1e6}) {
      const Complex want = c.form(Complex(0, 2 * kPi * hz));
      const Complex got = DirectAt(*m, hz)[size_t(c.output)];
      // The current probe's direction is that of its drawing: compare up to the sign.
      worst = std::max(worst, std::min(Rel(got, want), Rel(-got, want)));
    }
    std::printf("[ measured ] %s output %d against its closed form: worst %.3g\n", c.file, c.output,
                worst);
    EXPECT_LT(worst, 1e-12) << c.file << " output " << c.output;
  }
}

// Every example: where the coefficients pass their check the two paths give the same curves.
TEST(DirectResponseTest, AgreesWithTheCoefficientsOnEveryExample) {
  int compared = 0;
  double worstAll = 0;
  for (const auto& entry : std::filesystem::directory_iterator(CIRVO_SOURCE_DIR "/data/examples")) {
    if (entry.path().extension() != ".ckt") continue;
    auto m = Analysed(entry.path().string());
    if (m->StatusCode != 0 || m->StateCount == 0 || m->ProbeCount == 0) continue;
    auto f = std::make_unique<FreqState>();
    f->Text1[4].Text = m->SweepSettings[14];
    FakeHost host;
    FindCoefficients(*m, *f, host);
    ASSERT_EQ(m->StatusCode, 0) << entry.path();
    ASSERT_FALSE(f->CurvesDirect) << entry.path();
    DirectResponse d;
    d.Prepare(*m, f->InputColumn, m->ProbeCount);
    double worst = 0;
    for (double hz = 0.01; hz < 1e7; hz *= 1.31) {
      const double w = 2 * kPi * hz / m->TimeScale;
      Sanalyze(*m, *f, w);
      Values t{};
      d.Evaluate(w, t);
      for (int j = 1; j <= std::min<int>(m->ProbeCount, 9); ++j) {
        const Complex poly(f->Re[size_t(j)], f->Im[size_t(j)]);
        worst = std::max(worst, std::abs(t[size_t(j)] - poly) / std::abs(poly));
      }
    }
    worstAll = std::max(worstAll, worst);
    EXPECT_LT(worst, 1e-9) << entry.path();
    ++compared;
  }
  std::printf("[ measured ] %d examples, direct against coefficients: worst %.3g\n", compared,
              worstAll);
  EXPECT_GE(compared, 15);
}

// The families the coefficient check refuses: the curves come from the direct path, and they
// agree with the nodal reference.
TEST(DirectResponseTest, WideSpreadCircuitsAgainstTheNodalReference) {
  for (const test::WideCircuit& c : test::WideCircuitNames()) {
    const std::string path = WideFile(c.name);
    ASSERT_FALSE(path.empty()) << c.name;
    auto m = Analysed(path);
    ASSERT_EQ(m->StatusCode, 0) << c.name;
    auto f = std::make_unique<FreqState>();
    f->Text1[4].Text = m->SweepSettings[14];
    FakeHost host;
    FindCoefficients(*m, *f, host);
    ASSERT_EQ(m->StatusCode, 0) << c.name << ": " << StatusLine(*m);
    EXPECT_TRUE(f->CurvesDirect) << c.name << " passes the coefficient check";
    EXPECT_EQ(f->Notice, kCoefficientsInaccurate);
    EXPECT_EQ(CoefficientTableLines(*m, *f), std::vector<std::string>{kCoefficientsInaccurate});

    // Two references: a dense complex solve of the same state-space model in extended
    // precision (what is left is the direct path's own rounding), and the nodal solve of the
    // netlist (the whole chain; the bridge's diodes, open in the frequency analysis, are not
    // modelled there).
    test::StateSpace ss;
    ss.n = m->StateCount;
    ss.outputs = m->ProbeCount;
    const int n = ss.n, col = f->InputColumn;
    ss.A.assign(size_t(n), std::vector<double>(size_t(n)));
    ss.B.assign(size_t(n), std::vector<double>(1));
    ss.C.assign(size_t(ss.outputs), std::vector<double>(size_t(n)));
    ss.D.assign(size_t(ss.outputs), std::vector<double>(1));
    for (int i = 0; i < n; ++i) {
      for (int l = 0; l < n; ++l) ss.A[size_t(i)][size_t(l)] = m->ABCD[i + 1][l + 1];
      ss.B[size_t(i)][0] = m->ABCD[i + 1][col];
    }
    for (int j = 0; j < ss.outputs; ++j) {
      for (int l = 0; l < n; ++l) ss.C[size_t(j)][size_t(l)] = m->ABCD[n + 1 + j][l + 1];
      ss.D[size_t(j)][0] = m->ABCD[n + 1 + j][col];
    }
    const std::vector<test::RefElement>& netlist = elems[c.name];
    const bool nodal = !test::NodalTransfer(netlist, *m, 1, 1.0).empty();
    EXPECT_EQ(nodal, c.name.find("bridge") == std::string::npos) << c.name;
    // Per output: (direct, dense, nodal) at every frequency.
    std::vector<std::vector<std::array<Complex, 3>>> values(size_t(m->ProbeCount) + 1);
    for (double hz = 0.01; hz < 1e8; hz *= 1.5) {
      const double w = 2 * kPi * hz / m->TimeScale;
      Sanalyze(*m, *f, w);
      const std::vector<test::NodalComplex> ref =
          nodal ? test::NodalTransfer(netlist, *m, 1, 2 * kPi * hz)
                : std::vector<test::NodalComplex>{};
      ASSERT_TRUE(!nodal || !ref.empty()) << c.name;
      for (int j = 1; j <= std::min<int>(m->ProbeCount, 6); ++j) {
        const Complex want =
            nodal ? Complex(double(ref[size_t(j)].real()), double(ref[size_t(j)].imag()))
                  : Complex();
        values[size_t(j)].push_back({Complex(f->Re[size_t(j)], f->Im[size_t(j)]),
                                     test::DirectTransfer(ss, j - 1, 0, w), want});
      }
    }
    // The error relative to the value, or to 1e-6 of the output's peak where the value is
    // smaller (below -120 dB what remains is an absolute rounding of about 1e-18 of the peak).
    double worstDense = 0, worstNodal = 0, worstDenseAbove120 = 0;
    int points = 0;
    for (const auto& output : values) {
      double peak = 0;
      for (const auto& v : output) peak = std::max(peak, std::abs(v[1]));
      if (peak == 0) continue;  // the bridge's ladder: no path from the source
      for (const auto& v : output) {
        const double size = std::max(std::abs(v[1]), 1e-6 * peak);
        worstDense = std::max(worstDense, std::abs(v[0] - v[1]) / size);
        if (nodal) worstNodal = std::max(worstNodal, std::abs(v[0] - v[2]) / size);
        if (std::abs(v[1]) >= 1e-6 * peak)
          worstDenseAbove120 = std::max(worstDenseAbove120, Rel(v[0], v[1]));
        ++points;
      }
    }
    std::printf(
        "[ measured ] %-24s %2d states, %3d points: worst error %.2g against the dense "
        "solve, %.2g against the nodal solve\n",
        c.name.c_str(), int(m->StateCount), points, worstDense, worstNodal);
    EXPECT_GT(points, 15) << c.name;
    EXPECT_LT(worstDense, 1e-9) << c.name;
    EXPECT_LT(worstDenseAbove120, 1e-9) << c.name;
    EXPECT_LT(worstNodal, 1e-9) << c.name;
  }
}

}  // namespace
}  // namespace cirvo
