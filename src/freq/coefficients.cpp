#include "freq/coefficients.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "analysis/abcd.h"
#include "model/notation.h"
#include "model/status.h"

namespace cirvo {
namespace {

// The coefficient recursion works on at most 25 states.
using Square = std::array<std::array<double, kMaxStates + 1>, kMaxStates + 1>;

int Outputs(const Model& m) {
  return std::clamp<int>(m.ProbeCount, 0, kFreqOutputs - 1);
}

}  // namespace

void FindCoefficients(Model& m, FreqState& f, Host& host) {
  const int n = std::clamp<int>(m.StateCount, 0, kMaxStates);
  const int inputs = std::clamp<int>(m.InputCount, 0, kMaxInputs);
  const int outputs = Outputs(m);
  if (outputs == 0 || inputs == 0) {
    host.Beep();
    return;
  }

  // The source: the last one whose name contains the Source text.
  std::string& source = m.SweepSettings[14];
  source = UpperCase(source);
  bool chosen = false;
  for (int i = 1; i <= inputs; ++i) {
    if (m.Generators[i].SourceName.find(source) != std::string::npos) {
      f.InputColumn = n + i;
      chosen = true;
    }
  }
  // "2/" asks for ratios to probe 2; the sweep reads the probe, the first source drives.
  if (!chosen && source.find('/') != std::string::npos) {
    f.InputColumn = n + 1;
    chosen = true;
  }
  if (!chosen) {
    // The variable DC source is rarely the one of interest: prefer the second source then.
    int d = (inputs > 1 && m.Generators[1].SourceName.find("VA") != std::string::npos) ? 2 : 1;
    f.InputColumn = n + d;
    source = m.Generators[d].SourceName;
    f.Text1[4].Text = source;
  }
  f.TransferUnit = f.InputColumn > m.StateVCount ? "/A" : "/V";
  f.CurvesDirect = false;
  f.Notice.clear();
  if (n == 0) return;  // no polynomials: T(jw) is the direct gain D

  const auto& abcd = m.ABCD;
  const int col = f.InputColumn;

  // Faddeev-LeVerrier: M(1) = I, DenCoef(k) = -trace(A M(k)) / k,
  // M(k+1) = A M(k) + DenCoef(k) I; the numerators are C M(k) b.
  Square mat{}, prev{};
  std::array<double, kMaxStates + 1> v{};
  for (int i = 1; i <= n; ++i) mat[i][i] = 1;
  for (int k = 1; k <= n; ++k) {
    double trace = 0;
    for (int i = 1; i <= n; ++i)
      for (int l = 1; l <= n; ++l) trace += abcd[i][l] * mat[l][i];
    for (int i = 1; i <= n; ++i) {
      double sum = 0;
      for (int l = 1; l <= n; ++l) sum += mat[i][l] * abcd[l][col];
      v[i] = sum;
    }
    prev = mat;
    f.DenCoef[k] = -trace / k;
    if (k < n) {
      for (int j = 1; j <= outputs; ++j) {
        double sum = 0;
        for (int l = 1; l <= n; ++l) sum += abcd[n + j][l] * v[l];
        f.NumCoef[k][j] = sum;
      }
      for (int i = 1; i <= n; ++i) {
        for (int l = 1; l <= n; ++l) {
          double sum = 0;
          for (int q = 1; q <= n; ++q) sum += abcd[i][q] * prev[q][l];
          mat[i][l] = sum + (i == l ? f.DenCoef[k] : 0.0);
        }
      }
    }
  }

  // The constant terms come from an elimination, which is exact where the recursion loses
  // digits; the recursion's last coefficient must agree with it within 3 %.
  for (int r = 1; r <= m.MatRows && r < kMatRows; ++r)
    for (int c = 1; c <= m.MatCols && c < kMatCols; ++c) m.WorkMat[r][c] = abcd[r][c];
  double det = SolveWorkMat(m);
  if (m.StatusCode != 0) return;
  double e = 1 - std::fabs(f.DenCoef[n] / det);
  if (!(std::fabs(e) <= 0.03)) {  // also when the recursion overflowed into NaN
    // The polynomials have lost their digits, but the circuit is sound: its curves come from
    // the state-space model itself.
    f.Direct.Prepare(m, col, outputs);
    f.CurvesDirect = true;
    f.Notice = kCoefficientsInaccurate;
    return;
  }
  f.lblerrm.Caption = "Err =" + NumberText(std::floor(e * 10000) / 10000);
  f.DenCoef[n] = f.DenCoef[n] > 0 ? det : -det;
  for (int j = 1; j <= outputs; ++j) {
    double sum = 0;
    for (int l = 1; l <= n; ++l) sum += abcd[n + j][l] * m.WorkMat[l][col];
    f.NumCoef[n][j] = -f.DenCoef[n] * sum;
  }
}

namespace {

// Leaves output j's value T = tre + j tim as the display mode wants it.
void LeavePoint(const Model& m, FreqState& f, int j, double tre, double tim, Surface* plot) {
  f.Re[j] = tre;
  f.Im[j] = tim;
  if (f.YScale < 2) {
    f.Gain[j] = std::sqrt(tre * tre + tim * tim) + 1e-32;
    f.Phase[j] = tre == 0 ? 0.0 : std::atan(tim / tre);
    if (tre < 0) f.Phase[j] -= 3.141593;
  } else {
    float px = static_cast<float>(4000 + f.GainScale * tre);
    float py = static_cast<float>(2500 - f.GainScale * tim);
    if (f.HavePrev && plot && std::isfinite(px) && std::isfinite(py) &&
        std::isfinite(f.PrevGainY[j]) && std::isfinite(f.PrevPhaseY[j]))
      plot->Line(f.PrevGainY[j], f.PrevPhaseY[j], px, py, m.TraceColour[j]);
    f.PrevGainY[j] = px;
    f.PrevPhaseY[j] = py;
  }
}

// T(jw) of every output from the polynomial coefficients.
void CoefficientValues(const Model& m, FreqState& f, double w, Surface* plot) {
  const int n = std::clamp<int>(m.StateCount, 0, kMaxStates);
  const int outputs = Outputs(m);
  const int col = std::clamp(f.InputColumn, 0, kMatCols - 1);

  // Den(jw) by even and odd powers; DenCoef(0) is the leading 1.
  double re = 0, im = 0;
  double power = 1;  // w^k
  for (int k = 0; k <= n; ++k) {
    double c = (k == n) ? 1.0 : f.DenCoef[n - k];
    double term = c * power * ((k / 2) % 2 == 0 ? 1.0 : -1.0);
    if (k % 2 == 0)
      re += term;
    else
      im += term;
    power *= w;
  }
  double q = re * re + im * im;
  if (q == 0) q = 1e-12;

  for (int j = 1; j <= outputs; ++j) {
    double a = 0, b = 0;
    power = 1;
    for (int k = 0; k <= n - 1; ++k) {
      double term = f.NumCoef[n - k][j] * power * ((k / 2) % 2 == 0 ? 1.0 : -1.0);
      if (k % 2 == 0)
        a += term;
      else
        b += term;
      power *= w;
    }
    int row = n + j;
    double d = row < kMatRows ? m.ABCD[row][col] : 0.0;
    double tre = d + (a * re + b * im) / q;
    double tim = (b * re - a * im) / q;
    LeavePoint(m, f, j, tre, tim, plot);
  }
}

void DirectPoint(const Model& m, FreqState& f, const DirectResponse::Values& t, Surface* plot) {
  const int outputs = std::min(Outputs(m), f.Direct.Outputs());
  for (int j = 1; j <= outputs; ++j) LeavePoint(m, f, j, t[j].real(), t[j].imag(), plot);
}

// T(jw) of every output from the state-space model.
void DirectValues(const Model& m, FreqState& f, double w, Surface* plot) {
  DirectResponse::Values t{};
  f.Direct.Evaluate(w, t);
  DirectPoint(m, f, t, plot);
}

}  // namespace

void Sanalyze(const Model& m, FreqState& f, double w, Surface* plot) {
  if (f.CurvesDirect)
    DirectValues(m, f, w, plot);
  else
    CoefficientValues(m, f, w, plot);
  if (f.YScale == 2) f.HavePrev = true;
}

void SanalyzeDirect(const Model& m, FreqState& f, const DirectResponse::Values& t, Surface* plot) {
  DirectPoint(m, f, t, plot);
  if (f.YScale == 2) f.HavePrev = true;
}

void AppendAtColumn(std::vector<std::string>& lines, int col, const std::string& text) {
  if (lines.empty()) lines.emplace_back();
  size_t target = col > 1 ? size_t(col - 1) : 0;
  if (lines.back().size() > target) lines.emplace_back();
  lines.back().resize(target, ' ');
  lines.back() += text;
}

std::vector<std::string> CoefficientTableLines(const Model& m, FreqState& f) {
  const int n = std::clamp<int>(m.StateCount, 0, kMaxStates);
  const int outputs = Outputs(m);
  const int col = std::clamp(f.InputColumn, 0, kMatCols - 1);
  f.DenCoef[0] = 1;
  if (f.CurvesDirect) return {f.Notice};  // no numbers rather than wrong ones
  std::vector<std::string> lines{
      "s^    Denom coefficient              Numerator  probe 1             Idem, probe 2"};
  for (int i = 0; i <= n; ++i) {
    lines.push_back(NumberText(double(n - i)) + " " + "  " + NumberText(f.DenCoef[i]) + " ");
    std::vector<std::string> row{lines.back()};
    for (int j = 1; j <= outputs; ++j) {
      int r = n + j;
      double d = r < kMatRows ? m.ABCD[r][col] : 0.0;
      AppendAtColumn(row, 27 * j + 3, NumberText(d * f.DenCoef[i] + f.NumCoef[i][j]) + " ");
    }
    lines.pop_back();
    lines.insert(lines.end(), row.begin(), row.end());
  }
  return lines;
}

void ShowCoefficients(const Model& m, FreqState& f, Surface& tsData, std::string& rangeCaption) {
  std::string scale = NumberText(m.TimeScale);
  if (!scale.empty() && scale[0] == ' ') scale.erase(0, 1);
  rangeCaption = scale;
  std::vector<std::string> lines = CoefficientTableLines(m, f);
  tsData.Cls();
  for (const std::string& line : lines) tsData.Print(line, true);
}

}  // namespace cirvo
