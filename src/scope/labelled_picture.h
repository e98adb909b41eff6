// The oscilloscope's picture for a report: the screen as it is, with the time of every division
// under it and, per channel, its name, its V/div or A/div and offset, and its readings, so the
// picture can stand alone in a lab report. The plain picture stays what it always was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/surface.h"
#include "timesim/scope_state.h"

namespace cirvo {

struct ScopeLabels {
  struct AxisValue {
    double X = 0;  // twips: the division line it stands under
    std::string Text;
  };
  struct Channel {
    std::string Text;  // "V1  1 V/div, -3 div  rms 223.5 mV  av 0 V  pk-pk 632 mV"
    uint32_t Colour = kBlack;
  };
  std::vector<AxisValue> TimeAxis;  // 0 .. 10 divisions
  std::vector<Channel> Channels;    // the drawn channels of the last pass
};

// The texts from the engine after a sweep: its timebase and, per drawn channel, the settings
// slot of its probe and the readings of the pass.
ScopeLabels ScopeLabelsOf(const Model& m, const ScopeEngine& s);

// Size of the labelled picture in twips: the plot picture with room for the texts below it.
double LabelledScopeWidth();
double LabelledScopeHeight(const ScopeLabels& labels);

// Draws the labelled picture on out (at least LabelledScopeWidth x LabelledScopeHeight, white):
// the plot picture at the top left, the time values under its divisions, a line per channel.
void DrawLabelledScope(Surface& out, const Bitmap& plot, const ScopeLabels& labels);

// The labelled picture as PNG data, drawn on the software raster with the windows' lettering
// (the same pixels from the window and from cirvo-cli); empty when it could not be encoded.
std::string LabelledScopePng(const Bitmap& plot, const ScopeLabels& labels);

}  // namespace cirvo
