/*
 * Measures how much of each of 33 harmonics one channel holds during a pass, by summing its
 * samples times a sine and a cosine. InitFFT chooses the output and clears the sums,
 * AddSpectrumSample runs once per sample, SaveFFT turns the sums into amplitudes and PutFFT prints
 * them. An FftOutput of 0 makes the last two do nothing.
 */
#include "scope/spectrum.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "model/notation.h"
#include "platform/scope_geometry.h"

namespace cirvo {
namespace {

constexpr double kLeft = 250;

std::string Format(const char* pattern, double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, pattern, x);
  return buf;
}

std::string TwoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d ", n);
  return buf;
}

void PrintLine(Surface& screen, const std::string& text) {
  screen.CurrentX = kLeft;
  screen.Print(text, true);
}

}  // namespace

void InitFFT(const Model& m, SpectrumState& f) {
  const double channel = RoundHalfEven(LeadingNumber(m.SweepSettings[0]));
  if (channel >= 7) {
    f.FftOutput = 0;
    return;
  }
  // Maps the channel to its output; a channel below 1, or one without a valid output, gives 0 and
  // so no spectrum.
  f.FftOutput = channel >= 1 ? m.ProbeOutput[size_t(channel)] : 0;
  if (f.FftOutput <= 0 || f.FftOutput > m.ProbeCount) f.FftOutput = 0;
  if (f.FftOutput != 0) {
    f.SpecSin.fill(0);
    f.SpecCos.fill(0);
  }
}

void AddSpectrumSample(SpectrumState& f, const ScopeEngine& s, double v) {
  const long k = std::lround((s.BeamX - kScopeLeftX) / double(kScopeColumn));
  if (k < 0) return;  // the beam has not reached the screen
  for (long h = 1; h <= 33; ++h) {
    // The sine table holds one period in 480 steps, so the phase is brought back to at most 480:
    // column 100 at harmonic 7 gives 700, then 220. Exactly 480 stays, so the table needs that
    // entry too.
    long i = k * h;
    while (i > 480) i -= 480;
    // The sample is added in double precision; only the sum is kept as single.
    f.SpecSin[size_t(h)] = float(f.SpecSin[size_t(h)] + s.SineTable[size_t(i)] * v);
    // The cosine is the sine a quarter period, 120 steps, further on: 220 becomes 340, and 400
    // becomes 520, then 40.
    long i2 = i + 120;
    if (i2 > 480) i2 -= 480;
    f.SpecCos[size_t(h)] = float(f.SpecCos[size_t(h)] + s.SineTable[size_t(i2)] * v);
  }
}

void SaveFFT(SpectrumState& f) {
  if (f.FftOutput == 0) return;
  for (size_t h = 1; h <= 33; ++h)
    f.SpecAmp[h] = std::sqrt(f.SpecSin[h] * f.SpecSin[h] + f.SpecCos[h] * f.SpecCos[h]);
}

void PutFFT(const Model& m, const ScopeEngine& s, const SpectrumState& f, Surface& screen) {
  if (f.FftOutput == 0) return;
  screen.CurrentY = 3100;
  std::string line = "Trace " + m.SweepSettings[0] + " Largest peak is";
  float peak = 0;
  int h = 1;
  for (int k = 1; k <= 20; ++k) {
    // With equal amplitudes the lowest harmonic wins, since only a larger one replaces it.
    if (f.SpecAmp[size_t(k)] > peak) {
      peak = f.SpecAmp[size_t(k)];
      h = k;
    }
  }
  // This also keeps a zero peak out of the divisions below.
  if (peak < 250) {
    PrintLine(screen, line + " too low");
    return;
  }
  const double timebase10 = 10 * s.Timebase;
  // A sine of amplitude A sums to about A * N / 2 over N samples, so its rms value A / sqrt(2) is
  // the sum times sqrt(2) / N. The other factors turn twips into the channel's unit.
  const double rms = s.PixelStep * double(peak) * std::sqrt(2.0) /
                     (std::fabs(double(s.Sensitivity[size_t(f.FftOutput)])) * s.SamplesPerSweep);
  PrintLine(screen, line + FormatValue(rms) + ProbeUnit(m, m.OutputProbe[size_t(f.FftOutput)]) +
                        "at" + FormatValue(h / timebase10) + "Hz");
  const double scale = 100 / double(peak);
  // A peak above harmonic 2 is not taken as a fundamental: harmonics 1 to 24 are listed as they
  // are, down the columns, so the first row holds 1, 7, 13 and 19. The peak search ended at 20, so
  // 21 to 24 can read above 100.
  if (h > 2) {
    PrintLine(screen, "Spectrum in % of largest peak in multiples of " +
                          FormatValue(1 / timebase10) + "Hz");
    for (int r = 1; r <= 6; ++r) {
      std::string row;
      for (int c = 0; c <= 3; ++c) {
        const int n = r + 6 * c;
        // Times 100 before dividing: the peak itself then reads exactly 100 (100 / P * P
        // can fall just below it and would print in the narrower format).
        const double p = n > 33 ? 0 : f.SpecAmp[size_t(n)] * 100.0 / double(peak);
        row += TwoDigits(n);
        if (p < 0.1) {
          row += "   -   ";
        } else if (p >= 100) {
          row += Format("%05.1f  ", p);
        } else {
          row += Format("%05.2f  ", p);
        }
      }
      PrintLine(screen, row);
    }
    return;
  }
  // Adds the squares of the multiples of h up to 33. With a fundamental of 1000 and harmonics of
  // 30 and 40 the root is 50, which prints as 5.00 %.
  double sumSq = 0;
  for (int k = 2 * h; k <= 33; k += h) sumSq += double(f.SpecAmp[size_t(k)]) * f.SpecAmp[size_t(k)];
  PrintLine(screen,
            "Harmonics in % of fundam. , THD " + Format("%.2f", std::sqrt(sumSq) * scale) + "%");
  for (int r = 2; r <= 7; ++r) {
    std::string row;
    for (int c = 0; c <= 3; ++c) {
      const int n = r + 6 * c;
      // Here n counts multiples of the fundamental: with h = 2, n = 17 would need harmonic 34,
      // which was not summed, and shows a dash.
      const double p = n * h > 33 ? 0 : f.SpecAmp[size_t(n * h)] * scale;
      row += TwoDigits(n);
      row += p >= 0.02 ? Format("%05.2f  ", p) : std::string("   -   ");
    }
    PrintLine(screen, row);
  }
}

}  // namespace cirvo
