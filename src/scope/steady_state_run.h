// "Steady State" of the oscilloscope: the periodic solution of the circuit with its sweep
// settings, found by Newton on the pass map (timesim/steady_state.h) with the trial passes run
// by the pass runner on its own copy of the circuit tables. The periodic pass itself is the
// caller's (the window on its screen, cirvo-cli into its CSV and picture): a restart at time 0
// from the states found, so the pass shows exactly the settled circuit. A caller that hands in
// its own pass (ShownPass) has the step expected to land run there, so that the pass the user
// sees is the one that proves convergence.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/host.h"
#include "timesim/steady_state.h"
#include "timesim/trace_sink.h"

namespace cirvo {

struct SteadyStateRun {
  bool Found = false;          // the states below are periodic (to the tolerance)
  std::vector<double> States;  // at the start of the periodic pass (state k at [k - 1])
  SteadyStateOutcome Outcome;  // iterations, passes, residual
  std::string Message;         // why it was refused or did not converge; empty when Found
};

// The caller's own pass from `states` (a restart at time 0), with `listener` among its
// listeners for that pass only; true when the pass reached the right edge, with the states
// there in `end`.
using ShownPass = std::function<bool(const std::vector<double>& states, TraceSink& listener,
                                     std::vector<double>& end)>;

class PassRunner;
// The shown pass of a caller whose outputs listen to `runner`: one pass from the states there.
ShownPass PassOfRunner(PassRunner& runner);

// The circuit must be analysed and its sweep settings (SweepSettings 0..8, the timers) be those
// to use. start: the first guess (empty: the circuit's initial states). exact: the scope's
// "Exact switching". The circuit's own tables are not changed, and no window events are served
// while the trials run (the host's DoEvents is not called). With `shown`, Found and
// Outcome.Shown together mean the caller's last pass is the periodic one; otherwise the caller
// runs it from States.
SteadyStateRun FindSteadyState(const Model& circuit, Host& host, bool exact,
                               const std::vector<double>& start = {},
                               const SteadyStateLimits& limits = {}, const ShownPass& shown = {});

}  // namespace cirvo
