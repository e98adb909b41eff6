#include "analysis/analysis_chain.h"

#include "analysis/abcd.h"
#include "analysis/netlist.h"
#include "analysis/state_equations.h"
#include "sources/gen_catalogue.h"

namespace cirvo {

void RunAnalysisChain(Model& m) {
  m.StatusElement = 0;
  ReNumber(m, 0);
  CtoC2(m);
  FindStateEq(m);
  // Without the generator data file every source reads as unknown; say why instead.
  if (m.StatusCode != 0) ReportGenDataError(m);
  if (m.StatusCode == 0) BuildABCD(m);
}

}  // namespace cirvo
