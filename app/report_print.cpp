#include "report_print.h"

#include "editor/frm_main.h"
#include "freq_view.h"
#include "report/print_report.h"
#include "scope_view.h"
#include "sweep_windows.h"

namespace cirvo {

void PrintReportFrom(FrmMain& main, SweepWindows& sweeps) {
  // Only the window of the last analysis has outputs to print; the other is not even made.
  ReportWindows windows;
  if (main.m.AnalysisMode == 1) windows.Scope = &sweeps.Scope().Core();
  if (main.m.AnalysisMode == 2) windows.Freq = &sweeps.Freq().Core();
  PrintCircuit(main, windows);
}

}  // namespace cirvo
