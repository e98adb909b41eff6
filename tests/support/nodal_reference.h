// An independent reference for the analysis and the frequency response: the complex
// branch/nodal equations of the netlist at s = j omega, written without the tree, the loop
// matrix or the tableau. Unknowns are the node voltages and one current per netlist row;
// Kirchhoff's current law at every node and one constitutive equation per row. It works in
// extended precision, so that what remains of a difference is the rounding of the analysis.
#pragma once

#include <complex>
#include <string>
#include <vector>

#include "model/model.h"

namespace cirvo::test {

using NodalReal = long double;
using NodalComplex = std::complex<NodalReal>;

struct RefElement {
  int ty;  // netlist kind before the tree choice
  int node1, node2;
  int label;
  double value;          // the single-precision value the analysis uses
  int controlLabel = 0;  // signed: + voltage, - current of the part with that label
  std::string name;
};

// Gauss elimination with partial pivoting; {} when singular.
std::vector<NodalComplex> SolveComplex(std::vector<std::vector<NodalComplex>> a,
                                       std::vector<NodalComplex> b);

// Response of every netlist quantity to a unit value of source `source` (index into elems).
// Returns node voltages 1..nodes followed by the row currents, or {} when singular or when an
// element has no equation here (diodes, switches).
std::vector<NodalComplex> BranchSolve(const std::vector<RefElement>& elems, int nodes, int source,
                                      double omega);

// The netlist rows of the analysed model as reference elements.
std::vector<RefElement> ReferenceElements(const Model& m);

// T(j omega) of every output 1..OutputCount (entry 0 unused) from input `input` (1-based) of
// the analysed model m, whose netlist before the state equations was elems (ReferenceElements
// after CtoC2); omega in radians per second. {} when the reference cannot solve it.
std::vector<NodalComplex> NodalTransfer(const std::vector<RefElement>& elems, const Model& m,
                                        int input, double omega);

}  // namespace cirvo::test
