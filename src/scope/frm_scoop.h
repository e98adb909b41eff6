// The oscilloscope window ("Osciloscope") as a plain class: its controls as data, its events as
// methods. The Qt view builds the widgets at the positions below, forwards every event here and
// copies the controls back afterwards (also from inside Host::DoEvents while a pass runs).
//
// The controls the time engine reads and writes during a pass (the settings boxes, the AC
// marks, the check boxes, the marker, the progress line, the error frames, the readings) are
// mirrored into the engine's ScopeControls before every engine call and read back after it;
// every handler starts by reading back what the engine changed, so a handler that runs inside
// a pass sees the present state and hands its change to the engine at once.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/host.h"
#include "platform/surface.h"
#include "scope/scope_listeners.h"
#include "timesim/scope_state.h"

namespace cirvo {

class FrmScoop {
 public:
  struct Rect {
    double Left = 0, Top = 0, Width = 0, Height = 0;
  };
  struct TextBox {
    std::string Text;
    bool Visible = true;
    bool Enabled = true;
    int MaxLength = 0;  // 0 = no limit
    Rect Pos;
    std::string ToolTip;
  };
  struct Label {
    std::string Caption;
    bool Visible = true;
    Rect Pos;
    std::string ToolTip;
    uint32_t BackColour = kWhite;
    uint32_t ForeColour = kBlack;
  };
  struct CheckBox {
    std::string Caption;
    bool Value = false;
    bool Visible = true;
    Rect Pos;
    std::string ToolTip;
  };
  struct Button {
    std::string Caption;
    Rect Pos;
    std::string ToolTip;
  };
  struct Shape {  // the red error frames
    bool Visible = false;
    Rect Pos;
  };
  struct LineShape {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    bool Visible = true;
  };
  struct ListBox {
    std::vector<std::string> Items{"None"};
    int ListIndex = 0;
    Rect Pos;
    std::string ToolTip;
  };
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
  ScopeControls C;  // what the engine sees of the controls
  // The sweep's listeners: meters, spectrum, screen and the trace record (Listeners.Record);
  // more can be added with Listeners.Add.
  ScopeTraceListeners Listeners{M, S, C, PlotArea};

  // --- window ---
  std::string Caption = "Osciloscope";
  bool Loaded = false;
  bool Visible = false;
  std::array<std::string, 6> DmSuffix{"", "rms", "av", "max", "min", "pkpk"};

  // --- channel column (row k = 1..6; rows 2..6 are created at load) ---
  std::array<TextBox, 9>
      Text1;  // 0 spectrum channel, 1..6 "Y/div, Shift", 7 timebase, 8 iterations
  std::array<CheckBox, 7> ChkChan;
  std::array<Label, 7> LblAC;
  std::array<Label, 7> LblDMM;
  std::array<Label, 7> LblNumber;
  Shape Yerror;
  Label LblTraceKop;
  Label LblFFT;
  ListBox DM;
  LineShape Lijn;
  LineShape Marker;

  // --- bottom row ---
  Label LblVar;
  ScrollBar ScrVar;
  Label Label3;
  Label Label2;
  Shape DivError;
  Label CalcTime;
  Button Trig;
  Button CmdResume;
  Button CmdClear;
  CheckBox AutoRetrace;  // "Repeat": passes follow each other
  CheckBox ChkErase;     // "Repeat": each pass erases the previous one ahead of the beam
  Button CmdClose;

  // --- menu "File" ---
  std::string MnuFileCaption = "File";
  MenuItem MnuCopyPlot{"Copy plot (to clipboard)"};
  MenuItem MnuCopyTotals{"Copy channel totals"};
  MenuItem MnuPrint{"Print"};
  MenuItem MnuBack{"Back to Circuit"};
  MenuItem MnuDump{"Dump ABCD matrix", false};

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
  void PlotKeyPress(char key);
  void PlotKeyDown(int keyCode);

  // Clipboard, print, dump.
  std::string ChannelTotalsText() const;
  void LblTraceKopClick() { MnuCopyTotalsClick(); }
  void MnuCopyTotalsClick();
  void MnuCopyPlotClick();
  void MnuPrintClick();
  void MnuDumpClick();

  // Reads back what the engine changed in C (the view calls it before mirroring the widgets
  // from inside a pass).
  void SyncFromEngine();

 private:
  void SyncToEngine();
  void Sweep();  // ExpDeltaT, then TimeSweep when the settings are accepted
  void ShowVar();

  std::array<std::string, 9> pushedText_;  // C.Text1 as last handed to the engine
};

}  // namespace cirvo
