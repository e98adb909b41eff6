// The periodic steady state: the states at the start of a pass from which one pass of the sweep
// ends where it began. The pass (the ten divisions of the screen) is the period, so every source
// and switch timer must repeat a whole number of times in it.
//
// The method is Newton on F(x0) = P(x0) - x0, P the pass map. Its Jacobian is the product of the
// step matrices the engine applied along the pass (with exact switching the fractional steps'
// matrices too): for the switching sequence the pass took, P is affine in x0 and that product is
// its exact derivative, so a linear circuit converges in one step and a switched one as soon as
// its switching sequence settles. What the product leaves out (a generator that follows a probe
// feeds the states back into the inputs) is learnt from the secants of steps that kept their
// sequence (Broyden's update), so such a circuit settles in a few steps too. Each trial pass is run
// by the caller (the pass runner of the scope layer), which hands back the end states, the product
// and the sequence.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/model.h"
#include "timesim/scope_state.h"

namespace cirvo {

// Why a pass of the prepared sweep does not repeat itself, or empty when it can: a generator
// that keeps a running value or draws random numbers, or a source or the switch timers whose
// period does not divide the pass. The message names the generator and a timebase that fits.
// Call after a pass was prepared (TimeStep, Timebase, TimerCycle and the generators set).
std::string PassPeriodRefusal(Model& m, ScopeEngine& s);

// A period divides a pass when the pass holds a whole number of them, to within a hundredth of
// a calculation step over the whole pass.
bool PeriodFitsPass(double period, double pass, double step);

// One trial pass from given start states.
struct TrialPass {
  std::vector<double> End;       // the states at the pass's end (state k at [k - 1])
  std::vector<double> Jacobian;  // d End / d start, n x n row after row
  // The switching sequence the pass took, in any form that compares equal exactly when the
  // sequence (configuration per advance, and the pieces of split steps) was the same.
  std::vector<int64_t> Sequence;
  double Scale = 0;  // the largest magnitude of any state during the pass (0: not known)
};

// Runs one pass from `start` into `out`; false when the pass could not run (out.Failure set by
// the caller in its own way: the routine stops with its message).
using TrialPassFunction = std::function<bool(const std::vector<double>& start, TrialPass& out)>;

struct SteadyStateLimits {
  int MaxIterations = 30;   // Newton steps
  double Tolerance = 1e-9;  // |P(x0) - x0| relative to the states' scale
  int MaxBacktracks = 6;    // halvings of a Newton step that made the residual grow
  // A Newton step from a residual this small is expected to land (Newton squares it).
  double Landing = 1e-6;
  // The pass map is affine in the start states (no switches, no generator that follows a
  // probe, no limited state): the first Newton step lands.
  bool Affine = false;
};

struct SteadyStateOutcome {
  bool Converged = false;
  int Iterations = 0;         // Newton steps taken
  int Passes = 0;             // trial passes run
  double Residual = 0;        // max |P(x0) - x0| over the states' scale, of the last trial
  std::vector<double> State;  // the start states found (the last trial's when not converged)
  std::string Message;        // why it stopped without converging, empty when it converged
  bool Shown = false;         // the last trial was run by `shown`: it is the periodic pass
};

// Newton from `start` (n = start.size() states). A pass that fails stops it with
// `failure` as the message (the caller knows why). shown, if given, runs a trial where the user
// sees it (the window's screen, the command line's outputs); it is used for a step expected to
// land, so that the pass shown is the one that proves convergence and none is run twice. A
// shown pass that does not prove it is an ordinary trial: the search goes on.
SteadyStateOutcome FindPeriodicState(const std::vector<double>& start,
                                     const TrialPassFunction& pass,
                                     const SteadyStateLimits& limits = {},
                                     const std::string& failure = "the pass stopped",
                                     const TrialPassFunction& shown = {});

// The one-line summary the command line prints on standard error.
std::string SteadyStateSummary(const SteadyStateOutcome& outcome);

}  // namespace cirvo
