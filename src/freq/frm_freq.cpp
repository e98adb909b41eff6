#include "freq/frm_freq.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "analysis/abcd.h"
#include "analysis/state_equations.h"
#include "freq/coefficients.h"
#include "freq/curves_csv.h"
#include "freq/frequency_sweep.h"
#include "freq/frequency_tables.h"
#include "model/notation.h"
#include "platform/safe_file_writer.h"

namespace cirvo {

std::string FormatUpToFourDecimals(double x) {
  if (!std::isfinite(x)) return NumberText(x);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", x);
  std::string text = buf;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (text.rfind("0.", 0) == 0)
    text.erase(0, 1);
  else if (text.rfind("-0.", 0) == 0)
    text.erase(1, 1);
  if (text == "-.") text = ".";
  return text;
}

FrmFreq::FrmFreq(Model& m, Host& host, Surface& plot, Surface& sfData, Surface& sffResult,
                 Surface& tsData)
    : M(m), HostRef(host), PlotArea(plot), SFdata(sfData), SFFresult(sffResult), TsData(tsData) {
  // Design-time texts; Load replaces them by the sweep settings.
  const char* defaults[9] = {"10", "5k", "120", "100", "STEP", "6", "10", "-90", "90"};
  for (int i = 0; i < 9; ++i) Text1[i].Text = defaults[i];
  for (int i = 0; i < 6; ++i) LblCh[i].Caption = std::to_string(i + 1);
}

void FrmFreq::Show() {
  if (!Loaded) Load();
  Visible = true;
  Activate();
}

void FrmFreq::Load() {
  Loaded = true;
  for (int i = 0; i < 9; ++i) Text1[i].Text = M.SweepSettings[10 + i];
  OptSweepClick(LeadingNumber(M.SweepSettings[19]) != 0 ? 1 : 0);
  int y = RoundToInt16(LeadingNumber(M.SweepSettings[20]));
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
  if (M.ProbeCount > 6) M.ProbeCount = 6;
  if (ScrVar != 0) ScrVarChange(0);
  Sweep();
}

void FrmFreq::CmdSweepClick() {
  if (CmdSweepEnabled) Sweep();  // disabled while a sweep runs
}

void FrmFreq::Sweep() {
  for (int i = 0; i < 9; ++i) M.SweepSettings[10 + i] = Text1[i].Text;
  if (M.StatusCode == 0) {
    FindCoefficients(M, *this, HostRef);
    if (M.StatusCode == 0) FrequencySweep(M, *this, PlotArea, HostRef);
  }
  if (M.StatusCode != 0) {
    Unload();  // the circuit window's status line shows the message
    return;
  }
  bool varSource = M.VarGen > 0 && M.VarGen <= 4;
  FrmVar.Visible = M.VariableElement > 0 || varSource;
  if (varSource) LblVar.Caption = M.Generators[M.VarGen].Setting[1];
  if (M.VariableElement > 0) LblVar.Caption = FormatValue(M.VarElementValue);
  M.AnalysisMode = 2;
}

void FrmFreq::ScrVarChange(int value) {
  ScrVar = value;
  double val = M.VarSourceValue;
  if (M.VarGen > 0 && M.VarGen <= 4) {
    const auto& setting = M.Generators[M.VarGen].Setting;
    float start = ParseValue(setting[1]);
    float step = ParseValue(setting[2]);
    val = start - static_cast<float>(float(value) * step);
  }
  if (M.VariableElement > 0) val = (1 - value / 50.0) * M.VarElementValue;
  M.VarSourceValue = val;
  LblVar.Caption = FormatValue(val);
  if (SetVarComponents(M, val)) {
    BuildABCD(M);
    if (ChkAdd.Value) M.NewAnalysis = false;  // draw over the present curves
    FindCoefficients(M, *this, HostRef);
    FrequencySweep(M, *this, PlotArea, HostRef);
  }
}

void FrmFreq::ChkAddClick(bool checked) {
  ChkAdd.Value = checked;
  if (!checked) FrequencySweep(M, *this, PlotArea, HostRef);
}

void FrmFreq::OptYscaleClick(int index) {
  if (index < 0 || index > 2) return;
  GetLevel(*this);
  int old = YScale;
  YScale = index;
  for (int i = 0; i < 3; ++i) OptYscale[i] = i == index;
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
  if (M.TimeScale != 0) FrequencySweep(M, *this, PlotArea, HostRef);
}

void FrmFreq::OptSweepClick(int index) {
  if (index < 0 || index > 1) return;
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
  if (index == 6 && M.TimeScale != 0) {
    M.SweepSettings[16] = Text1[6].Text;
    FrequencySweep(M, *this, PlotArea, HostRef);
  }
}

void FrmFreq::MnuSingleFreqClick() {
  if (YScale == 2) return;
  FrameSingF.Visible = true;
  SingleFreqOpen = true;
  SingFreqChange();
}

void FrmFreq::MnuSomeFreqClick() {
  if (YScale == 2) return;
  SomeFFrame.Visible = true;
  SomeFreqChange();
}

void FrmFreq::MnuCoefficientsClick() {
  TsFrame.Visible = true;
  ShowCoefficients(M, *this, TsData, lBlRange.Caption);
}

void FrmFreq::MnuCopyPlotClick() {
  HostRef.SetClipboardBitmap(PlotArea.Snapshot());
}

void FrmFreq::MnuExportCurvesClick() {
  if (SweptPoints.empty()) {
    HostRef.MessageBox("There are no curves yet: run a sweep first.", "Export Curves",
                       MsgButtons::Ok, MsgIcon::Information);
    return;
  }
  FileDialogRequest request;
  request.Save = true;
  request.Title = "Export Curves";
  request.StartFolder = CircuitFolder(M);
  const std::string title = CircuitTitle(M.CircuitPath);
  request.FileName = (title.empty() ? std::string("curves") : title) + ".csv";
  request.Filter = "CSV files (*.csv)|*.csv|All files (*.*)|*.*";
  request.DefaultExt = "csv";
  const std::optional<std::string> path = HostRef.FileDialog(request);
  if (!path || path->empty()) return;  // cancelled
  std::string error;
  if (!WriteFileSafely(*path, FrequencyCurvesCsv(M, *this), error))
    HostRef.MessageBox(error, "Export Curves", MsgButtons::Ok, MsgIcon::Exclamation);
}

void FrmFreq::MnuPrintClick() {
  if (PrintReport) PrintReport();
}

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
  ShowSingleFreq(M, *this, SingFreq.Text, SFdata);
}

void FrmFreq::SomeFreqChange() {
  ShowSomeFreq(M, *this, SomeFreq.Text, SFFresult, SomeFreqText);
}

void FrmFreq::LblSomeFreqClick() {
  HostRef.SetClipboardText(SomeFreqText + "\r\n\r\n");
}

void FrmFreq::PlotMouseDown(int /*button*/, double x, double y) {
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
  if (button != 0) PointAt(x, y);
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
  if (key == char(kKeyBack)) return;
  PlotArea.Print(std::string(1, key));
}

void FrmFreq::PlotKeyDown(int keyCode) {
  if (keyCode != kKeyDelete && keyCode != kKeyBack) return;
  double cx = PlotArea.CurrentX, cy = PlotArea.CurrentY;
  PlotArea.FilledBox(cx, cy + 30, cx - 105, cy + 210, kWhite);
  PlotArea.CurrentX = cx - 105;
  PlotArea.CurrentY = cy;
}

}  // namespace cirvo
