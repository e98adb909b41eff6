// Diodes and switches during the time sweep: which two-valued elements are on, and the six-slot
// cache of discretised models keyed by the set of on elements.
#pragma once

#include "model/model.h"
#include "platform/surface.h"
#include "timesim/scope_state.h"

namespace cirvo {

// Decides every switch from the present outputs, timers and phase, applies the coupled diodes,
// selects the cached slot of the resulting configuration or builds it into the least used slot
// (BuildABCD and ExpDeltaT). A configuration that cannot be built is left without a key and
// StatusCode says why (kStatusSwitchStepTooLong when its series does not converge).
void EvaluateSwitches(Model& m, ScopeEngine& s, ScopeControls& c, Surface& screen);

// The switch rule of entry e: v is its driving quantity, gate the gate probe (type G), wasOn
// its state in the configuration in use, timerOn the state of its timer (type ST).
bool SwitchRuleOn(const Model& m, const ScopeEngine& s, const SwitchEntry& e, double v, double gate,
                  bool wasOn, bool timerOn);

// state with the coupled diodes of the P, N and Q switches that changed since previous.
int32_t ApplyCoupledDiodes(const Model& m, int32_t state, int32_t previous);

// Selects the cached slot of m.SwitchState or builds it into the least used slot.
void SelectConfiguration(Model& m, ScopeEngine& s, ScopeControls& c, Surface& screen);

// Reads the three timer texts (SweepSettings 22..24) into SwitchTimer and rewinds the timers.
void ReadSwitchTimers(const Model& m, ScopeEngine& s);

}  // namespace cirvo
