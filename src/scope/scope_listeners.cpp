/*
 * Turns the events of a time sweep into what the scope window shows. The start of a sweep may
 * repaint the grid, points erase the columns the beam has moved over, and strokes draw the traces.
 * Strokes also feed the spectrum's sums, which are cleared at the start of a pass and printed at
 * its end, when the meter readings are made too.
 */
#include "scope/scope_listeners.h"

#include <algorithm>
#include <cmath>

#include "model/notation.h"
#include "platform/scope_geometry.h"
#include "scope/measurements.h"
#include "scope/scope_grid.h"
#include "scope/spectrum.h"
#include "timesim/generator_eval.h"

namespace cirvo {
namespace {

// An output is drawn only when its probe sits on channel 1 to 6; ScopeScreen::Stroke relies on
// this before it indexes the check boxes and colours by channel.
bool DrawnChannel(const Model& m, int o) {
  const int channel = m.OutputProbe[size_t(o)];
  return channel >= 1 && channel <= 6;
}

}  // namespace

void ScopeScreen::SweepStart(const Model& m, const ScopeEngine& s) {
  if (s.ClearFirst) DrawGrid(screen_);
  if (m.ProbeCount == 0) {
    screen_.CurrentX = 3300;
    screen_.CurrentY = 2100;
    screen_.Print("no probes");
  }
}

void ScopeScreen::Point(const Model& /*m*/, const ScopeEngine& s) {
  if (std::abs(s.BeamX - 3000) < 28) {
    screen_.CurrentX = 6000;
    screen_.CurrentY = 4500;
    screen_.Print(s.StepFreqText);
    PrintGeneratorNotes(s, screen_);
  }
  if (c_.ChkErase.Value) EraseAhead(s);
}

void ScopeScreen::EraseAhead(const ScopeEngine& s) {
  // Starts one column after the last stroke, so the trace already drawn stays. A wiped column gets
  // its frame and grid dots back; a column on a division line is redrawn grey and also moves the
  // marker Lijn.
  for (int x = s.TraceLastX + kScopeColumn; x <= s.BeamX; x += kScopeColumn) {
    if ((x - kScopeLeftX) % kScopeDivision != 0) {
      screen_.Line(x, 0, x, 5040, kWhite);
      screen_.PSet(x, 90, kBlack);
      screen_.PSet(x, 4890, kBlack);
      for (int l = 1; l <= 7; ++l) screen_.PSet(x, 600.0 * l + 90, kGridGrey);
    } else {
      screen_.Line(x, 105, x, 4890, kGridGrey);
      screen_.Line(x, 0, x, 90, kWhite);
      c_.Lijn.X1 = c_.LijnX + x / 5;
      c_.Lijn.X2 = c_.Lijn.X1 + 150;
    }
  }
}

void ScopeScreen::Stroke(const Model& m, const ScopeEngine& s, const TraceStroke& stroke) {
  for (int o = 1; o <= m.ProbeCount; ++o) {
    if (!DrawnChannel(m, o)) continue;
    const int channel = m.OutputProbe[size_t(o)];
    const int32_t last = stroke.FromY[size_t(o)];
    const double yp = stroke.ToY[size_t(o)];
    // With "+", large jumps within a column are left out: a stroke per step stays vertical.
    if (c_.ChkChan[size_t(channel)].Value && (s.PlusMode == 0 || std::fabs(last - yp) < 300))
      screen_.Line(s.TraceLastX, last, s.BeamX, yp, m.TraceColour[size_t(channel)]);
  }
}

void ScopeMeters::PassEnd(const Model& m, const ScopeEngine& s) {
  DMMresult(m, s, c_);
}

void ScopeSpectrum::PassStart(const Model& m, const ScopeEngine& /*s*/) {
  InitFFT(m, state_);
}

void ScopeSpectrum::Stroke(const Model& m, const ScopeEngine& s, const TraceStroke& stroke) {
  const int o = state_.FftOutput;
  if (o >= 1 && o <= m.ProbeCount && DrawnChannel(m, o))
    AddSpectrumSample(state_, s, stroke.Deflection[size_t(o)]);
}

void ScopeSpectrum::PassEnd(const Model& m, const ScopeEngine& s) {
  // SaveFFT must come first: PutFFT prints the amplitudes it makes from the sums.
  SaveFFT(state_);
  PutFFT(m, s, state_, screen_);
}

ScopeTraceListeners::ScopeTraceListeners(ScopeControls& c, Surface& screen)
    : Meters(c), Spectrum(screen), Screen(c, screen), Record(&c) {
  // The fan-out is given pointers to this object's own members, so the object must stay where it
  // is while it listens.
  Add(&Meters);
  Add(&Spectrum);
  Add(&Screen);
  Add(&Record);
}

}  // namespace cirvo
