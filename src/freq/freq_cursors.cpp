/*
 * Turns cursor positions on the Bode plot into a text readout. Each placed cursor is first snapped
 * to a stored sweep point, and every figure, including the differences, is then taken from those
 * points, so nothing is interpolated or evaluated again. A sweep must have filled SweptPoints
 * beforehand.
 */
#include "freq/freq_cursors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "freq/frequency_sweep.h"
#include "model/notation.h"

namespace cirvo {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::string Fixed(double value, int decimals, const std::string& unit) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f%s", decimals, value, unit.c_str());
  return buffer;
}

double Db(double gain) {
  return 20 * std::log10(std::fabs(gain));
}

double Degrees(double radians) {
  return radians * 180 / kPi;
}

}  // namespace

// The result points into f.SweptPoints, so it must not be kept across a new sweep, which clears
// and refills that vector. On equal distance the earlier point wins.
const FreqState::SweptPoint* NearestSweptPoint(const FreqState& f, double x) {
  if (f.YScale == 2 || f.SweptPoints.empty()) return nullptr;
  // The sweep draws its points from x = 150 across a width of 7350, hence the upper end 7500.
  if (x < 150 || x > 7500) return nullptr;
  const FreqState::SweptPoint* best = nullptr;
  for (const auto& p : f.SweptPoints)
    if (best == nullptr || std::fabs(p.X - x) < std::fabs(best->X - x)) best = &p;
  return best;
}

std::string FreqCursorReadout(const Model& m, const FreqState& f, const std::array<bool, 3>& placed,
                              const std::array<double, 3>& x) {
  std::array<const FreqState::SweptPoint*, 3> at{};
  for (int k = 1; k <= 2; ++k)
    if (placed[size_t(k)]) at[size_t(k)] = NearestSweptPoint(f, x[size_t(k)]);
  // A placed cursor that found no point counts as not placed from here on.
  if (at[1] == nullptr && at[2] == nullptr) return "";

  std::string text;
  for (int k = 1; k <= 2; ++k) {
    if (at[size_t(k)] == nullptr) continue;
    if (!text.empty()) text += "   ";
    text += "f" + std::to_string(k) + "=" + EngineeringText(at[size_t(k)]->FreqHz, "Hz");
  }
  const bool both = at[1] != nullptr && at[2] != nullptr;
  if (both) {
    text += "\n\u0394f=" + EngineeringText(at[2]->FreqHz - at[1]->FreqHz, "Hz");
    // A linear sweep may start at 0 Hz, where the ratio has no value.
    if (at[1]->FreqHz != 0)
      text += "   f2/f1=" + EngineeringText(at[2]->FreqHz / at[1]->FreqHz, "");
    while (!text.empty() && text.back() == ' ') text.pop_back();
  }

  const bool decibels = f.YScale == 0;
  const auto gainText = [&](double gain) {
    return decibels ? Fixed(Db(gain), 2, " dB") : EngineeringText(gain, "x");
  };
  const int outputs = std::clamp<int>(m.ProbeCount, 0, 6);
  for (int j = 1; j <= outputs; ++j) {
    text += "\n" + ProbeCurveName(m, j);
    for (int k = 1; k <= 2; ++k) {
      const FreqState::SweptPoint* p = at[size_t(k)];
      if (p == nullptr) continue;
      text += "  " + gainText(p->Gain[size_t(j)]) + " " +
              Fixed(Degrees(p->Phase[size_t(j)]), 1, "\u00B0");
    }
    if (both) {
      // In dB the difference expresses a ratio: gains of 10 and then 1 give 0 - 20 = -20 dB.
      const double dGain = decibels ? Db(at[2]->Gain[size_t(j)]) - Db(at[1]->Gain[size_t(j)])
                                    : at[2]->Gain[size_t(j)] - at[1]->Gain[size_t(j)];
      // The phase difference is not folded: 170 then -170 degrees reads -340.
      text += "  \u0394 " + (decibels ? Fixed(dGain, 2, " dB") : EngineeringText(dGain, "x")) +
              " " + Fixed(Degrees(at[2]->Phase[size_t(j)] - at[1]->Phase[size_t(j)]), 1, "\u00B0");
    }
  }
  return text;
}

}  // namespace cirvo
