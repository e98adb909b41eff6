// The analysis that runs when the circuit is to be swept: netlist, state equations and, when
// they succeeded, the state-space matrices. The main window, the command line and the tests
// all go through this one function.
#pragma once

#include "model/model.h"

namespace cirvo {

// ReNumber of the main circuit, CtoC2, FindStateEq and, if StatusCode is then 0, BuildABCD.
// When the derivation failed while the generator data file could not be read, that fault is
// shown instead (code 34).
// A status code left from before is not cleared: it stops the chain where the steps look.
void RunAnalysisChain(Model& m);

}  // namespace cirvo
