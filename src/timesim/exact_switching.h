// "Exact switching": a diode or switch changes at the instant inside a calculation step at which
// its controlling quantity crosses its threshold (or its timer's instant falls), instead of at the
// start of the next step. The step is split there: the old configuration's matrices advance the
// state over the fraction, the switches that the change affects are decided again at that
// instant, and the new configuration finishes the step. Outputs stay on the ordinary step grid.
//
// Fractions are multiples of 1/kFractionUnits of a step, so one configuration needs only the
// kFractionBits binary pieces (1/2, 1/4, ... of a step) for any fraction: a steady switching
// pattern computes nothing new after its first period, whether or not the switching instants
// repeat on the step grid.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/model.h"

namespace cirvo {

struct ScopeEngine;
struct ScopeControls;
class Surface;

constexpr int kFractionBits = 12;
constexpr int kFractionUnits = 1 << kFractionBits;  // a step is 4096 units
constexpr int kFractionEntries = 8;  // configurations with fractional matrices kept at once
constexpr int kSplitsPerStep = 16;   // sub-steps of one calculation step at most
constexpr int kChainRechecks = 8;    // re-decisions at one switching instant at most

// The fractional-step matrices of one configuration.
struct FractionalPieces {
  int32_t Key = -1;        // the switch configuration (SwitchState) they belong to
  double Step = 0;         // the calculation step they were made for
  int Rows = 0, Cols = 0;  // states, and inputs + states
  // The full step's state rows of that configuration when the pieces were made: if the slot no
  // longer holds them (a value, the timebase or the model changed), the pieces are stale.
  std::vector<double> FullRows;
  // Piece j = 1..kFractionBits advances by 2^-j of a step: Rows x Cols in StepMat's column order.
  std::vector<double> Pieces;
  int64_t LastUse = 0;
};

struct ExactSwitchingState {
  bool Enabled = false;  // the option; off keeps the ordinary rule exactly
  std::vector<FractionalPieces> Cache;
  int64_t UseClock = 0;
  // The switch decision already made at the end of step SettledStep for the states and inputs
  // the next step starts from (configuration SettledKey, manual switch SettledManual).
  int64_t SettledStep = -1;
  int32_t SettledKey = -1;
  int32_t SettledManual = 0;
  // The driving quantities there (and gate probes), when the configuration did not change.
  bool SettledFresh = false;
  std::array<double, kMaxSwitches + 1> SettledV, SettledG;
  // What the option did, for the user, the tests and the benchmark.
  int64_t PiecesBuilt = 0;      // configurations discretised for fractional steps
  int64_t Splits = 0;           // switching instants located inside a step
  int64_t UnsettledChains = 0;  // instants at which a switch wanted to undo its own change
  double FirstUnsettledTime = -1;

  // Forgets the fractional matrices and the counts (a new sweep from time 0).
  void Reset() {
    Cache.clear();
    UseClock = 0;
    SettledStep = -1;
    PiecesBuilt = Splits = UnsettledChains = 0;
    FirstUnsettledTime = -1;
  }
};

// One calculation step with exact switching, in place of the switch evaluation and the state
// update of an ordinary step: decides the switches at the step's start (timers at their exact
// state), advances over the step splitting it at each switching instant, and leaves the states
// at the step's end in s.NewState and the configuration in use at the step's end in
// m.CacheSlot / m.SwitchState. SimVector is left as it was. False when the pass must stop
// (StatusCode set). Call only with m.SwitchCount > 0.
bool ExactSwitchingStep(Model& m, ScopeEngine& s, ScopeControls& c, Surface& screen);

// After a step with exact switching, once the new inputs and states are in SimVector: the
// switches that the inputs' jump at this instant changes switch here, so the output drawn for
// this instant already shows them. False when the pass must stop (StatusCode set).
bool ExactSwitchingAtStepEnd(Model& m, ScopeEngine& s, ScopeControls& c, Surface& screen);

// The state of switch timer `timer` (1..3) just after time t under the exact rule: the events
// up to t, counted from the start of t's timer cycle, have passed.
bool TimerStateAt(const ScopeEngine& s, int timer, double t);

}  // namespace cirvo
