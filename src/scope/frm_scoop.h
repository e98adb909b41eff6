// The oscilloscope window ("Osciloscope") as a plain class: its controls as data, its events as
// methods. The Qt view builds the widgets at the positions below, forwards every event here and
// copies the controls back afterwards (also from inside Host::DoEvents while a pass runs).
//
// The controls the time engine reads and writes during a pass (the settings boxes, the AC
// marks, the check boxes, the marker, the progress line, the readings) live once, in the
// engine's ScopeControls C; the window's names for them (Text1, LblAC, ...) refer into it, so a
// handler that runs inside a pass sees the present state and the engine sees its change at
// once. A refused setting is the engine's report (S.SettingsError, S.RefusedChannel); the red
// frames and the reason follow from it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/controls.h"
#include "platform/host.h"
#include "platform/surface.h"
#include "scope/scope_listeners.h"
#include "timesim/scope_state.h"

namespace cirvo {

class FrmScoop {
 public:
  struct Button {
    std::string Caption;
    Rect Pos;
    std::string ToolTip;
  };
  using LineShape = cirvo::LineShape;
  using ListBox = cirvo::ListBox;
  struct ScrollBar {
    int Value = 0;
    int Min = -32000;
    int Max = 32767;
    bool Visible = true;
    Rect Pos;
  };
  struct MenuItem {
    std::string Caption;
    bool Visible = true;
    bool Checked = false;  // a check item's mark
  };

  // Mouse buttons as the view reports them.
  static constexpr int kLeftButton = 1;
  static constexpr int kRightButton = 2;
  // Key codes of PlotKeyDown.
  static constexpr int kKeyBack = 8;
  static constexpr int kKeyUp = 38;
  static constexpr int kKeyDown = 40;
  static constexpr int kKeyDelete = 46;

  // plot: the screen picture PlotArea (7395 x 5055 twips).
  FrmScoop(Model& m, Host& host, Surface& plot);

  Model& M;
  Host& HostRef;
  Surface& PlotArea;
  ScopeEngine S;    // the discretised model, the sweep position, the sums
  ScopeControls C;  // the controls the engine reads and writes (named below)
  // The sweep's listeners: meters, spectrum, screen and the trace record (Listeners.Record);
  // more can be added with Listeners.Add.
  ScopeTraceListeners Listeners{C, PlotArea};

  // --- window ---
  std::string Caption = "Osciloscope";
  bool Loaded = false;
  bool Visible = false;
  std::array<std::string, 6> DmSuffix{"", "rms", "av", "max", "min", "pkpk"};

  // --- channel column (row k = 1..6; rows 2..6 are created at load) ---
  // 0 spectrum channel, 1..6 "Y/div, Shift", 7 timebase, 8 iterations
  std::array<TextBox, 9>& Text1 = C.Text1;
  std::array<CheckBox, 7>& ChkChan = C.ChkChan;
  std::array<Label, 7>& LblAC = C.LblAC;
  std::array<Label, 7>& LblDMM = C.LblDMM;
  std::array<Label, 7> LblNumber;
  Label LblTraceKop;
  Label LblFFT;
  ListBox& DM = C.DM;
  LineShape& Lijn = C.Lijn;
  LineShape& Marker = C.Marker;
  // The measuring cursors 1 and 2 (vertical lines across the screen) and their readout box in
  // the screen's upper left corner; Ctrl + left or right click places them.
  std::array<LineShape, 3> Cursor;
  Label LblCursors;

  // --- bottom row ---
  Label LblVar;
  ScrollBar ScrVar;
  Label Label3;
  Label Label2;
  Label& CalcTime = C.CalcTime;
  Button Trig;
  Button CmdResume;
  Button CmdClear;
  CheckBox& AutoRetrace = C.AutoRetrace;  // "Repeat": passes follow each other
  CheckBox& ChkErase = C.ChkErase;  // "Repeat": each pass erases the previous one ahead of the beam
  Button CmdClose;

  // The red frames over a refused setting: around the timebase and iterations (DivError), or
  // on the refused channel's row (Yerror).
  static constexpr Rect kDivErrorPos{2250, 5100, 2175, 705};
  bool DivErrorVisible() const;
  bool YerrorVisible() const;
  Rect YerrorPos() const;
  // Why a red frame is shown, for the marked field's tooltip and the window's status line;
  // empty, and SettingsField 0, while no setting is refused. SettingsField is the Text1 index
  // of the refused field (7 the timebase, 1..6 a channel).
  std::string SettingsMessage() const;
  int SettingsField() const;

