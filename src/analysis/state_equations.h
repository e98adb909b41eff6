// From the netlist to the classified equations: normal tree, state variables, inputs, outputs,
// switch table, time scale and fundamental loop matrix.
#pragma once

#include "model/model.h"

namespace cirvo {

// Derives everything BuildABCD and the sweeps need from NetList (which it reorders). Reports
// trouble only through StatusCode/StatusDetail; the results are then incomplete.
void FindStateEq(Model& m);

// Gives the components marked variable (";VAR" in their value) the value waarde (or nominal
// plus waarde); returns true if some row was changed.
bool SetVarComponents(Model& m, double waarde);

// Sizes: tree branches and links of the loop matrix, nodes the tree can flag.
constexpr int kMaxTreeBranches = 40;
constexpr int kMaxLoopDim = 48;
constexpr int kMaxTreeNode = 100;

}  // namespace cirvo
