// Where the time sweep's samples go. The engine computes; whoever wants the samples (the scope
// screen, the multimeter, the spectrum, the trace record, a CSV writer) listens here, so there
// is one place where a sample is produced and every figure on screen can also be read as data.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/model.h"
#include "timesim/scope_state.h"

namespace cirvo {

// One stroke of the beam: every output's value at the present state, at s.BeamX. Indexed by
// output 1..m.ProbeCount; outputs whose probe is 7..9 have a Value only (they are not drawn,
// measured or in the spectrum).
struct TraceStroke {
  double Time = 0;  // seconds since the last restart (step count times the calculation step)
  std::array<double, kOutputSlots> Value{};       // in the probe's unit (V or A), as computed
  std::array<double, kOutputSlots> Deflection{};  // twips, limited, before AC coupling
  std::array<int32_t, kOutputSlots> FromY{};      // screen y of the trace's last point
  std::array<double, kOutputSlots> ToY{};         // screen y of this point (AC coupling applied)
};

// One linear advance of the states, as the engine applies it: the states x over `Units` of a
// calculation step in switch configuration `Key` become x' = M [u; x], u the inputs held over
// the step. A whole step is one advance of kFractionUnits (exact_switching.h); with exact
// switching a step split at switching instants is several advances, a fraction being one
// advance per binary piece (Units a power of two). M is valid only during the call.
struct StateAdvance {
  int32_t Key = 0;                 // the configuration (Model::SwitchState) advanced in
  int Units = 0;                   // of kFractionUnits
  int Rows = 0;                    // states
  int Cols = 0;                    // inputs, then states: SimVector's columns 1..MatCols
  const double* Matrix = nullptr;  // element (1, 1)
  int Stride = 0;                  // from one row to the next
  // Element (i, j), both from 1.
  double At(int i, int j) const { return Matrix[size_t(i - 1) * size_t(Stride) + size_t(j - 1)]; }
};

// The listener interface. Every call comes from inside TimeSweep, on the engine's thread; a
// listener updates what it owns (it was given the references it writes when it was made) and
// reads the engine through s.
class TraceSink {
 public:
  virtual ~TraceSink() = default;
  // A call of TimeSweep begins: the generators are prepared, s.ClearFirst and s.Restart still
  // say whether the screen is to be cleared and the circuit restarted.
  virtual void SweepStart(const Model& /*m*/, const ScopeEngine& /*s*/) {}
  // The beam is at the left edge and a pass begins.
  virtual void PassStart(const Model& /*m*/, const ScopeEngine& /*s*/) {}
  // The beam has reached a new plotted point (s.BeamX), before its strokes.
  virtual void Point(const Model& /*m*/, const ScopeEngine& /*s*/) {}
  // A stroke at s.BeamX: one per plotted point, or one per calculation step with "+".
  virtual void Stroke(const Model& /*m*/, const ScopeEngine& /*s*/, const TraceStroke& /*stroke*/) {
  }
  // The beam has reached the right edge (s.BeamX is still there).
  virtual void PassEnd(const Model& /*m*/, const ScopeEngine& /*s*/) {}
  // Per calculation step, only for listeners that ask: called just before the states advance,
  // so s.SimVector holds the inputs held over the step and the states it starts from, and the
  // step number is s.StepsSinceRestart.
  virtual bool WantsSteps() const { return false; }
  virtual void Step(const Model& /*m*/, const ScopeEngine& /*s*/) {}
  // Every advance of the states, only for listeners that ask: after that step's Step call, in
  // the order applied. A state held at its element's limit afterwards is not in the matrix.
  virtual bool WantsAdvances() const { return false; }
  virtual void Advance(const Model& /*m*/, const ScopeEngine& /*s*/,
                       const StateAdvance& /*advance*/) {}
};

// Hands every call on to a list of listeners, in the order they were added. The listeners are
// not owned.
class TraceFanOut : public TraceSink {
 public:
  void Add(TraceSink* sink);
  void Remove(TraceSink* sink);

  void SweepStart(const Model& m, const ScopeEngine& s) override;
  void PassStart(const Model& m, const ScopeEngine& s) override;
  void Point(const Model& m, const ScopeEngine& s) override;
  void Stroke(const Model& m, const ScopeEngine& s, const TraceStroke& stroke) override;
  void PassEnd(const Model& m, const ScopeEngine& s) override;
  bool WantsSteps() const override;
  void Step(const Model& m, const ScopeEngine& s) override;
  bool WantsAdvances() const override;
  void Advance(const Model& m, const ScopeEngine& s, const StateAdvance& advance) override;

 private:
  std::vector<TraceSink*> sinks_;
};

}  // namespace cirvo
