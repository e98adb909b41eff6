/*
 * Empties the probes' sums before a pass and turns them into means after it.
 */
#include "timesim/pass_sums.h"

namespace cirvo {

void BeginPassSums(const Model& m, ScopeEngine& s) {
  for (int i = 1; i <= m.ProbeCount; ++i) {
    s.DmmSumSq[size_t(i)] = 0;
    s.DmmSum[size_t(i)] = 0;
    s.DmmMax[size_t(i)] = -1e50;
    s.DmmMin[size_t(i)] = 1e50;
  }
}

void EndPassSums(const Model& m, ScopeEngine& s) {
  for (int i = 1; i <= m.ProbeCount; ++i) {
    const size_t o = size_t(i);
    // With PixelStep 2 and SamplesPerSweep 480, 240 samples of 100 give 2 * 24000 / 480 = 100.
    s.TraceMean[o] = s.PixelStep * s.DmmSum[o] / s.SamplesPerSweep;
  }
}

}  // namespace cirvo
