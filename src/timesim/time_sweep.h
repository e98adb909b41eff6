// The time sweep: runs the discretised model and draws the probe outputs like the beam of an
// oscilloscope, 15 twips per column from x = 60 to x = 7260.
#pragma once

#include "model/model.h"
#include "platform/host.h"
#include "platform/surface.h"
#include "timesim/scope_state.h"

namespace cirvo {

// Runs one pass, or pass after pass while c.RepeatChecked. Returns when a pass ends without
// "Repeat", at the pause marker, or when StatusCode becomes non-zero (s.SweepPhase is then 1).
// Call ExpDeltaT first and only when s.SettingsError is 0; set s.Restart to start from the
// initial states at time 0. host.DoEvents() runs after every third point; handlers may then
// change c (Repeat, marker, settings) or set StatusCode 100 to stop the pass.
void TimeSweep(Model& m, ScopeEngine& s, ScopeControls& c, Surface& screen, Host& host);

}  // namespace cirvo
