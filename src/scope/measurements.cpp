#include "scope/measurements.h"

#include <cmath>

#include "model/notation.h"

namespace cirvo {
namespace {
const char* const kDmSuffix[6] = {"", "rms", "av", "max", "min", "pkpk"};
}

MeterReading MeterReadings(const ScopeEngine& s, int o) {
  const size_t i = size_t(o);
  const double sens = s.Sensitivity[i] != 0 ? double(s.Sensitivity[i]) : 1.0;
  MeterReading r;
  r.Rms = std::sqrt(s.PixelStep * s.DmmSumSq[i] / s.SamplesPerSweep) / std::fabs(sens);
  r.Av = s.PixelStep * s.DmmSum[i] / (sens * s.SamplesPerSweep);
  r.Max = s.DmmMax[i] / sens;
  r.Min = s.DmmMin[i] / sens;
  r.PkPk = (s.DmmMax[i] - s.DmmMin[i]) / sens;
  return r;
}

void DMMinit(Model& m, ScopeEngine& s, const ScopeControls& c) {
  for (int i = 1; i <= m.ProbeCount; ++i) {
    s.DmmSumSq[size_t(i)] = 0;
    s.DmmSum[size_t(i)] = 0;
    s.DmmMax[size_t(i)] = -1e50;
    s.DmmMin[size_t(i)] = 1e50;
  }
  s.DmIndex = c.DmIndex;
  m.SweepSettings[9] = NumberText(double(s.DmIndex));
}

void DMMresult(Model& m, ScopeEngine& s, ScopeControls& c) {
  const int which = c.DmIndex;
  for (int i = 1; i <= m.ProbeCount; ++i) {
    const size_t o = size_t(i);
    if (s.Sensitivity[o] == 0) s.Sensitivity[o] = 1;  // no division by zero
    s.TraceMean[o] = s.PixelStep * s.DmmSum[o] / s.SamplesPerSweep;
    const MeterReading reading = MeterReadings(s, i);
    double r = 0;
    switch (which) {
      case 1:
        r = reading.Rms;
        break;
      case 2:
        r = reading.Av;
        break;
      case 3:
        r = reading.Max;
        break;
      case 4:
        r = reading.Min;
        break;
      case 5:
        r = reading.PkPk;
        break;
      default:
        break;
    }
    s.DmmText[o] = FormatValue(r) + ProbeUnit(m, m.OutputProbe[o]);
  }
  for (int k = 1; k <= 6; ++k) {
    const int output = m.ProbeOutput[size_t(k)];
    if (!IsMeasuredProbe(m, k) || which <= 0 || which > 5 || output < 1) {
      c.LblDMM[size_t(k)].clear();
    } else {
      c.LblDMM[size_t(k)] = s.DmmText[size_t(output)] + kDmSuffix[which];
    }
  }
}

}  // namespace cirvo
