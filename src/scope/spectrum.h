// The harmonic spectrum of one scope channel over one pass: direct Fourier sums of the first 33
// harmonics of the screen period, printed as a small table on the screen.
#pragma once

#include "model/model.h"
#include "platform/surface.h"
#include "timesim/scope_state.h"

namespace cirvo {

// Start of a pass: picks the channel of slot 0 (c.Text1(0) is emptied for 7 and above).
void InitFFT(const Model& m, ScopeEngine& s, ScopeControls& c);

// Adds one sample (twips of deflection) taken at the present BeamX.
void AddSpectrumSample(ScopeEngine& s, double v);

// End of a pass: amplitudes, then the table on the screen.
void SaveFFT(ScopeEngine& s);
void PutFFT(const Model& m, const ScopeEngine& s, Surface& screen);

}  // namespace cirvo
