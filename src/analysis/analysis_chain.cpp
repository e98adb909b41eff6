#include "analysis/analysis_chain.h"

#include "analysis/abcd.h"
#include "analysis/netlist.h"
#include "analysis/state_equations.h"

namespace cirvo {

void RunAnalysisChain(Model& m) {
  ReNumber(m, 0);
  CtoC2(m);
  FindStateEq(m);
  if (m.StatusCode == 0) BuildABCD(m);
}

}  // namespace cirvo
