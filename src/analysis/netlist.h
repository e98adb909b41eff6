// From the drawing to the flat netlist: node numbering of one drawing, expansion of the main
// circuit with its subcircuit instances, and the leading-number helper used for "@".
#pragma once

#include <string>

#include "model/model.h"

namespace cirvo {

// Numbers the nodes of drawing renumSub (0 = main circuit, 1..6 = subcircuit) into Node1/Node2
// of its rows. Deletes text elements shorter than two characters (except m.SelectedRow).
// May set status 1 (too many nodes) or 14 (a subcircuit terminal shorted or grounded).
void ReNumber(Model& m, int renumSub);

// Builds NetList/NetCount from the renumbered main circuit, copying the elements of every
// subcircuit instance with fresh internal nodes. May set status 2. Leaves no element selected.
void CtoC2(Model& m);

// The main-circuit element row that netlist row k came from: the element itself, or for a copy
// out of a subcircuit the instance it belongs to. 0 when it cannot be told.
int ElementOfNetRow(const Model& m, int k);

// Left-trims tekst in place and returns its leading engineering number ("10k Ohm" -> "10k ").
std::string Strip(std::string& tekst);

}  // namespace cirvo
