// The per-step evaluation of the generators into the input part of SimVector.
#pragma once

#include "model/model.h"
#include "platform/host.h"
#include "timesim/scope_state.h"

namespace cirvo {

// Computes SimVector(n) for n = 1..InputCount in order from the prepared values. SimVector
// still holds the previous states; an input computed earlier in this call is already new when
// a later generator reads a probe. Uses host.Random() for noise.
void EvaluateGenerators(Model& m, ScopeEngine& s, Host& host);

// After a restart's evaluation at time 0: the step table and the mains phase start afresh.
void RestartGenerators(ScopeEngine& s);

}  // namespace cirvo
