// The Bode (gain over phase) or polar plot of every probe's transfer function over a linear or
// logarithmic frequency range, drawn in twips on the frequency window's plot picture.
#pragma once

#include <string>
#include <vector>

#include "freq/freq_state.h"
#include "model/model.h"
#include "platform/host.h"
#include "platform/surface.h"

namespace cirvo {

// The frequencies a sweep visits, from sweep settings 10..12 and the axis kinds: the range
// (|From|, 0.01 Hz on a logarithmic axis for 0; To at least twice From, 1000 Hz for 0), the
// number of intervals (600 in polar mode, else the setting clamped to 100..1000) and, point by
// point, the single-precision counter and the normalised angular frequency w (rad/s over
// TimeScale; the frequency in Hz is w * TimeScale / 2 pi).
struct SweepFrequencies {
  float From = 0, To = 0;
  int Steps = 0;
  double Ratio = 1;  // w of one point over the one before, on a logarithmic axis
  float Step = 0;    // the counter's step, (To - From) / (Steps + 0.01)
  std::vector<float> Counter;
  std::vector<double> Omega;
  double Hz(const Model& m, size_t k) const;  // point k in Hz, as the sweep records it
};
SweepFrequencies FrequenciesOfSweep(const Model& m, int sweepScale, int yScale);

// Reads sweep settings 10..18 (and the Top Line field, Text1(5)), draws the axes and grid,
// then evaluates and draws every output over the range. Pending window events run every 20
// points. Leaves Gain, Phase, PrevGainY, PrevPhaseY of the last point and every point in
// SweptPoints. Clears the picture first unless NewAnalysis is false (an overlay), which it
// then sets again.
void FrequencySweep(Model& m, FreqState& f, Surface& plot, Host& host);

// What the sweep reads from a typed field of the frequency window (Text1 index 0..8: from, to,
// intervals, Hz/line, source, top line, dB/div, phase, deg/div), in its units, for the field's
// tooltip: "Reads as 1 kHz", "Reads as 100 intervals" (the sweep takes 100 to 1000). Empty for
// the source field, which is a name.
std::string FreqSettingReading(int index, const std::string& text);

// The controls a sweep without the window reads, from the circuit's sweep settings as the
// window loads them: the nine fields from settings 10..18, the axis from 19 (non-zero:
// logarithmic), the Y scale from 20 (0 dB, 1 linear, 2 polar; anything else dB), and decade
// labels kept whole at the right edge, as the window draws them.
void FreqControlsFromSettings(const Model& m, FreqState& f);

// Reads the Top Line field into TopDb and TopLin for the present Y scale.
void GetLevel(FreqState& f);

// A phase (radians) moved by one turn at most into the window bottom..top: first up when it
// is below, then down when it is above. Compared in single precision, as drawn.
float FoldPhase(float phi, float bottom, float top);

// Moves the plot's text position.
void Moveto(Surface& plot, double x, double y);

// The label of the output's probe on the plot and in the CSV header: "V1", "I3".
std::string ProbeCurveName(const Model& m, int output);

}  // namespace cirvo
