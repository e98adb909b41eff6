// "Steady State" of the oscilloscope: the periodic solution of the circuit with its sweep
// settings, found by Newton on the pass map (timesim/steady_state.h) with every trial pass run
// by the pass runner on its own copy of the circuit tables. The caller then runs the periodic
// pass itself (the window on its screen, cirvo-cli into its CSV), from the states found: a
// restart at time 0 from those states, so the pass shows exactly the settled circuit.
#pragma once

#include <string>
#include <vector>

#include "model/model.h"
#include "platform/host.h"
#include "timesim/steady_state.h"

namespace cirvo {

struct SteadyStateRun {
  bool Found = false;          // the states below are periodic (to the tolerance)
  std::vector<double> States;  // at the start of the periodic pass (state k at [k - 1])
  SteadyStateOutcome Outcome;  // iterations, passes, residual
  std::string Message;         // why it was refused or did not converge; empty when Found
};

// The circuit must be analysed and its sweep settings (SweepSettings 0..8, the timers) be those
// to use. start: the first guess (empty: the circuit's initial states). exact: the scope's
// "Exact switching". The circuit's own tables are not changed, and no window events are served
// while it runs (the host's DoEvents is not called).
SteadyStateRun FindSteadyState(const Model& circuit, Host& host, bool exact,
                               const std::vector<double>& start = {},
                               const SteadyStateLimits& limits = {});

}  // namespace cirvo
