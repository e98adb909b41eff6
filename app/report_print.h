// "Print" of the circuit window's File menu and of both sweep windows: the circuit report with
// the outputs of the sweep window of the present analysis.
#pragma once

namespace cirvo {

class FrmMain;
class SweepWindows;

void PrintReportFrom(FrmMain& main, SweepWindows& sweeps);

}  // namespace cirvo
