// Hand-made state-space models for the frequency tests: the ABCD table is filled directly, so
// the tests do not depend on the circuit analysis.
#pragma once

#include <complex>
#include <random>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/notation.h"

namespace cirvo::test {

using Complex = std::complex<double>;

struct StateSpace {
  int n = 0, inputs = 1, outputs = 1;
  std::vector<std::vector<double>> A, B, C, D;  // 0-based
};

// The sweep-setting defaults of a fresh start.
inline void SweepDefaults(Model& m) {
  const char* d[21] = {"0",    "1V,-3", "1V,-3", "1V,-3", "1V,-3", "1V,-3", "1V,-3",
                       "10m",  "2",     "1",     "1",     "1k",    "220",   "220",
                       "STEP", "0",     "6",     "-90",   "90",    "1",     "0"};
  for (int i = 0; i <= 20; ++i) m.SweepSettings[i] = d[i];
}

// Loads ss into m as the analysis would leave it: voltage sources first (voltageSources of
// them), probes 1..outputs as voltage probes unless listed in currentProbes.
inline void LoadStateSpace(Model& m, const StateSpace& ss, double timeScale = 1,
                           int voltageSources = -1, const std::vector<std::string>& names = {},
                           const std::vector<int>& probeLabels = {},
                           const std::vector<int>& currentProbes = {}) {
  SetTraceColours(m);
  m.StateCount = int16_t(ss.n);
  m.InputCount = int16_t(ss.inputs);
  m.ProbeCount = int16_t(ss.outputs);
  m.OutputCount = int16_t(ss.outputs);
  m.MatRows = int16_t(ss.n + ss.outputs);
  m.MatCols = int16_t(ss.n + ss.inputs);
  m.StateVCount = int16_t(ss.n + (voltageSources < 0 ? ss.inputs : voltageSources));
  m.TimeScale = timeScale;
  for (auto& row : m.ABCD) row.fill(0);
  for (int i = 0; i < ss.n; ++i) {
    for (int l = 0; l < ss.n; ++l) m.ABCD[i + 1][l + 1] = ss.A[i][l];
    for (int u = 0; u < ss.inputs; ++u) m.ABCD[i + 1][ss.n + u + 1] = ss.B[i][u];
  }
  for (int j = 0; j < ss.outputs; ++j) {
    for (int l = 0; l < ss.n; ++l) m.ABCD[ss.n + j + 1][l + 1] = ss.C[j][l];
    for (int u = 0; u < ss.inputs; ++u) m.ABCD[ss.n + j + 1][ss.n + u + 1] = ss.D[j][u];
  }
  for (int u = 0; u < ss.inputs; ++u)
    m.Generators[u + 1].SourceName = u < int(names.size()) ? names[u] : "STEP" + std::to_string(u);
  m.ProbeKind.fill(0);
  m.ProbeOutput.fill(0);
  m.OutputProbe.fill(0);
  for (int j = 1; j <= ss.outputs; ++j) {
    int label = j <= int(probeLabels.size()) ? probeLabels[j - 1] : j;
    bool current = false;
    for (int c : currentProbes) current = current || c == label;
    m.ProbeKind[label] = current ? 3 : 2;
    m.ProbeOutput[label] = int16_t(j);
    m.OutputProbe[j] = int16_t(label);
  }
}

// The RC low-pass of R ohm and C farad driven by one voltage source, probe 1 across C, in
// the time scale 1/C the analysis chooses.
inline StateSpace RcLowPass(double r, double c) {
  double ts = 1 / c;
  double a = -1 / (r * c * ts);
  StateSpace ss;
  ss.n = 1;
  ss.A = {{a}};
  ss.B = {{-a}};
  ss.C = {{1}};
  ss.D = {{0}};
  return ss;
}

// A random stable model: A = -(M M^T + eps I) + S with S skew-symmetric, so the symmetric part
// is negative definite and every eigenvalue lies in the left half-plane.
inline StateSpace RandomStable(int n, int inputs, int outputs, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  StateSpace ss;
  ss.n = n;
  ss.inputs = inputs;
  ss.outputs = outputs;
  std::vector<std::vector<double>> mm(n, std::vector<double>(n));
  for (auto& row : mm)
    for (double& x : row) x = u(gen) / std::sqrt(double(n));
  ss.A.assign(n, std::vector<double>(n));
  for (int i = 0; i < n; ++i)
    for (int l = 0; l < n; ++l) {
      double sym = 0;
      for (int k = 0; k < n; ++k) sym += mm[i][k] * mm[l][k];
      ss.A[i][l] = -sym - (i == l ? 0.2 : 0.0);
    }
  for (int i = 0; i < n; ++i)
    for (int l = i + 1; l < n; ++l) {
      double s = u(gen);
      ss.A[i][l] += s;
      ss.A[l][i] -= s;
    }
  auto fill = [&](int r, int c) {
    std::vector<std::vector<double>> x(r, std::vector<double>(c));
    for (auto& row : x)
      for (double& v : row) v = u(gen);
    return x;
  };
  ss.B = fill(n, inputs);
  ss.C = fill(outputs, n);
  ss.D = fill(outputs, inputs);
  return ss;
}

// T(jw) of output j (0-based) from input u by a direct complex solve of (jwI - A) x = b.
inline Complex DirectTransfer(const StateSpace& ss, int j, int u, double w) {
  int n = ss.n;
  std::vector<std::vector<Complex>> a(n, std::vector<Complex>(n + 1));
  for (int i = 0; i < n; ++i) {
    for (int l = 0; l < n; ++l) a[i][l] = -ss.A[i][l] + (i == l ? Complex(0, w) : Complex(0));
    a[i][n] = ss.B[i][u];
  }
  for (int col = 0; col < n; ++col) {  // Gauss elimination with partial pivoting
    int p = col;
    for (int r = col + 1; r < n; ++r)
      if (std::abs(a[r][col]) > std::abs(a[p][col])) p = r;
    std::swap(a[p], a[col]);
    for (int r = 0; r < n; ++r) {
      if (r == col) continue;
      Complex factor = a[r][col] / a[col][col];
      for (int k = col; k <= n; ++k) a[r][k] -= factor * a[col][k];
    }
  }
  Complex y = ss.D[j][u];
  for (int l = 0; l < n; ++l) y += ss.C[j][l] * (a[l][n] / a[l][l]);
  return y;
}

}  // namespace cirvo::test
