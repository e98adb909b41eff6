// The printed circuit report of the main window's File "&Print" (and of "Print" in the sweep
// windows): one portrait page with the drawing of the main circuit, the file name and date, the
// inputs (the generators and switch timers), the outputs of the last sweep (the scope settings,
// readings and picture, or the frequency sweep settings, plot and data table) and the circuit
// description.
#pragma once

namespace cirvo {

class FrmMain;
class FrmScoop;
class FrmFreq;

// The sweep windows the outputs section reads; a window that was never opened is null and its
// part of the outputs then prints only the texts.
struct ReportWindows {
  const FrmScoop* Scope = nullptr;  // readout labels, plot picture, calculation step
  const FrmFreq* Freq = nullptr;    // plot picture and the some-frequencies table
};

// Prints the report on the printer the host hands out (its set-up dialog first when Prefs(5) is
// set). A cancelled dialog prints nothing and shows nothing; any other printer failure sets
// status code 33. The circuit is drawn directly on the page (600 twips further right than on
// the screen) or, with Prefs(4), as a picture of the canvas; either way the canvas is the
// editor's drawing surface again afterwards and DirectPrint is false.
void PrintCircuit(FrmMain& main, const ReportWindows& windows);

}  // namespace cirvo