  // --- menu "File" ---
  std::string MnuFileCaption = "File";
  MenuItem MnuCopyPlot{"Copy plot (to clipboard)"};
  MenuItem MnuCopyTotals{"Copy channel totals"};
  MenuItem MnuCopyTraces{"Copy traces as CSV"};
  MenuItem MnuExportTraces{"Export Traces..."};
  MenuItem MnuSaveLabelled{"Save Labelled Picture..."};  // the screen with its scales, for reports
  MenuItem MnuPrint{"Print"};
  MenuItem MnuBack{"Back to Circuit"};
  MenuItem MnuDump{"Dump ABCD matrix", false};
  // --- menu "Options" ---
  // Kept under kExactSwitchingKey (platform/settings_names.h).
  std::string MnuOptionsCaption = "Options";
  MenuItem MnuExactSwitching{"Exact switching"};  // checked: S.Exact.Enabled
  // "Steady State": the periodic pass, the circuit as it is once the transient has died away.
  MenuItem MnuSteadyState{"Steady State"};
  // What the last "Steady State" found (iterations and residual), or why it found nothing; the
  // view shows it on the window's status line. Empty after "New Sweep" and a settings change.
  std::string SteadyStateNote;

  // "Print" prints the circuit report with the analysis last shown; the application supplies it.
  std::function<void()> PrintReport;

  // Shows the window as the circuit window's Sweep menu does: loads it on first use, makes it
  // visible and runs the activation. False when it hid itself again (a status code is set).
  bool Show();

  // --- events ---
  void Load();
  // Each time the window comes to the front. False (and Visible false) when a status code is
  // set: the circuit window shows the message.
  bool Activate();
  void TrigClick();                       // "New Sweep"
  void CmdResumeMouseUp(int button);      // "Resume"
  void CmdClearClick();                   // "Clear"
  void AutoRetraceMouseUp(bool checked);  // "Repeat" (passes)
  void ChkEraseClick(bool checked);
  void ChkChanClick(int k, bool checked);
  void CmdCloseClick();  // "Back to Circuit"
  void MnuBackToCircuitClick() { CmdCloseClick(); }
  void LblNumberClick(int k);   // toggles AC coupling of channel k
  void Text1Change(int index);  // after the view stored the new Text1(index).Text
  void ScrVarChange(int value);
  void DmScroll(int index);  // the measurement list shows entry index

  // Screen events; x, y in twips.
  void PlotMouseDown(int button, double x, double y);
  // With the shift keys (kCtrlMask and the others of input_codes.h): Ctrl + left button places
  // cursor 1, Ctrl + right button cursor 2; anything else is the plain mouse down above.
  void PlotMouseDown(int button, int shift, double x, double y);
  // A move with Ctrl and the left or right button held drags that cursor.
  void PlotMouseMove(int button, int shift, double x, double y);
  void PlotKeyPress(char key);
  void PlotKeyDown(int keyCode);

  // Clipboard, print, dump.
  std::string ChannelTotalsText() const;
  void LblTraceKopClick() { MnuCopyTotalsClick(); }
  void MnuCopyTotalsClick();
  void MnuCopyPlotClick();
  // The last pass as CSV (the columns of cirvo-cli time --csv): to the clipboard, or to a file.
  void MnuCopyTracesClick();
  void MnuExportTracesClick();
  void MnuSaveLabelledClick();
  void MnuPrintClick();
  void MnuDumpClick();
  // "Exact switching": toggles the option and keeps it in the preferences.
  void MnuExactSwitchingClick();
  // The option without touching the preferences.
  void SetExactSwitching(bool on);
  // "Steady State" (Options menu, key F9): finds the states from which a pass ends where it
  // began (starting from the present states) and runs that pass from time 0 on the screen, so
  // the traces, readings, spectrum, cursors and exports show the settled circuit; "Resume"
  // goes on from there. Ignored while a pass runs; a refusal or a failure to converge is shown
  // in a message box and nothing is swept.
  void MnuSteadyStateClick();

 private:
  // Re-reads the cursors' readout from the trace record (after a pass, a pause, a placement).
  void UpdateCursors();
  void PlaceCursor(int which, double x);
  // Refreshes the cursors' readout at the end of every pass, also during "Repeat".
  class CursorFollower : public TraceSink {
   public:
    explicit CursorFollower(FrmScoop& window) : window_(window) {}
    void PassEnd(const Model&, const ScopeEngine&) override { window_.UpdateCursors(); }

   private:
    FrmScoop& window_;
  };
  CursorFollower cursorFollower_{*this};

  void Sweep();  // ExpDeltaT, then TimeSweep when the settings are accepted
  void ShowVar();
};

}  // namespace cirvo
