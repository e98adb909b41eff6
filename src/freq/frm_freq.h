// The frequency window ("Frequency Sweep") as a plain class: its controls as data, its events
// as methods. The Qt view builds the widgets, forwards each event here and copies the controls
// back afterwards.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <string>

#include "freq/freq_state.h"
#include "model/model.h"
#include "platform/controls.h"
#include "platform/host.h"
#include "platform/surface.h"

namespace cirvo {

class FrmFreq : public FreqState {
 public:
  struct Frame {
    bool Visible = true;
  };

  // plot: PlotArea (7695 x 4830 twips); sfData, sffResult, tsData: the pictures of the single-
  // frequency, some-frequencies and coefficient tables.
  FrmFreq(Model& m, Host& host, Surface& plot, Surface& sfData, Surface& sffResult,
          Surface& tsData);

  Model& M;
  Host& HostRef;
  Surface& PlotArea;
  Surface& SFdata;
  Surface& SFFresult;
  Surface& TsData;

  // --- window ---
  std::string Caption = "Frequency Sweep";
  bool Loaded = false;  // false after an analysis error closed it: the next show loads afresh
  bool Visible = false;

  // --- controls (Text1, Marker, lblerrm and the Sweep button live in FreqState) ---
  Label Label5{"dB"};  // unit of the top line: "dB" or "x"
  Label Label8{"dB/div"};
  Label Label15{"Hz/line"};
  std::array<bool, 3> OptYscale{true, false, false};  // dB, lin, polar
  std::array<bool, 2> OptSweep{false, true};          // 0 lin, 1 log
  Frame FrmVar;
  Label LblVar{"000"};
  int ScrVar = 0;  // the Var scroll bar, -32000..32767
  CheckBox ChkAdd;
  std::array<Label, 6> LblCh{};  // colour legend of outputs 1..6

  // Fixed captions of the window, for the view.
  Label Label7{"Top Line"}, Label4{"Y  AXIS"}, Label10{"Source"}, Label6{"Phase"};
  Label Label13{"deg"}, Label14{"deg/div"}, Label1{"Sweep From"}, Label16{"Hz"};
  Label Label2{"To"}, Label9{"Hz"}, Label3{"intervals"}, Label12{"Hz"};
  Label FrmVarCaption{"Var = "};
  Label ChkAddCaption{"Add"};
  std::array<Label, 3> OptYscaleCaption{{{"dB"}, {"lin"}, {"polar"}}};
  std::array<Label, 2> OptSweepCaption{{{"lin"}, {"log"}}};
  Label CmdSweepCaption{"Sweep"};
  Label CmdCircuitCaption{"Back to Circuit"};

  // Coefficient table.
  Frame TsFrame{false};
  Label TsFrameCaption{"Coefficients of Transfer Function T(s)"};
  Label TsRangeText{"T(s) as function of s times"};
  Label TsHeading{
      "S ^n   -- Denominator --            Numerator of probe 1             idem next probe .."};
  Label lBlRange{""};

  // Single- and some-frequency tables.
  Frame FrameSingF{false};
  Label FrameSingFCaption{"Frequency"};
  Label SomeFFrameCaption{"Frequencies to be printed"};
  Label LblSomeFreq{"Hz    Enter frequencies, separated by commas"};
  TextBox SingFreq{"1k"};
  Frame SomeFFrame{false};
  TextBox SomeFreq{"1k"};
  bool SingleFreqOpen = false;

  // The measuring cursors (Ctrl + left click: cursor 1, Ctrl + right click: cursor 2) and
  // their readout box over the plot's top left corner.
  struct CursorLine {
    double X = 0;
    bool Visible = false;
  };
  std::array<CursorLine, 3> Cursor{};
  Label LblCursors{"", false, Rect{700, 120, 0, 0}, "", 0xC0FFFF, kBlack};  // light yellow
  std::string SomeFreqText;

  // "Print" prints the circuit report with the analysis last shown; the application supplies it.
  std::function<void()> PrintReport;

  // Shows the window as the circuit window's Sweep menu does: loads it when it is not
  // loaded, makes it visible and runs the activation.
  void Show();

  // --- events ---
  void Load();
  void Activate();
  void CmdSweepClick();
  void ScrVarChange(int value);
  void ChkAddClick(bool checked);
  void OptYscaleClick(int index);
  void OptSweepClick(int index);
  void Text1Change(int index);
  void Linsettings();

  void MnuSingleFreqClick();
  void MnuSomeFreqClick();
  void MnuCoefficientsClick();
  void MnuCopyPlotClick();
  // "Export Curves...": the points of the last sweep as CSV (the columns of cirvo-cli freq).
  void MnuExportCurvesClick();
  void MnuSaveLabelledClick();  // "Save Labelled Picture...": the plot with its scales
  void MnuPrintClick();
  void MnuBackToCircuitClick();
  void CmdCircuitClick() { MnuBackToCircuitClick(); }
  void CmdTsCloseClick() { TsFrame.Visible = false; }
  void CmdCloseSingFClick();
  void CloseSomeFClick() { SomeFFrame.Visible = false; }
  void SingFreqChange();
  void SomeFreqChange();
  void LblSomeFreqClick();

  // Plot picture events; x, y in twips; button 1 left, 2 right, 4 middle (0 none held).
  void PlotMouseDown(int button, double x, double y);
  void PlotMouseMove(int button, double x, double y);
  // With the shift keys: Ctrl + left or right button places (and drags) a measuring cursor on
  // a Bode plot; without Ctrl the click is the plain one.
  void PlotMouseDown(int button, int shift, double x, double y);
  void PlotMouseMove(int button, int shift, double x, double y);
  void UpdateCursors();
  void PlaceCursor(int which, double x);
  void PlotKeyPress(char key);
  static constexpr int kKeyBack = 8;
  static constexpr int kKeyDelete = 46;
  void PlotKeyDown(int keyCode);

  // True while a sweep runs (and serves the window's events).
  bool Sweeping() const { return sweeping_; }
  // Sweeps started since the window was made, for the tests of the one-sweep-at-a-time rule.
  int SweepsStarted() const { return sweepsStarted_; }

 private:
  // One sweep at a time. An event that arrives while a sweep serves the window's events
  // (every 20 points) would start a second sweep inside the first or change what the first is
  // drawing; it waits instead and runs, in arrival order, when the outermost handler is done.
  // redrawOnly: the event only redraws, so one waiting copy is enough.
  bool Deferred(std::function<void()> event, bool redrawOnly = false);
  class EventScope;
  void RunPending();
  void Redraw();  // FrequencySweep, marked as running

  void Sweep();  // "Sweep" and the activation
  void PointAt(double x, double y);
  void Unload();

  bool sweeping_ = false;
  bool draining_ = false;
  bool lastPendingIsRedraw_ = false;
  int depth_ = 0;  // handlers running, outermost first
  int sweepsStarted_ = 0;
  std::deque<std::function<void()>> pending_;
};

// A number in the form "#.####": at most four decimals, no trailing zeros, the point kept
// ("10.", "1.9", ".5").
std::string FormatUpToFourDecimals(double x);

}  // namespace cirvo
