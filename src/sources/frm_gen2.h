// The waveform editor ("Wave Generator Setup") as a plain class. It edits one wave track,
// WaveData(WaveTrack, ...), in place: the curve on dots 4..484 (ten divisions of 48 dots at 15
// twips per dot, 40 wave units per division of height), drawn with the mouse, shifted, rotated,
// mirrored, imported from and exported to wave files, taken from the last sweep and printed.
//
// The view forwards the plot's mouse events in twips, the buttons' press and release, the menu
// entries and the text boxes' changes; while a button is held it runs a 300 ms QTimer whose
// ticks call Tick() (Tmr.Enabled says whether it should run).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/model.h"
#include "platform/controls.h"
#include "platform/host.h"
#include "platform/surface.h"
#include "sources/wave_file.h"

namespace cirvo {

class FrmGen2 {
 public:
  struct Timer {
    bool Enabled = false;
    int Interval = 300;  // ms
  };

  static constexpr int kWidth = 8745;  // window, twips
  static constexpr int kHeight = 5115;
  static constexpr double kPlotWidth = 7425;  // WavePlot at 90,0
  static constexpr double kPlotHeight = 4995;
  static constexpr uint32_t kGridColour = 0xC0C0C0;  // light grey

  // Buttons Command1(0..4).
  enum Button { kClose = 0, kRotateDown = 1, kRotateUp = 2, kShiftUp = 3, kShiftDown = 4 };
  // A press moves by 2 dots or units for its first five actions, by 8 from the sixth on.
  static constexpr int kSlowActions = 5;
  static constexpr int kSlowAmount = 2;
  static constexpr int kFastAmount = 8;

  FrmGen2(Model& m, Host& host, Surface& plot);

  Model& M;
  Host& HostRef;
  Surface& WavePlot;

  std::string Caption = "Wave Generator Setup";
  bool Visible = false;

  TextBox TxtYdiv{.Text = "1", .MaxLength = 12};
  TextBox TxtPeriod{.Text = "0", .MaxLength = 0};
  Label LblY;
  Label LblFreq;
  // Fixed captions for the view.
  Label YHeader{"Y axis"}, YUnit{" / div"}, XHeader{"X axis"}, XUnit{"s/div"};
  Label PeriodNote{"0 : Equals timesweep"};
  std::array<Label, 5> Command1{{{"Close"}, {"<"}, {">"}, {"L"}, {"V"}}};
  Timer Tmr;

  // --- events ---
  void Load();  // opens the window on track M.WaveTrack for slot M.EditGen
  void TxtPeriodChange();
  void Command1MouseDown(int index);
  void Command1MouseUp(int index);
  void Tick();  // Tmr
  // Plot mouse events in twips; button 1 left, 2 right, 4 middle (0 none held).
  void PlotMouseDown(int button, double x, double y);
  void PlotMouseMove(int button, double x, double y);
  void PlotMouseUp(int button, double x, double y);

  // File menu.
  void MnuNewClick();
  void MnuImportClick();
  void MnuLastSweepClick();
  void MnuExportClick();
  void MnuPrintClick();
  void MnuCloseClick() { CloseWindow(); }
  // Manipulate menu.
  void MnuUndoClick();
  void Mnu90DegClick();
  void Mnu180DegClick();
  void MnuTwoCyclesClick();

  // Clears the plot and draws the grid and the curve; the caption names the wave file.
  void Redraw();

  // The track being edited (1 or 2; anything else is taken as 1).
  int Track() const { return M.WaveTrack == 2 ? 2 : 1; }
  WaveTrackDots& Dots() { return M.WaveData[size_t(Track())]; }

  // State of a button press and of a line being drawn (for tests and the view).
  int PressedButton = -1;
  int RepeatCount = 0;  // actions run during the present press
  bool Drawing = false;
  double LineX1 = 0, LineY1 = 0, LineX2 = 0, LineY2 = 0;

  static constexpr int kUndoFirst = 4;
  static constexpr int kUndoLast = 500;
  std::array<int16_t, kUndoLast - kUndoFirst + 1> UndoCopy{};
  void TakeUndoCopy();

 private:
  void ButtonAction();
  void CloseWindow();
  void RotateCurve(int amount);  // positive: towards higher dot numbers
  void ShiftCurve(int amount);
  void FillLine();
  void DrawRubberBand();
  void MirrorHalf();  // dot k + 240 = -dot k for k = 4..243
  void PrintReport(Surface& printer);
  void SetPeriod(const std::string& text);

  bool bandShown_ = false;  // the rubber-band line is on the plot
};

}  // namespace cirvo
