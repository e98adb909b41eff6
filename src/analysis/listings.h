// The circuit listings shown over the canvas from the Circuit menu: the drawing's element list,
// the sorted netlist, the present state, the debug tables and the switch table. Each returns
// its lines; every listing ends with the line " ".
#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/model.h"

namespace cirvo {

// "Net list": the elements of part CurrentSub with their node numbers.
std::vector<std::string> NetListLines(const Model& m);
// "Sorted list": the netlist as the state equations ordered it, the tree above the dashes.
std::vector<std::string> SortedListLines(const Model& m);
// "State": inputs and state variables from simVector (inputs 1..InputCount, then states);
// entries simVector does not hold read as 0.
std::vector<std::string> StateLines(const Model& m, std::span<const double> simVector);
// "Debug": generator slot settings, subcircuit sizes and part ends.
std::vector<std::string> DebugLines(const Model& m);
// "Switch": the switch table.
std::vector<std::string> SwitchLines(const Model& m);

// The listing of ListMode 1..5 (net, sorted, state, debug, switch); empty for other modes.
std::vector<std::string> ListingLines(const Model& m, int listMode,
                                      std::span<const double> simVector = {});

}  // namespace cirvo
