#include "scope/frm_scoop.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "analysis/abcd.h"
#include "analysis/state_equations.h"
#include "model/notation.h"
#include "model/status.h"
#include "platform/input_codes.h"
#include "platform/safe_file_writer.h"
#include "platform/scope_geometry.h"
#include "platform/settings_names.h"
#include "scope/labelled_picture.h"
#include "scope/measurements.h"
#include "scope/scope_cursors.h"
#include "scope/scope_grid.h"
#include "scope/steady_state_run.h"
#include "scope/sweep_setup.h"
#include "timesim/discretisation.h"
#include "timesim/generator_eval.h"
#include "timesim/time_sweep.h"
#include "timesim/trace_record.h"

namespace cirvo {
namespace {

constexpr double kRowPitch = 720;  // the channel rows lie 720 twips apart
constexpr double kBelowScreen = 4875;
constexpr double kLijnLeft = 7680;  // design-time left end of the progress line
constexpr uint32_t kLightYellow = 0xC0FFFF;

Rect At(double left, double top, double width = 0, double height = 0) {
  return Rect{left, top, width, height};
}

// Plain decimal form for the dump: up to 15 significant digits, point as decimal separator.
std::string DumpNumber(double x) {
  if (x == 0) return "0";  // also -0
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", x);
  return buf;
}

}  // namespace

FrmScoop::FrmScoop(Model& m, Host& host, Surface& plot) : M(m), HostRef(host), PlotArea(plot) {
  // Design-time state; Load replaces the texts by the sweep settings and creates rows 2..6.
  Text1[0] = {"0", true, true, 1, At(7680, 4680, 255, 285), ""};
  Text1[1] = {"1", true, true, 12, At(7920, 600, 1335, 330), ""};
  Text1[7] = {"10m", true, true, 0, At(2280, 5145, 1215, 330), "Timebase speed"};
  Text1[8] = {"10+", true, true, 3, At(3840, 5490, 435, 300), ""};
  for (int k = 2; k <= 6; ++k) Text1[size_t(k)].Visible = false;
  for (int k = 1; k <= 6; ++k) {
    const bool made = k == 1;
    ChkChan[size_t(k)] = {"", true, made, At(7680, 360), "visible in next sweep"};
    LblAC[size_t(k)] = {"ac", false, At(7920, 360, 255, 255), "", kLightYellow, kBlack};
    LblDMM[size_t(k)] = {"", made, At(8160, 390, 1095, 255), "", kWhite, kBlack};
    LblNumber[size_t(k)] = {"1", made, At(7650, 630, 255, 300), "", kWhite, kWhite};
  }
  ChkChan[0].Visible = LblAC[0].Visible = LblDMM[0].Visible = LblNumber[0].Visible = false;
  LblTraceKop = {"Trace  Y/div, Shift", true, At(7680, 0), "", kWhite, kBlack};
  LblFFT = {" FFT", true, At(7920, 4740), "Spectrum of this probe shown in plot", kWhite, kBlack};
  DM.Pos = At(8400, 4680, 855, 285);
  DM.ToolTip = "Over one sweep, shown above";
  Lijn = {kLijnLeft, 5040, kLijnLeft + 1500, 5040, true};
  Marker = {6510, 4935, 6510, 5040, false};
  LblVar = {"Var=0.00", true,  At(120, 5160, 1575, 255), "Current value of the var source",
            kWhite,     kBlack};
  ScrVar.Pos = At(1680, 5160, 255, 360);
  Label3 = {"sec/div", true, At(3540, 5190), "", kWhite, kBlack};
  Label2 = {"Iterations", true, At(3120, 5520), "Number of calculations per pixel", kWhite, kBlack};
  CalcTime = {"", true, At(240, 5520), "", kWhite, kBlack};
  Trig = {"New Sweep", At(4560, 5130, 855, 555), "Start a sweep"};
  CmdResume = {"Resume", At(5520, 5130, 975, 285), "Resume or repeat sweep"};
  CmdClear = {"Clear", At(5520, 5400, 975, 285), "Clear plot"};
  AutoRetrace = {"Repeat", false, true, At(6600, 5130), "auto repeat sweep"};
  ChkErase = {"Repeat", false, true, At(6600, 5430), "Automatic clear last sweep"};
  CmdClose = {"Back to Circuit", At(7680, 5160, 1620, 495), ""};
  for (LineShape& line : Cursor)
    line = {kScopeLeftX, kScopeTopY, kScopeLeftX, kScopeBottomY, false};
  LblCursors = {"", false, At(90, 120), "", kLightYellow, kBlack};
  Listeners.Add(&cursorFollower_);
}

bool FrmScoop::Show() {
  if (!Loaded) Load();
  Visible = true;
  return Activate();
}

void FrmScoop::Load() {
  Loaded = true;
  InitSineTable(S);
  DM.Items = {"None"};
  for (int i = 1; i <= 5; ++i) DM.Items.push_back(UpperCase(DmSuffix[size_t(i)]));
  Lijn = {kLijnLeft, 5040, kLijnLeft + 1500, 5040, true};
  C.LijnX = kLijnLeft;

  for (int k = 1; k <= 6; ++k) {
    const double down = kRowPitch * (k - 1);
    Text1[size_t(k)].Pos = At(7920, 600 + down, 1335, 330);
    Text1[size_t(k)].MaxLength = 12;
    Text1[size_t(k)].Visible = true;
    ChkChan[size_t(k)].Pos = At(7680, 360 + down);
    ChkChan[size_t(k)].Visible = true;
    LblNumber[size_t(k)].Pos = At(7650, 630 + down, 255, 300);
    LblNumber[size_t(k)].Caption = std::to_string(k);
    LblNumber[size_t(k)].BackColour = M.TraceColour[size_t(k)];
    LblNumber[size_t(k)].ForeColour = kWhite;
    LblNumber[size_t(k)].Visible = true;
    LblAC[size_t(k)].Pos = At(7920, 360 + down, 255, 255);
    LblAC[size_t(k)].Visible = false;
    LblDMM[size_t(k)].Pos = At(8160, 390 + down, 1095, 255);
    LblDMM[size_t(k)].Visible = true;
  }

  // An AC-coupled channel is stored with a trailing "@"; the field shows the text before it.
  LoadControls(M, C);
  SetExactSwitching(LeadingNumber(HostRef.GetSetting(kSettingsApp, kSettingsSection,
                                                     kExactSwitchingKey, "0")) != 0);
  DrawGrid(PlotArea);
}

bool FrmScoop::Activate() {
  if (M.StatusCode != 0) {
    Visible = false;  // the circuit window shows the message
    return false;
  }
  CalcTime.Caption.clear();
  if (!M.NewAnalysis) CmdResumeMouseUp(kLeftButton);  // "Resume Analysis"

  if (ResetVarSource(M)) {
    ScrVar.Value = 0;
    ScrVarChange(0);
  }
  ShowVar();
  M.AnalysisMode = 1;
  MnuDump.Visible = M.Prefs[6] != 0;
  return true;
}

void FrmScoop::ShowVar() {
  const bool present = M.VariableElement != 0 || M.VarGen != 0;
  LblVar.Visible = present;
  ScrVar.Visible = present;
  LblVar.Caption = "Var=" + FormatValue(M.VarSourceValue);
}

void FrmScoop::Sweep() {
  ExpDeltaT(M, S, C);
  if (S.SettingsError == SettingsRefusal::None) TimeSweep(M, S, C, PlotArea, HostRef, Listeners);
  UpdateCursors();  // a pause leaves new samples to read
}

void FrmScoop::TrigClick() {
  SteadyStateNote.clear();
  S.ClearFirst = true;
  S.Restart = true;
  Sweep();
}

void FrmScoop::CmdResumeMouseUp(int button) {
  if (S.SweepPhase == kSweepRunning) return;  // a pass is running: this click came from inside it
  if (button == kRightButton || S.BeamX == 0) S.Restart = true;
  Sweep();
}

void FrmScoop::CmdClearClick() {
  DrawGrid(PlotArea);
  for (LineShape& line : Cursor) line.Visible = false;
  UpdateCursors();
}

void FrmScoop::AutoRetraceMouseUp(bool checked) {
  AutoRetrace.Value = checked;  // unchecked: the running pass sees it at its end and stops
  if (checked) CmdResumeMouseUp(kLeftButton);
}

void FrmScoop::ChkEraseClick(bool checked) {
  ChkErase.Value = checked;
}

void FrmScoop::ChkChanClick(int k, bool checked) {
  if (k < 1 || k > 6) return;
  ChkChan[size_t(k)].Value = checked;
}

void FrmScoop::CmdCloseClick() {
  Visible = false;
  if (S.SweepPhase == kSweepRunning)
    SetStatus(M, kStatusSweepStopped);  // the pass stops at its next step
}

void FrmScoop::LblNumberClick(int k) {
  if (k < 1 || k > 6) return;
  LblAC[size_t(k)].Visible = !LblAC[size_t(k)].Visible;
}

void FrmScoop::Text1Change(int index) {
  if (index < 0 || index > 8) return;
  // The box's tooltip tells how the sweep reads what was typed.
  if (index == 7) Text1[7].ToolTip = TimebaseReading(Text1[7].Text);
  if (index == 8) Text1[8].ToolTip = ResolutionReading(Text1[8].Text);
  if (index >= 1 && index <= 6)
    Text1[size_t(index)].ToolTip =
        ChannelReading(Text1[size_t(index)].Text, IsCurrentProbe(M, index));
  SteadyStateNote.clear();
  ResetCache(M);
  if ((index == 7 || index == 8) && S.SweepPhase == kSweepRunning) {
    ExpDeltaT(M, S, C);
    PrepareGenerators(M, S);
    if (S.SettingsError != SettingsRefusal::None) AutoRetrace.Value = false;
  } else if (S.SettingsError != SettingsRefusal::None) {
    // A red frame is shown: check the settings again, so the frame goes as soon as the field
    // holds an accepted value (and not only at the next sweep).
    ExpDeltaT(M, S, C);
  }
}

void FrmScoop::ScrVarChange(int value) {
  ScrVar.Value = value;
  const bool rebuilt = MoveVarSource(M, value);
  LblVar.Caption = "Var=" + FormatValue(M.VarSourceValue);
  if (rebuilt) ExpDeltaT(M, S, C);
}

void FrmScoop::DmScroll(int index) {
  if (index < 0 || index >= int(DM.Items.size())) return;
  DM.ListIndex = index;
  // The choice is one of the circuit's sweep settings: saved with it, back when it is opened.
  M.SweepSettings[9] = NumberText(double(index));
  DMMresult(M, S, C);
}

void FrmScoop::PlotMouseDown(int /*button*/, double x, double y) {
  if (y > kBelowScreen) {
    Marker.X1 = Marker.X2 = x;
    Marker.Visible = x < kScopeRightX;  // beyond the screen it never pauses a pass
    return;
  }
  if (S.BeamX <= kScopeLeftX || S.BeamX >= kScopeRightX) {
    PlotArea.CurrentX = x - 30;
    PlotArea.CurrentY = y - 135;
    return;
  }
  // A pass rests mid-screen: name the traces at the beam and flip the manual switches.
  for (int i = 1; i <= M.ProbeCount; ++i) {
    const int probe = M.OutputProbe[size_t(i)];
    const bool voltage = IsVoltageProbe(M, probe);
    PlotArea.CurrentX = S.BeamX;
    PlotArea.CurrentY = S.TraceY[size_t(i)] - 45;
    PlotArea.Print((voltage ? "V" : "I") + NumberText(double(probe)));
  }
  M.ManualSwitch = 1 - M.ManualSwitch;
}

void FrmScoop::PlotMouseDown(int button, int shift, double x, double y) {
  if ((shift & kCtrlMask) != 0 && (button == kLeftButton || button == kRightButton)) {
    PlaceCursor(button == kLeftButton ? 1 : 2, x);
    return;
  }
  PlotMouseDown(button, x, y);
}

void FrmScoop::PlotMouseMove(int button, int shift, double x, double /*y*/) {
  if ((shift & kCtrlMask) == 0) return;
  if ((button & kLeftButton) != 0) {
    PlaceCursor(1, x);
  } else if ((button & kRightButton) != 0) {
    PlaceCursor(2, x);
  }
}

void FrmScoop::PlaceCursor(int which, double x) {
  LineShape& line = Cursor[size_t(which)];
  line.X1 = line.X2 = SnapCursorX(Listeners.Record, x);
  line.Visible = true;
  UpdateCursors();
}

void FrmScoop::UpdateCursors() {
  const std::array<bool, 3> placed{false, Cursor[1].Visible, Cursor[2].Visible};
  const std::array<double, 3> x{0, Cursor[1].X1, Cursor[2].X1};
  // Before the first sweep the timebase is the one in the field.
  const double timebase = S.Timebase > 0 ? S.Timebase : double(ParseValue(Text1[7].Text));
  LblCursors.Caption = CursorReadout(Listeners.Record, timebase, placed, x);
  LblCursors.Visible = !LblCursors.Caption.empty();
}

void FrmScoop::PlotKeyPress(char key) {
  // Backspace is handled in PlotKeyDown, which erases; printing it here would add a character as
  // well.
  if (key == char(kKeyBack)) return;
  PlotArea.Print(std::string(1, key));
}

void FrmScoop::PlotKeyDown(int keyCode) {
  if (keyCode == kKeyDelete || keyCode == kKeyBack) {
    const double cx = PlotArea.CurrentX, cy = PlotArea.CurrentY;
    PlotArea.FilledBox(cx, cy + 30, cx - 105, cy + 210, kWhite);
    PlotArea.CurrentX = cx - 105;
    PlotArea.CurrentY = cy;
    return;
  }
  if (keyCode != kKeyUp && keyCode != kKeyDown) return;
  // The timebase in the field (what the user sees), or the one in use when it is no number.
  double timebase = ParseValue(Text1[7].Text);
  if (!(timebase > 0)) timebase = S.Timebase;
  Text1[7].Text = FormatValue(timebase * (keyCode == kKeyUp ? 1.005 : 0.995));
  Text1Change(7);
}

std::string FrmScoop::ChannelTotalsText() const {
  std::string line = S.StepFreqText;
  if (LblVar.Visible) line += "\t" + LblVar.Caption;
  line += GeneratorTotalsNote(S);
  for (int k = 1; k <= 6; ++k) line += "\t" + LblDMM[size_t(k)].Caption;
  return line + "\r\n";
}

void FrmScoop::MnuCopyTotalsClick() {
  HostRef.SetClipboardText(ChannelTotalsText());
}

void FrmScoop::MnuCopyPlotClick() {
  HostRef.SetClipboardBitmap(PlotArea.Snapshot());
}

namespace {
constexpr const char* kNoTraces = "There are no traces yet: run a sweep first.";
}

void FrmScoop::MnuCopyTracesClick() {
  const TracePass* pass = Listeners.Record.LastPass();
  if (!pass) {
    HostRef.MessageBox(kNoTraces, "Copy traces as CSV", MsgButtons::Ok, MsgIcon::Information);
    return;
  }
  HostRef.SetClipboardText(TraceCsv(*pass));
}

void FrmScoop::MnuExportTracesClick() {
  const TracePass* pass = Listeners.Record.LastPass();
  if (!pass) {
    HostRef.MessageBox(kNoTraces, "Export Traces", MsgButtons::Ok, MsgIcon::Information);
    return;
  }
  const FileDialogRequest request = ExportFileRequest(
      M, "Export Traces", "traces", "csv", "CSV files (*.csv)|*.csv|All files (*.*)|*.*");
  const std::optional<std::string> path = HostRef.FileDialog(request);
  if (!path || path->empty()) return;  // cancelled
  // Taken after the dialog: a pass that ended meanwhile is the newer last pass.
  pass = Listeners.Record.LastPass();
  std::string error;
  if (!pass || !WriteFileSafely(*path, TraceCsv(*pass), error))
    HostRef.MessageBox(pass ? error : kNoTraces, "Export Traces", MsgButtons::Ok,
                       MsgIcon::Exclamation);
}

void FrmScoop::MnuSaveLabelledClick() {
  if (!Listeners.Record.LastPass()) {
    HostRef.MessageBox(kNoTraces, "Save Labelled Picture", MsgButtons::Ok, MsgIcon::Information);
    return;
  }
  const FileDialogRequest request = ExportFileRequest(
      M, "Save Labelled Picture", "scope", "png", "PNG pictures (*.png)|*.png|All files (*.*)|*.*");
  const std::optional<std::string> path = HostRef.FileDialog(request);
  if (!path || path->empty()) return;  // cancelled
  const std::string png = LabelledScopePng(PlotArea.Snapshot(), ScopeLabelsOf(M, S));
  std::string error = "The picture could not be encoded";
  if (png.empty() || !WriteFileSafely(*path, png, error))
    HostRef.MessageBox(error, "Save Labelled Picture", MsgButtons::Ok, MsgIcon::Exclamation);
}

void FrmScoop::MnuPrintClick() {
  if (PrintReport) PrintReport();
}

void FrmScoop::SetExactSwitching(bool on) {
  S.Exact.Enabled = on;
  MnuExactSwitching.Checked = on;
}

void FrmScoop::MnuExactSwitchingClick() {
  SetExactSwitching(!S.Exact.Enabled);
  HostRef.SaveSetting(kSettingsApp, kSettingsSection, kExactSwitchingKey,
                      S.Exact.Enabled ? "1" : "0");
}

void FrmScoop::MnuSteadyStateClick() {
  if (S.SweepPhase == kSweepRunning) return;  // a pass is running
  // The settings as the boxes hold them, and refused settings refused here too.
  ExpDeltaT(M, S, C);
  if (S.SettingsError != SettingsRefusal::None) return;
  // The first guess: the states the sweep has, if it has run.
  std::vector<double> start;
  if (S.BeamX != 0)
    for (int k = 1; k <= M.StateCount; ++k) start.push_back(S.SimVector[size_t(M.InputCount + k)]);
  // The step expected to land is swept on the screen: that pass is then also the proof. With
  // "Repeat" or the pause marker the pass would not end where a trial must; those sweep the
  // periodic pass after the search, as they sweep any pass.
  ShownPass onScreen;
  if (!AutoRetrace.Value && !Marker.Visible) {
    onScreen = [this](const std::vector<double>& states, TraceSink& listener,
                      std::vector<double>& end) {
      Listeners.Add(&listener);
      S.StartStates = states;
      S.ClearFirst = true;
      S.Restart = true;
      Sweep();
      S.StartStates.clear();
      Listeners.Remove(&listener);
      end.clear();
      for (int k = 1; k <= M.StateCount; ++k) end.push_back(S.SimVector[size_t(M.InputCount + k)]);
      // Ended at the right edge (and not stopped, paused or refused on the way).
      return M.StatusCode == 0 && S.SettingsError == SettingsRefusal::None &&
             S.BeamX == kScopeLeftX && Listeners.Record.Finished().Number == 1;
    };
  }
  const SteadyStateRun found = FindSteadyState(M, HostRef, S.Exact.Enabled, start, {}, onScreen);
  if (!found.Found) {
    if (M.StatusCode == kStatusSweepStopped) return;  // "Back to Circuit" during the shown pass
    SteadyStateNote = found.Message;
    HostRef.MessageBox(found.Message, "Steady State", MsgButtons::Ok, MsgIcon::Exclamation);
    return;
  }
  if (!found.Outcome.Shown) {
    // The periodic pass from time 0, on the screen.
    S.StartStates = found.States;
    S.ClearFirst = true;
    S.Restart = true;
    Sweep();
    S.StartStates.clear();
  }
  const SteadyStateOutcome& o = found.Outcome;
  char residual[32];
  std::snprintf(residual, sizeof residual, "%.2g", o.Residual);
  SteadyStateNote = "Steady State: " + std::to_string(o.Iterations) + " Newton iteration" +
                    (o.Iterations == 1 ? "" : "s") + " (" + std::to_string(o.Passes) +
                    (o.Passes == 1 ? " pass" : " passes") + "), residual " + residual;
}

void FrmScoop::MnuDumpClick() {
  FileDialogRequest request;
  request.Save = true;
  request.Title = "Save Matrix As";
  request.StartFolder = CircuitFolder(M);
  request.Filter = "Text files (*.txt)|*.txt|All files (*.*)|*.*";
  request.DefaultExt = "txt";
  std::optional<std::string> path = HostRef.FileDialog(request);
  if (!path || path->empty()) {
    HostRef.Beep();
    return;
  }
  std::string text = "\"Matrix hoog x breed :\"";
  for (int n : {int(M.MatRows), int(M.MatCols), int(M.CacheSlot), int(M.StateCount),
                int(M.ProbeCount), int(M.InputCount)})
    text += "," + std::to_string(n);
  text += "\n";
  // A slot out of range falls back to 0, and the loops stop at the stored count or at kMatRows and
  // kMatCols, whichever comes first. Row and column 0 are left out.
  const int slot = M.CacheSlot >= 0 && M.CacheSlot < kCacheSlots ? M.CacheSlot : 0;
  for (int r = 1; r <= M.MatRows && r < kMatRows; ++r) {
    for (int c = 1; c <= M.MatCols && c < kMatCols; ++c)
      text += DumpNumber(S.StepMat[size_t(slot)][size_t(r)][size_t(c)]) + ",";
    text += "\n";
  }
  std::string error;
  // A failed write is signalled by a beep alone; the reason in error is not shown.
  if (!WriteFileSafely(*path, text, error)) HostRef.Beep();
}

bool FrmScoop::DivErrorVisible() const {
  return S.SettingsError == SettingsRefusal::TimebaseTooLong;
}

bool FrmScoop::YerrorVisible() const {
  return S.SettingsError == SettingsRefusal::ZeroYPerDiv;
}

Rect FrmScoop::YerrorPos() const {
  // Around the refused channel's check box and field: 720 twips a row, 240 above its field.
  const int k = YerrorVisible() ? S.RefusedChannel : 1;
  return At(7680, kRowPitch * k - 240, 1635, 630);
}

int FrmScoop::SettingsField() const {
  return RefusedField(S.SettingsError, S.RefusedChannel);
}

std::string FrmScoop::SettingsMessage() const {
  std::string message = RefusalMessage(S.SettingsError, S.RefusedChannel, RefusalAudience::Window);
  if (S.SettingsError == SettingsRefusal::TimebaseTooLong && !S.TimebaseHint.empty())
    message += " " + S.TimebaseHint;
  return message;
}

}  // namespace cirvo
