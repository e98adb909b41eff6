// The sums of every drawn output over a pass. The engine keeps them itself because the
// simulation reads them back: the AC coupling draws a channel less the previous pass's mean, and
// the integrating battery moves after each pass by the measure of its probe. The meters only
// read them (MeterReadings), so a listener added or removed changes no result.
#pragma once

#include "model/model.h"
#include "timesim/scope_state.h"

namespace cirvo {

// A pass begins: the sums of outputs 1..ProbeCount start empty.
void BeginPassSums(const Model& m, ScopeEngine& s);

// One sample of output o: its deflection in twips, limited, before AC coupling.
inline void AddMeasurementSample(ScopeEngine& s, int o, double y) {
  s.DmmSumSq[size_t(o)] += y * y;
  s.DmmSum[size_t(o)] += y;
  if (y > s.DmmMax[size_t(o)]) s.DmmMax[size_t(o)] = y;
  if (y < s.DmmMin[size_t(o)]) s.DmmMin[size_t(o)] = y;
}

// A pass has ended: TraceMean, the mean of each output for the next pass's AC coupling, is
// PixelStep times its sum over the samples of a pass.
void EndPassSums(const Model& m, ScopeEngine& s);

}  // namespace cirvo
