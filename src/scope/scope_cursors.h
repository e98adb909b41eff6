// The oscilloscope's two measuring cursors: vertical lines on the screen whose times and trace
// values are read from the trace record, so the readout is the data behind the pixels.
#pragma once

#include <array>
#include <string>

#include "model/model.h"
#include "model/notation.h"  // EngineeringText
#include "timesim/trace_record.h"

namespace cirvo {

// The x (twips) a cursor placed at x stands at: the column of the nearest plotted point the
// screen shows there, or the nearest column when nothing was recorded there. Kept on the screen.
double SnapCursorX(const TraceRecord& record, double x);

// What one cursor reads at x: the time from the left edge of the screen and, for the pass the
// screen shows there, each output's value (Pass null when no pass has a sample there).
struct CursorReading {
  double X = 0;
  double Time = 0;  // seconds from the pass's start
  const TracePass* Pass = nullptr;
  long Sample = -1;
};
// timebase: seconds per division, for a cursor where nothing was recorded.
CursorReading ReadCursor(const TraceRecord& record, double timebase, double x);

// The readout box: "t1=", "t2=", "Δt=", "1/Δt=" and, per channel the pass shows, its value at
// each placed cursor and (with both) the difference, in engineering notation with the unit.
// placed[1], placed[2] say which cursors are on the screen; empty when neither is.
std::string CursorReadout(const TraceRecord& record, double timebase,
                          const std::array<bool, 3>& placed, const std::array<double, 3>& x);

}  // namespace cirvo
