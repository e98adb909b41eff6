// The main window's frame: its controls at start, the File, Circuit and Sweep menus, start-up,
// closing, and the analysis that runs when the window loses the focus.
#include "analysis/analysis_chain.h"
#include "editor/frm_main.h"
#include "files/startup.h"
#include "sources/gen_catalogue.h"

namespace cirvo {

// Sets up the main window and turns its menu and window events into calls on the file code, the
// model and the view's hooks. The constructor binds the model, host and drawing surfaces, then
// fills the menu captions; their array positions are the indexes the click handlers switch on.
// Analysis is steered through flags in the model: the menu handlers set them, and losing the focus
// runs the analysis chain when NeedsAnalysis is set. A handler that opens a dialog therefore
// clears that flag first and sets it again afterwards.
FrmMain::FrmMain(Model& model, Host& h, FrmMainView& view, SymbolSet& symbols, Surface& circuit,
                 Surface& small, Surface& big, Surface& toolbar)
    : m(model),
      host(h),
      hooks(view),
      Symbols(symbols),
      Circuit(circuit),
      Small(small),
      Big(big),
      Toolbar(toolbar),
      Files(model, h, *this),
      CircuitSurface(&circuit) {
  static const char* const kEdit[6] = {"Undo",         "-",    "Cu&t", "Copy Selection",
                                       "Copy Circuit", "Paste"};
  for (int i = 0; i < 6; ++i) mnuEdit[i].Caption = kEdit[i];
  mnuEdit[0].Enabled = false;
  static const char* const kCircuit[11] = {
      "New Subcircuit", "Library...",  "Duplicate", "Preferences", "Timer", "-",
      "Net list",       "Sorted list", "State",     "Debug",       "Switch"};
  for (int i = 0; i < 11; ++i) mnuCircuit[i].Caption = kCircuit[i];
  mnuCircuit[7].Visible = mnuCircuit[9].Visible = mnuCircuit[10].Visible = false;
  static const char* const kSizes[3] = {"2-nodes", "4-nodes", "6-nodes"};
  for (int i = 0; i < 3; ++i) NewSubSize[i].Caption = kSizes[i];
  static const char* const kHelp[5] = {"Index", "Search", "-", "About ...", "Calculator"};
  for (int i = 0; i < 5; ++i) mnuhelp[i].Caption = kHelp[i];
  static const char* const kPop[8] = {"",          "Cut",           "Copy", "Paste",
                                      "Duplicate", "Make Variable", "-",    "Properties"};
  for (int i = 0; i < 8; ++i) mnuPop[i].Caption = kPop[i];
  Circuit.SetFont("Times New Roman", 8.25, false);
  Circuit.BackColour = kWhite;
  Circuit.ForeColour = kBlack;
}

void FrmMain::FormLoad() {
  MainLoad(Files);
}

void FrmMain::FormPaint() {
  MainPaint(Files);
}

bool FrmMain::FormQueryUnload() {
  return MainUnload(Files);
}

bool FrmMain::QuitClick() {
  return Quit(Files);
}

void FrmMain::RecentEntryClick(int i) {
  RecentClick(Files, i);
}

// Puts the editing state back to idle, with no band, no selected row and nothing to undo. It draws
// nothing, unlike CancelBox, which also takes the box off the canvas.
void FrmMain::ResetSelection() {
  SelectState = 0;
  CanvasMouseDown = false;
  m.SelectedRow = 0;
  UndoKind = 0;
  UndoCount = 1;
  mnuEdit[0].Enabled = false;
  MousePointer = MousePointerShape::Default;
}

void FrmMain::SelectArrowTool() {
  SetArrow();
  m.SelectedRow = 0;
  SetInfo("");
}

void FrmMain::FormDeactivate() {
  SetArrow();
  if (m.NeedsAnalysis) RunAnalysisChain(m);
}

void FrmMain::ShowSweepHint() {
  const std::string hint = UnsetGeneratorHint(m);
  if (hint.empty()) return;
  Label1.Caption = hint;
  StatusShown = false;  // a status message still takes the line when the analysis gives one
}

void FrmMain::ItemFrequencyClick() {
  ShowSweepHint();
  m.AnalysisMode = 2;
  m.NewAnalysis = true;
  m.NeedsAnalysis = true;
  hooks.ShowFreq();
}

void FrmMain::ItemScoopjeClick() {
  ShowSweepHint();
  m.AnalysisMode = 1;
  m.NewAnalysis = true;
  m.NeedsAnalysis = true;
  hooks.ShowScope();
}

// Keeps the last mode: 1 goes back to the scope, any other value to the frequency window.
void FrmMain::ItemResumeClick() {
  m.NewAnalysis = false;
  if (m.AnalysisMode == 1)
    hooks.ShowScope();
  else
    hooks.ShowFreq();
}

void FrmMain::ItemSweepValuesClick() {
  // The dialog runs its own copies of the circuit; losing the focus to it analyses nothing.
  m.NeedsAnalysis = false;
  hooks.ShowSweepValues();
}

void FrmMain::MnuCircuitClick(int index) {
  // A dialog opened from here must not start an analysis when the window loses the focus.
  m.NeedsAnalysis = false;
  switch (index) {
    case 1:
      LibraryClick();
      break;
    case 2:
      Duplicate();
      break;
    case 3:
      hooks.ShowPreferences();
      RefreshCircuit();  // dots and the resistor symbol may have changed
      break;
    case 4:
      hooks.ShowSwitchTimers();
      break;
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
      // Entries 6 to 10 become list modes 1 to 5, so "Net list" is 1 and "State" is 3.
      ListMode = static_cast<int16_t>(index - 5);
      LstBox.Visible = true;
      RefreshCircuit();
      break;
    default:
      break;
  }
  m.NeedsAnalysis = true;
}

}  // namespace cirvo
