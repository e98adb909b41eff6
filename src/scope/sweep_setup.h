// What the scope does to a circuit before its first sweep, shared by the window and the pass
// runner so that a headless run starts exactly where the window would.
#pragma once

#include "model/model.h"
#include "timesim/scope_state.h"

namespace cirvo {

// The controls as the circuit's sweep settings give them when the window loads: the nine
// settings boxes (an AC-coupled channel's trailing "@" shown as its mark instead of in the
// text) and the measurement chosen (slot 9, None when it is no entry of the list).
void LoadControls(const Model& m, ScopeControls& c);

// The var source as the window's activation starts it: a var generator that has not moved yet
// starts from its first setting and steps by its second (true: the caller puts the scroll bar
// at 0 and applies MoveVarSource(m, 0)); a variable element takes its nominal value.
bool ResetVarSource(Model& m);

// The var source's scroll bar at `value`: VarSourceValue from the generator's start and step,
// or 2 % of the element's nominal per step, and the elements marked VAR take it. True when
// that changed an element (the tables are rebuilt): the caller discretises again.
bool MoveVarSource(Model& m, int value);

}  // namespace cirvo
