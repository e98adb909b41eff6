/*
 * Turns the events of the frequency window into sweeps, tables, exports and cursor moves over the
 * state inherited from FreqState. A full sweep stores the typed fields in the model's settings,
 * computes the coefficients, draws the curves and then refreshes the cursor readout; changes that
 * only affect the drawing skip the coefficients. Handlers that could disturb a running sweep first
 * offer themselves to the waiting queue, then open a scope that counts nesting. The queue is
 * emptied when the outermost scope closes, so handlers may call one another freely.
 */
#include "freq/frm_freq.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "analysis/abcd.h"
#include "analysis/state_equations.h"
#include "freq/coefficients.h"
#include "freq/curves_csv.h"
#include "freq/freq_cursors.h"
#include "freq/frequency_sweep.h"
#include "freq/frequency_tables.h"
#include "freq/labelled_plot.h"
#include "model/notation.h"
#include "platform/input_codes.h"
#include "platform/safe_file_writer.h"

namespace cirvo {

// Works on the printed text: 10 gives "10.0000" and then "10.", 0.5 gives "0.5000" and then ".5".
// Infinities and NaN go to NumberText, as they have no decimals to strip.
std::string FormatUpToFourDecimals(double x) {
  if (!std::isfinite(x)) return NumberText(x);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", x);
  // "%.4f" writes a decimal point, which stops the loop below, so 100 becomes "100." and keeps its
  // integer zeros.
  std::string text = buf;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (text.rfind("0.", 0) == 0)
    text.erase(0, 1);
  else if (text.rfind("-0.", 0) == 0)
    text.erase(1, 1);
  // A small negative such as -0.00001 prints as "-0.0000" and arrives here as "-."; it ends as
  // ".", the same text as zero.
  if (text == "-.") text = ".";
  return text;
}

// Declared right after the Deferred check of a handler, so that every way out of the handler,
// early returns included, lowers the count again.
class FrmFreq::EventScope {
 public:
  explicit EventScope(FrmFreq& f) : f_(f) { ++f_.depth_; }
  ~EventScope() {
    // The count is already 0 when the queue runs, so each replayed handler is outermost again and
    // calls RunPending itself; draining_ makes that inner call return at once.
    if (--f_.depth_ == 0) f_.RunPending();
  }
  // A copy would lower depth_ a second time without having raised it.
  EventScope(const EventScope&) = delete;
  EventScope& operator=(const EventScope&) = delete;

