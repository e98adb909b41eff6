#include "scope/measurements.h"

#include <cmath>

#include "model/notation.h"

namespace cirvo {
namespace {
const char* const kDmSuffix[6] = {"", "rms", "av", "max", "min", "pkpk"};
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
    const double sens = s.Sensitivity[o];
    s.TraceMean[o] = s.PixelStep * s.DmmSum[o] / s.SamplesPerSweep;
    double r = 0;
    switch (which) {
      case 1:
        r = std::sqrt(s.PixelStep * s.DmmSumSq[o] / s.SamplesPerSweep) / std::fabs(sens);
        break;
      case 2:
        r = s.PixelStep * s.DmmSum[o] / (sens * s.SamplesPerSweep);
        break;
      case 3:
        r = s.DmmMax[o] / sens;
        break;
      case 4:
        r = s.DmmMin[o] / sens;
        break;
      case 5:
        r = (s.DmmMax[o] - s.DmmMin[o]) / sens;
        break;
      default:
        break;
    }
    s.DmmText[o] = FormatValue(r) + ProbeUnit(m, m.OutputProbe[o]);
  }
  for (int k = 1; k <= 6; ++k) {
    const int output = m.ProbeOutput[size_t(k)];
    if (m.ProbeKind[size_t(k)] < 2 || which <= 0 || which > 5 || output < 1) {
      c.LblDMM[size_t(k)].clear();
    } else {
      c.LblDMM[size_t(k)] = s.DmmText[size_t(output)] + kDmSuffix[which];
    }
  }
}

}  // namespace cirvo
