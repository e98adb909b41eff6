// The harmonic spectrum of one scope channel over one pass: direct Fourier sums of the first 33
// harmonics of the screen period, printed as a small table on the screen.
#pragma once

#include <array>
#include <cstdint>

#include "model/model.h"
#include "platform/surface.h"
#include "timesim/scope_state.h"

namespace cirvo {

constexpr int kHarmonics = 34;  // SpecSin/SpecCos/SpecAmp 1..33

// The spectrum's own sums over a pass; the spectrum listener keeps them.
struct SpectrumState {
  int16_t FftOutput = 0;  // the output analysed, 0 none
  std::array<float, kHarmonics> SpecSin{}, SpecCos{}, SpecAmp{};
};

// Start of a pass: picks the output of the channel in slot 0 (none for 7 and above, whose
// field the engine empties).
void InitFFT(const Model& m, SpectrumState& f);

// Adds one sample (twips of deflection) taken at the engine's present BeamX.
void AddSpectrumSample(SpectrumState& f, const ScopeEngine& s, double v);

// End of a pass: amplitudes, then the table on the screen.
void SaveFFT(SpectrumState& f);
void PutFFT(const Model& m, const ScopeEngine& s, const SpectrumState& f, Surface& screen);

}  // namespace cirvo
