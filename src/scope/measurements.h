// The scope's multimeter: rms, average, maximum, minimum and peak-to-peak of each trace over one
// pass of the beam, shown above each channel's Y/div field.
#pragma once

#include <string>
#include <vector>

#include "model/model.h"
#include "timesim/scope_state.h"

namespace cirvo {

// Start of a pass: clears the sums and remembers the chosen measurement (also in slot 9).
void DMMinit(Model& m, ScopeEngine& s, const ScopeControls& c);

// Adds one sample (the output in twips of deflection, already limited) of output o.
inline void AddMeasurementSample(ScopeEngine& s, int o, double y) {
  s.DmmSumSq[size_t(o)] += y * y;
  s.DmmSum[size_t(o)] += y;
  if (y > s.DmmMax[size_t(o)]) s.DmmMax[size_t(o)] = y;
  if (y < s.DmmMin[size_t(o)]) s.DmmMin[size_t(o)] = y;
}

// The five readings of output o over the sums so far, in the probe's unit (a zero sensitivity
// counts as 1). The rms over a full pass is that of N = SamplesPerSweep / PixelStep samples.
struct MeterReading {
  double Rms = 0, Av = 0, Max = 0, Min = 0, PkPk = 0;
};
MeterReading MeterReadings(const ScopeEngine& s, int o);

// The readings of every probe with a scope channel (probes 1..6) over the last pass, in probe
// order: the lines of cirvo-cli time and the columns of a parameter sweep.
struct ProbeReading {
  std::string Name;  // "V1", "I3"
  double Rms = 0, Av = 0, Max = 0, Min = 0, PkPk = 0;
};
std::vector<ProbeReading> ProbeReadings(const Model& m, const ScopeEngine& s);

// End of a pass (or the list scrolled): TraceMean for AC coupling, DmmText and c.LblDMM(1..6)
// for the measurement selected in c.DmIndex.
void DMMresult(Model& m, ScopeEngine& s, ScopeControls& c);

}  // namespace cirvo
