// The oscilloscope window's listeners to the time sweep: the screen (grid, erasing ahead of the
// beam, the traces and the mid-screen texts), the multimeter sums, the spectrum sums and the
// trace record, bundled in the order the window needs them (the readings and the spectrum table
// of a pass come before anything that reads them).
#pragma once

#include "model/model.h"
#include "platform/surface.h"
#include "scope/spectrum.h"
#include "timesim/scope_state.h"
#include "timesim/trace_record.h"
#include "timesim/trace_sink.h"

namespace cirvo {

// Draws what the beam leaves on the scope screen.
class ScopeScreen : public TraceSink {
 public:
  ScopeScreen(ScopeControls& c, Surface& screen) : c_(c), screen_(screen) {}
  void SweepStart(const Model& m, const ScopeEngine& s) override;
  void Point(const Model& m, const ScopeEngine& s) override;
  void Stroke(const Model& m, const ScopeEngine& s, const TraceStroke& stroke) override;

 private:
  void EraseAhead(const ScopeEngine& s);
  ScopeControls& c_;
  Surface& screen_;
};

// The multimeter: at the end of every pass, the readings of the measurement chosen, from the
// engine's sums of the pass (the engine keeps them, and the AC-coupling means and the battery
// that read them back). It writes only the readings it shows.
class ScopeMeters : public TraceSink {
 public:
  explicit ScopeMeters(ScopeControls& c) : c_(c) {}
  void PassEnd(const Model& m, const ScopeEngine& s) override;

 private:
  ScopeControls& c_;
};

// The spectrum of the channel of field 0: its own sums over a pass and the table at its end.
class ScopeSpectrum : public TraceSink {
 public:
  explicit ScopeSpectrum(Surface& screen) : screen_(screen) {}
  void PassStart(const Model& m, const ScopeEngine& s) override;
  void Stroke(const Model& m, const ScopeEngine& s, const TraceStroke& stroke) override;
  void PassEnd(const Model& m, const ScopeEngine& s) override;
  const SpectrumState& State() const { return state_; }

 private:
  SpectrumState state_;
  Surface& screen_;
};

// Everything the window listens with, in order: meters, spectrum, screen, record; then any
// listener added later (cirvo-cli's CSV writer, a test's counter). None of them writes the
// engine or the circuit: adding or removing one changes no result.
class ScopeTraceListeners : public TraceFanOut {
 public:
  ScopeTraceListeners(ScopeControls& c, Surface& screen);
  ScopeTraceListeners(const ScopeTraceListeners&) = delete;
  ScopeTraceListeners& operator=(const ScopeTraceListeners&) = delete;

  ScopeMeters Meters;
  ScopeSpectrum Spectrum;
  ScopeScreen Screen;
  TraceRecord Record;
};

}  // namespace cirvo
