// The scope's multimeter: rms, average, maximum, minimum and peak-to-peak of each trace over one
// pass of the beam, shown above each channel's Y/div field. The engine keeps the sums
// (timesim/pass_sums.h); the meters read them.
#pragma once

#include <string>
#include <vector>

#include "model/model.h"
#include "timesim/pass_sums.h"
#include "timesim/scope_state.h"

namespace cirvo {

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

// The readings of the measurement chosen in c.DM into the captions of c.LblDMM(1..6), from the
// engine's sums of the pass (at its end, or when the list is scrolled). Reads the engine only.
void DMMresult(const Model& m, const ScopeEngine& s, ScopeControls& c);

}  // namespace cirvo
