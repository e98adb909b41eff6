// The frequency window's two measuring cursors: vertical lines on the Bode plot whose frequency
// and every probe's gain and phase are read from the swept points, so the readout is the data
// behind the curves.
#pragma once

#include <array>
#include <string>

#include "freq/freq_state.h"
#include "model/model.h"

namespace cirvo {

// The swept point nearest to x (twips) on the plot's frequency axis; null before a sweep, on
// the polar plot (its x is no frequency) and where no point lies within the axis.
const FreqState::SweptPoint* NearestSweptPoint(const FreqState& f, double x);

// The readout box: "f1=", "f2=", "Δf=", "f2/f1=" and, per probe of the sweep, its gain (in dB,
// or as a factor on the linear Y axis) and phase at each placed cursor and (with both) the
// differences. placed[1], placed[2] say which cursors are on the plot; empty when neither is.
std::string FreqCursorReadout(const Model& m, const FreqState& f, const std::array<bool, 3>& placed,
                              const std::array<double, 3>& x);

}  // namespace cirvo