 private:
  FrmFreq& f_;
};

// On true the event has been queued or merged and the caller must return without doing its work.
// Only a running sweep defers: a handler called by another handler, as Load calls OptSweepClick,
// goes straight on. The queued function calls the same handler again, this time with no sweep
// running.
bool FrmFreq::Deferred(std::function<void()> event, bool redrawOnly) {
  if (!sweeping_) return false;
  // Keys typed into dB/div during one sweep redraw once, with the text as it then stands.
  if (redrawOnly && lastPendingIsRedraw_ && !pending_.empty()) return true;
  // Only a redraw directly behind another waiting redraw is merged. If a different event was
  // queued in between, a new entry is added, so the order of arrival still holds.
  pending_.push_back(std::move(event));
  lastPendingIsRedraw_ = redrawOnly;
  return true;
}

// Events that arrive during a replayed sweep join the end of the queue and are picked up by this
// same loop, not by a nested one.
void FrmFreq::RunPending() {
  if (draining_ || sweeping_) return;
  draining_ = true;
  while (!pending_.empty()) {
    std::function<void()> event = std::move(pending_.front());
    // Removed before it runs, so that a redraw requested during its own sweep is queued again and
    // not taken for a copy still waiting.
    pending_.pop_front();
    if (pending_.empty()) lastPendingIsRedraw_ = false;
    event();
  }
  draining_ = false;
}

// Draws with the coefficients as they stand. A caller that has changed circuit values must run
// FindCoefficients first, as Sweep and ScrVarChange do.
void FrmFreq::Redraw() {
  sweeping_ = true;
  ++sweepsStarted_;
  FrequencySweep(M, *this, PlotArea, HostRef);
  sweeping_ = false;
  UpdateCursors();  // the cursors read the new curves
}

FrmFreq::FrmFreq(Model& m, Host& host, Surface& plot, Surface& sfData, Surface& sffResult,
                 Surface& tsData)
    : M(m), HostRef(host), PlotArea(plot), SFdata(sfData), SFFresult(sffResult), TsData(tsData) {
  // Design-time texts; Load replaces them by the sweep settings.
  const char* defaults[9] = {"10", "5k", "120", "100", "STEP", "6", "10", "-90", "90"};
  for (int i = 0; i < 9; ++i) Text1[i].Text = defaults[i];
  for (int i = 0; i < 6; ++i) LblCh[i].Caption = std::to_string(i + 1);
  FitLabels = true;
}

void FrmFreq::Show() {
  if (Deferred([this] { Show(); })) return;
  EventScope scope(*this);
  if (!Loaded) Load();
  // Set before the activation, because a failed analysis there calls Unload, which must have the
  // last word on visibility.
  Visible = true;
  Activate();
}

void FrmFreq::Load() {
  if (Deferred([this] { Load(); })) return;
  EventScope scope(*this);
  Loaded = true;
  for (int i = 0; i < 9; ++i) Text1[i].Text = M.SweepSettings[10 + i];
  OptSweepClick(LeadingNumber(M.SweepSettings[19]) != 0 ? 1 : 0);
  int y = RoundToInt16(LeadingNumber(M.SweepSettings[20]));
  // YScale is set before the click handler so that the top line is read in its stored unit. Old
  // and new scale are then equal, their sum is 0, 2 or 4 and never 3, and the handler therefore
  // always refreshes the unit label and the dB/div field.
  YScale = (y >= 0 && y <= 2) ? y : 0;
  OptYscaleClick(YScale);
  Linsettings();
  GetLevel(*this);
}

void FrmFreq::Unload() {
  Loaded = false;
  Visible = false;
}

void FrmFreq::Activate() {
  if (Deferred([this] { Activate(); })) return;
  EventScope scope(*this);
  if (M.ProbeCount > 6) M.ProbeCount = 6;
  // Puts the Var bar back to 0, which restores the start value of the source or the full value of
  // the element before the sweep.
  if (ScrVar != 0) ScrVarChange(0);
  Sweep();
}

void FrmFreq::CmdSweepClick() {
  if (!CmdSweepEnabled) return;  // disabled while a sweep runs
  if (Deferred([this] { CmdSweepClick(); })) return;
  EventScope scope(*this);
  Sweep();
}

void FrmFreq::Sweep() {
  // Stored before the analysis, so the typed texts survive a failure: Unload clears Loaded, and
  // the next Show reads them back from the settings.
  for (int i = 0; i < 9; ++i) M.SweepSettings[10 + i] = Text1[i].Text;
  if (M.StatusCode == 0) {
    FindCoefficients(M, *this, HostRef);
    if (M.StatusCode == 0) Redraw();
  }
  // Tested again because the status may have been set before this call, by FindCoefficients or
  // during the drawing.
  if (M.StatusCode != 0) {
    Unload();  // the circuit window's status line shows the message
    return;
  }
  bool varSource = M.VarGen > 0 && M.VarGen <= 4;
  FrmVar.Visible = M.VariableElement > 0 || varSource;
  if (varSource) LblVar.Caption = M.Generators[M.VarGen].Setting[1];
  // Comes after the source's text, so a variable element wins when both are present; ScrVarChange
  // keeps the same precedence.
  if (M.VariableElement > 0) LblVar.Caption = FormatValue(M.VarElementValue);
  M.AnalysisMode = 2;
}

void FrmFreq::ScrVarChange(int value) {
  // The bar stays where the user put it while its sweep waits.
  if (Deferred([this, value] { ScrVarChange(value); })) {
    ScrVar = value;
    return;
  }
  EventScope scope(*this);
  ScrVar = value;
  double val = M.VarSourceValue;
  if (M.VarGen > 0 && M.VarGen <= 4) {
    const auto& setting = M.Generators[M.VarGen].Setting;
    float start = ParseValue(setting[1]);
    float step = ParseValue(setting[2]);
    // Moving the bar below 0 raises the value: start 5, step 2 and bar -3 give 5 + 6 = 11.
    val = start - static_cast<float>(float(value) * step);
  }
  // Each bar step is 2 % of the element's value: 25 gives half, 50 gives zero and -50 gives
  // double.
  if (M.VariableElement > 0) val = (1 - value / 50.0) * M.VarElementValue;
  M.VarSourceValue = val;
  LblVar.Caption = FormatValue(val);
  // When SetVarComponents returns false, only the label changes and the curves stay as they are.
  if (SetVarComponents(M, val)) {
    BuildABCD(M);
    if (ChkAdd.Value) M.NewAnalysis = false;  // draw over the present curves
    FindCoefficients(M, *this, HostRef);
    Redraw();
  }
}

void FrmFreq::ChkAddClick(bool checked) {
  if (Deferred([this, checked] { ChkAddClick(checked); })) return;
  EventScope scope(*this);
  ChkAdd.Value = checked;
  // Unticking redraws at once, which removes the overlaid curves; ticking waits for the next move
  // of the Var bar.
  if (!checked) Redraw();
}

void FrmFreq::OptYscaleClick(int index) {
  if (index < 0 || index > 2) return;
  if (Deferred([this, index] { OptYscaleClick(index); })) return;
  EventScope scope(*this);
  // Must run before YScale changes: it reads the text in the old unit and fills both TopDb and
  // TopLin, from which the field is rewritten below.
  GetLevel(*this);
  int old = YScale;
  YScale = index;
  for (int i = 0; i < 3; ++i) OptYscale[i] = i == index;
  // With indices 0 to 2 the sum is 3 only for a change between 1 and 2.
  if (old + index != 3) {  // lin and polar share the top line text
    Text1[6].Visible = index == 0;
    Label8.Visible = index == 0;
    if (index != 0) {
      Label5.Caption = "x";
      Text1[5].Text = FormatUpToFourDecimals(TopLin);
    } else {
      Label5.Caption = "dB";
      Text1[5].Text = NumberText(double(TopDb));
    }
  }
  M.SweepSettings[15] = Text1[5].Text;
  M.SweepSettings[20] = NumberText(double(YScale));
  // The sweep's angular frequencies are divided by TimeScale, so nothing can be drawn while it is
  // 0.
  if (M.TimeScale != 0) Redraw();
}

void FrmFreq::OptSweepClick(int index) {
  if (index < 0 || index > 1) return;
  if (Deferred([this, index] { OptSweepClick(index); })) return;  // the sweep reads the scale
  EventScope scope(*this);
  SweepScale = index;
  for (int i = 0; i < 2; ++i) OptSweep[i] = i == index;
  M.SweepSettings[19] = NumberText(double(index));
  Linsettings();
}

void FrmFreq::Linsettings() {
  bool linear = SweepScale == 0;
  Label15.Visible = linear;
  Text1[3].Visible = linear;
}

void FrmFreq::Text1Change(int index) {
  // The field's tooltip tells how the sweep reads what was typed.
  if (index >= 0 && index <= 8)
    Text1[size_t(index)].ToolTip = FreqSettingReading(index, Text1[size_t(index)].Text);
  if (index != 6) return;  // the other fields take effect at the next "Sweep"
  if (Deferred([this, index] { Text1Change(index); }, true)) return;
  EventScope scope(*this);
  if (M.TimeScale != 0) {
    M.SweepSettings[16] = Text1[6].Text;
    Redraw();
  }
}

void FrmFreq::MnuSingleFreqClick() {
  if (Deferred([this] { MnuSingleFreqClick(); })) return;
  EventScope scope(*this);
  if (YScale == 2) return;
  FrameSingF.Visible = true;
  SingleFreqOpen = true;
  SingFreqChange();
}

void FrmFreq::MnuSomeFreqClick() {
  if (Deferred([this] { MnuSomeFreqClick(); })) return;
  EventScope scope(*this);
  if (YScale == 2) return;
  SomeFFrame.Visible = true;
  SomeFreqChange();
}

void FrmFreq::MnuCoefficientsClick() {
  if (Deferred([this] { MnuCoefficientsClick(); })) return;
  EventScope scope(*this);
  TsFrame.Visible = true;
  ShowCoefficients(M, *this, TsData, lBlRange.Caption);
}

void FrmFreq::MnuCopyPlotClick() {
  HostRef.SetClipboardBitmap(PlotArea.Snapshot());
}

void FrmFreq::MnuSaveLabelledClick() {
  if (Deferred([this] { MnuSaveLabelledClick(); })) return;
  EventScope scope(*this);
  if (SweptPoints.empty()) {
    HostRef.MessageBox("Sweep first: there are no curves yet", "Save Labelled Picture",
                       MsgButtons::Ok, MsgIcon::Information);
    return;
  }
  const FileDialogRequest request = ExportFileRequest(
      M, "Save Labelled Picture", "bode", "png", "PNG pictures (*.png)|*.png|All files (*.*)|*.*");
  const std::optional<std::string> path = HostRef.FileDialog(request);
  if (!path || path->empty()) return;  // cancelled
  const std::string png = LabelledFreqPng(PlotArea.Snapshot(), FreqLabelsOf(M, *this));
  // With an empty png the write below is skipped, and this preset text is the one shown.
  std::string error = "The picture could not be encoded";
  if (png.empty() || !WriteFileSafely(*path, png, error))
    HostRef.MessageBox(error, "Save Labelled Picture", MsgButtons::Ok, MsgIcon::Exclamation);
}

void FrmFreq::MnuExportCurvesClick() {
  if (SweptPoints.empty()) {
    HostRef.MessageBox("There are no curves yet: run a sweep first.", "Export Curves",
                       MsgButtons::Ok, MsgIcon::Information);
    return;
  }
  const FileDialogRequest request = ExportFileRequest(
      M, "Export Curves", "curves", "csv", "CSV files (*.csv)|*.csv|All files (*.*)|*.*");
  const std::optional<std::string> path = HostRef.FileDialog(request);
  if (!path || path->empty()) return;  // cancelled
  std::string error;
  if (!WriteFileSafely(*path, FrequencyCurvesCsv(M, *this), error))
    HostRef.MessageBox(error, "Export Curves", MsgButtons::Ok, MsgIcon::Exclamation);
}

void FrmFreq::MnuPrintClick() {
  if (Deferred([this] { MnuPrintClick(); })) return;
  EventScope scope(*this);
  if (PrintReport) PrintReport();
}

// Loaded stays true, so the next Show keeps the fields as typed and goes straight to the
// activation.
void FrmFreq::MnuBackToCircuitClick() {
  FrameSingF.Visible = false;
  SingleFreqOpen = false;
  Visible = false;
}

void FrmFreq::CmdCloseSingFClick() {
  FrameSingF.Visible = false;
  SingleFreqOpen = false;
}

void FrmFreq::SingFreqChange() {
  if (Deferred([this] { SingFreqChange(); })) return;
  EventScope scope(*this);
  ShowSingleFreq(M, *this, SingFreq.Text, SFdata);
}

void FrmFreq::SomeFreqChange() {
  if (Deferred([this] { SomeFreqChange(); })) return;
  EventScope scope(*this);
  ShowSomeFreq(M, *this, SomeFreq.Text, SFFresult, SomeFreqText);
}

void FrmFreq::LblSomeFreqClick() {
  HostRef.SetClipboardText(SomeFreqText + "\r\n\r\n");
}

void FrmFreq::PlotMouseDown(int button, double x, double y) {
  if (Deferred([this, button, x, y] { PlotMouseDown(button, x, y); })) return;
  EventScope scope(*this);
  // The strip at the bottom of the 4830 twips high picture sets the marker. Activate then also
  // resets the Var bar.
  if (y > 4650) {
    // The marker labels the curves where the next sweep crosses it.
    Marker.X = x;
    Marker.Visible = true;
    Activate();
    return;
  }
  PointAt(x, y);
}

void FrmFreq::PlotMouseMove(int button, double x, double y) {
  if (Deferred([this, button, x, y] { PlotMouseMove(button, x, y); })) return;
  EventScope scope(*this);
  if (button != 0) PointAt(x, y);
}

void FrmFreq::PlotMouseDown(int button, int shift, double x, double y) {
  if ((shift & kCtrlMask) != 0 && (button == kLeftButton || button == kRightButton)) {
    if (Deferred([this, button, shift, x, y] { PlotMouseDown(button, shift, x, y); })) return;
    EventScope scope(*this);
    PlaceCursor(button == kLeftButton ? 1 : 2, x);
    return;
  }
  PlotMouseDown(button, x, y);
}

// Here button is tested bit by bit, since several can be held during a drag; left takes precedence
// over right.
void FrmFreq::PlotMouseMove(int button, int shift, double x, double y) {
  if ((shift & kCtrlMask) == 0) {
    PlotMouseMove(button, x, y);
    return;
  }
  if (Deferred([this, button, shift, x, y] { PlotMouseMove(button, shift, x, y); })) return;
  EventScope scope(*this);
  if ((button & kLeftButton) != 0) {
    PlaceCursor(1, x);
  } else if ((button & kRightButton) != 0) {
    PlaceCursor(2, x);
  }
}

void FrmFreq::PlaceCursor(int which, double x) {
  // A cursor stands on a swept point; before a sweep or on the polar plot there is none.
  const SweptPoint* point = NearestSweptPoint(*this, x);
  if (point == nullptr) return;
  // The cursor takes the X of the swept point, not that of the mouse.
  Cursor[size_t(which)] = {double(point->X), true};
  UpdateCursors();
}

void FrmFreq::UpdateCursors() {
  if (YScale == 2)
    for (CursorLine& line : Cursor) line.Visible = false;  // the polar plot has no frequency axis
  // Entry 0 is a filler, so that index and cursor number agree.
  const std::array<bool, 3> placed{false, Cursor[1].Visible, Cursor[2].Visible};
  const std::array<double, 3> x{0, Cursor[1].X, Cursor[2].X};
  LblCursors.Caption = FreqCursorReadout(M, *this, placed, x);
  LblCursors.Visible = !LblCursors.Caption.empty();
}

void FrmFreq::PointAt(double x, double y) {
  if (SingleFreqOpen) {
    double hz;
    if (SweepScale == 0) {
      if (LinXScale == 0) return;
      hz = (x - 150) / LinXScale + FreqFrom;
    } else {
      if (LogXScale == 0) return;
      hz = FreqFrom * std::exp((x - 150) / LogXScale);
    }
    SingFreq.Text = FormatValue(hz);
    SingFreqChange();
    return;
  }
  Moveto(PlotArea, x - 30, y - 135);
}

void FrmFreq::PlotKeyPress(char key) {
  if (Deferred([this, key] { PlotKeyPress(key); })) return;
  EventScope scope(*this);
  // Backspace is handled in PlotKeyDown; here it would be printed as a character.
  if (key == char(kKeyBack)) return;
  PlotArea.Print(std::string(1, key));
}

void FrmFreq::PlotKeyDown(int keyCode) {
  if (Deferred([this, keyCode] { PlotKeyDown(keyCode); })) return;
  EventScope scope(*this);
  if (keyCode != kKeyDelete && keyCode != kKeyBack) return;
  double cx = PlotArea.CurrentX, cy = PlotArea.CurrentY;
  // Whites out a strip 105 twips wide to the left of the text position and steps back by the same
  // amount. Delete and Backspace act alike.
  PlotArea.FilledBox(cx, cy + 30, cx - 105, cy + 210, kWhite);
  PlotArea.CurrentX = cx - 105;
  PlotArea.CurrentY = cy;
}

}  // namespace cirvo
