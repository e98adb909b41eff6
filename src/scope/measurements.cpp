/*
 * Converts the engine's sums and extremes per output into readings in the probe's unit.
 * MeterReadings does the arithmetic for both callers: DMMresult shows one chosen reading per probe
 * as a caption, and ProbeReadings collects all five per probe. Both go from probe to output
 * through ProbeOutput and check the range before they touch the sums.
 */
#include "scope/measurements.h"

#include <cmath>

#include "model/notation.h"
#include "timesim/trace_record.h"

namespace cirvo {
namespace {
const char* const kDmSuffix[6] = {"", "rms", "av", "max", "min", "pkpk"};
}

MeterReading MeterReadings(const ScopeEngine& s, int o) {
  const size_t i = size_t(o);
  const double sens = s.Sensitivity[i] != 0 ? double(s.Sensitivity[i]) : 1.0;
  MeterReading r;
  // PixelStep / SamplesPerSweep is one over the number of samples. With a sum of squares of 800,
  // step 2 and 400 per sweep, the root is 2; a sensitivity of 0.5 makes it 4.
  r.Rms = std::sqrt(s.PixelStep * s.DmmSumSq[i] / s.SamplesPerSweep) / std::fabs(sens);
  r.Av = s.PixelStep * s.DmmSum[i] / (sens * s.SamplesPerSweep);
  r.Max = s.DmmMax[i] / sens;
  r.Min = s.DmmMin[i] / sens;
  r.PkPk = (s.DmmMax[i] - s.DmmMin[i]) / sens;
  return r;
}

void DMMresult(const Model& m, const ScopeEngine& s, ScopeControls& c) {
  const int which = c.DM.ListIndex;
  for (int k = 1; k <= 6; ++k) {
    const int output = m.ProbeOutput[size_t(k)];
    // With no measurement chosen, or no output for the probe, the caption is emptied so that no
    // old reading stays.
    if (!IsMeasuredProbe(m, k) || which <= 0 || which > 5 || output < 1) {
      c.LblDMM[size_t(k)].Caption.clear();
      continue;
    }
    if (output > m.ProbeCount) {  // an output with no sums: the measurement's name alone
      c.LblDMM[size_t(k)].Caption = kDmSuffix[which];
      continue;
    }
    const MeterReading reading = MeterReadings(s, output);
    const double r = which == 1   ? reading.Rms
                     : which == 2 ? reading.Av
                     : which == 3 ? reading.Max
                     : which == 4 ? reading.Min
                                  : reading.PkPk;
    c.LblDMM[size_t(k)].Caption =
        FormatValue(r) + ProbeUnit(m, m.OutputProbe[size_t(output)]) + kDmSuffix[which];
  }
}

std::vector<ProbeReading> ProbeReadings(const Model& m, const ScopeEngine& s) {
  std::vector<ProbeReading> readings;
  const std::vector<TraceChannel> channels = TraceChannelsOf(m, s, nullptr);
  for (int k = 1; k <= 6; ++k) {
    if (!IsMeasuredProbe(m, k)) continue;
    const int o = m.ProbeOutput[size_t(k)];
    if (o < 1 || o > m.ProbeCount) continue;
    const MeterReading r = MeterReadings(s, o);
    // Outputs count from 1 and the channel list from 0, so output 1 takes its name from
    // channels[0].
    readings.push_back({channels[size_t(o - 1)].Name, r.Rms, r.Av, r.Max, r.Min, r.PkPk});
  }
  return readings;
}

}  // namespace cirvo
