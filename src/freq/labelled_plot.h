// The frequency window's picture for a report: the Bode or polar plot as it is (its axes carry
// their values already), with a line per probe in its colour naming the curve and, with the
// cursors placed, its readings, and a line with the scales of the sweep.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "freq/freq_state.h"
#include "model/model.h"
#include "platform/surface.h"

namespace cirvo {

struct FreqLabels {
  struct Line {
    std::string Text;
    uint32_t Colour = kBlack;
  };
  std::vector<Line> Lines;  // the scales first, then one per probe
};

// The texts after a sweep: "Gain: top line 0 dB, 6 dB/div   Phase: -90 deg in the middle,
// 90 deg/div", "Sweep 1 Hz .. 1 kHz, logarithmic" and per probe "V1: probe 1, at 1 kHz
// -35.96 dB -89.1 deg" (its gain and phase at the last point swept).
FreqLabels FreqLabelsOf(const Model& m, const FreqState& f);

double LabelledFreqWidth();
double LabelledFreqHeight(const FreqLabels& labels);

// The labelled picture as PNG data, on the software raster with the windows' lettering.
std::string LabelledFreqPng(const Bitmap& plot, const FreqLabels& labels);

}  // namespace cirvo
