// The time sweep: runs the discretised model and moves the beam like that of an oscilloscope,
// column by column across the screen of platform/scope_geometry.h, handing every sample to its
// listeners (the scope window draws, measures and records them; see trace_sink.h).
#pragma once

#include "model/model.h"
#include "platform/host.h"
#include "platform/surface.h"
#include "timesim/scope_state.h"
#include "timesim/trace_sink.h"

namespace cirvo {

// Runs one pass, or pass after pass while c.AutoRetrace ("Repeat") is checked. Returns when a pass
// ends without "Repeat", at the pause marker, or when StatusCode becomes non-zero (s.SweepPhase is
// then kSweepStopped). Call ExpDeltaT first and only when it refused no setting; set s.Restart to
// start from the initial states at time 0. host.DoEvents() runs after every third point; handlers
// may then change c (Repeat, marker, settings) or set StatusCode 100 to stop the pass. Every
// sample, pass start and pass end goes to sink; screen only gets the switch ticks of the debug
// mode.
void TimeSweep(Model& m, ScopeEngine& s, ScopeControls& c, Surface& screen, Host& host,
               TraceSink& sink);

}  // namespace cirvo
