// Turns the generators' text settings into the numbers the sweep uses at every calculation
// step, so that nothing is parsed while the sweep runs.
#pragma once

#include "model/model.h"
#include "timesim/scope_state.h"

namespace cirvo {

// Prepares every input n = 1..InputCount by its SourceGenKind. Needs TimeStep, Timebase,
// Iterations and Sensitivity (ExpDeltaT has run). Sets StatusCode 16, 17 or 29 on bad settings
// and goes on.
void PrepareGenerators(Model& m, ScopeEngine& s);

}  // namespace cirvo
