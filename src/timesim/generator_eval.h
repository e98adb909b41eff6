// The time sweep's side of the generators: it prepares, evaluates, restarts and ends a pass of
// every input's generator kind through the registry (sources/generator_kind.h), handing each
// kind the engine's GenSweep view of itself (ScopeEngine::GenView).
#pragma once

#include <string>

#include "model/model.h"
#include "platform/host.h"
#include "platform/surface.h"
#include "timesim/scope_state.h"

namespace cirvo {

// Prepares every input n = 1..InputCount by its SourceGenKind. Needs TimeStep, Timebase,
// Iterations and Sensitivity (ExpDeltaT has run). Sets StatusCode 16, 17 or 29 on bad settings
// and goes on.
void PrepareGenerators(Model& m, ScopeEngine& s);

// At the start of every sweep call, after PrepareGenerators.
void BeginGeneratorSweep(ScopeEngine& s);

// The value input n starts with at a restart, before the first evaluation.
double GeneratorRestartValue(const Model& m, const ScopeEngine& s, int n);

// Computes SimVector(n) for n = 1..InputCount in order from the prepared values. SimVector
// still holds the previous states; an input computed earlier in this call is already new when
// a later generator reads a probe. Uses host.Random() for noise. Inline: the time sweep calls
// it at every calculation step.
inline void EvaluateGenerators(Model& m, ScopeEngine& s, Host& host) {
  GenSweep& g = s.GenView.Of(m, s, &host);
  for (int n = 1; n <= m.InputCount; ++n) {
    // No kind: the input keeps its value.
    if (GeneratorKind* kind = s.Gens.Get(m.Generators[size_t(n)].SourceGenKind))
      kind->Evaluate(g, n);
  }
}

// After a restart's evaluation at time 0: the step table and the mains phase start afresh.
void RestartGenerators(ScopeEngine& s);

// At the end of a pass, after the measurements (the battery follows its probe).
void EndGeneratorPass(Model& m, ScopeEngine& s);

// How input n's generator repeats over a pass (after PrepareGenerators); an input without a
// kind keeps its value, which repeats with any pass.
GenRepeat GeneratorRepeats(Model& m, ScopeEngine& s, int n);

// The generators' notes on the screen half-way through a pass.
void PrintGeneratorNotes(const ScopeEngine& s, Surface& screen);

// What the generators add to the window's channel totals.
std::string GeneratorTotalsNote(const ScopeEngine& s);

}  // namespace cirvo
