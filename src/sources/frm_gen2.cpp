/*
 * Lets the user edit one wave track, an array of dots that the plot is painted from. Buttons,
 * mouse lines and menu commands change the dots in place: they take an undo copy first and end in
 * Redraw, which rebuilds the whole picture. The track therefore changes at once, while the scale
 * and period texts go back to the generator's slot only in CloseWindow. Import, export and
 * printing go through the host, and beep when they are cancelled or fail.
 */
#include "sources/frm_gen2.h"

#include <algorithm>
#include <cmath>

#include "model/notation.h"
#include "platform/print_column.h"
#include "platform/scope_geometry.h"
#include "platform/settings_names.h"

namespace cirvo {

namespace {

constexpr double kDotTwips = 15;  // twips per dot along x and per wave unit along y
constexpr double kZeroY = 2475;   // plot y of the value 0
constexpr int kRotateFirst = 5;   // the rotation leaves dot 4 where it is
constexpr int kHalf = 240;        // dots in half a period
constexpr int kPrintRows = 20;    // two rows per division
constexpr int kDotsPerPrintRow = 24;
const char kWaveFilter[] = "All files (*.*)|*.*";  // wave files have no fixed extension

// A wave value kept within the 16-bit track (the drawing can run far outside the plot).
int16_t ToWave(double x) {
  // NaN has no integer value, so it becomes the zero line.
  if (std::isnan(x)) return 0;
  return RoundToInt16(x);
}

// A number as a label shows it: no blank in front.
std::string PlainNumber(double x) {
  std::string text = NumberText(x);
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

}  // namespace

FrmGen2::FrmGen2(Model& m, Host& host, Surface& plot) : M(m), HostRef(host), WavePlot(plot) {}

// A fresh slot, or no valid slot, starts with scale 1 and period 0; otherwise the texts that
// CloseWindow stored come back. Fresh is cleared at the end, so the next opening reads the stored
// settings.
void FrmGen2::Load() {
  Visible = true;
  PressedButton = -1;
  Tmr.Enabled = false;
  const bool slotValid = M.EditGen >= 1 && M.EditGen <= 4;
  GeneratorSlot* slot = slotValid ? &M.Generators[size_t(M.EditGen)] : nullptr;
  if (slot == nullptr || slot->Fresh) {
    TxtYdiv.Text = "1";
    SetPeriod("0");
  } else {
    TxtYdiv.Text = slot->Setting[1];
    SetPeriod(slot->Setting[2]);
  }
  Redraw();
  TakeUndoCopy();
  if (slot != nullptr) slot->Fresh = 0;
}

void FrmGen2::SetPeriod(const std::string& text) {
  TxtPeriod.Text = text;
  TxtPeriodChange();
}

void FrmGen2::TxtPeriodChange() {
  const std::string& text = TxtPeriod.Text;
  // A period of 0 would divide by zero, and means that the curve follows the sweep's timebase, so
  // no frequency is shown. With 0.001 s per division the period is 0.01 s and the label reads 100
  // Hz.
  if (LeadingNumber(text) != 0) {
    // One period of the curve is ten divisions.
    double period = double(ParseValue(text)) * 10;
    LblFreq.Caption = "Freq:" + FormatValue(1 / period) + "Hz";
  } else {
    LblFreq.Caption = "";
  }
}

// There is one level of undo, and it holds dots only: the scale, the period and the file name are
// not restored with them.
void FrmGen2::TakeUndoCopy() {
  const WaveTrackDots& dots = Dots();
  for (int d = kUndoFirst; d <= kUndoLast; ++d) UndoCopy[size_t(d - kUndoFirst)] = dots[size_t(d)];
}

// --- buttons and their repeat timer ---

void FrmGen2::Command1MouseDown(int index) {
  if (index < kClose || index > kShiftDown) return;
  PressedButton = index;
  RepeatCount = 0;
  if (index != kClose) TakeUndoCopy();  // Undo takes back the whole press
  // The timer starts before the first action so that CloseWindow, when the close button is
  // pressed, can stop it again.
  Tmr.Enabled = true;
  ButtonAction();
}

void FrmGen2::Command1MouseUp(int /*index*/) {
  Tmr.Enabled = false;
}

void FrmGen2::Tick() {
  // A tick that arrives after the button is released or the window closed must not change the
  // curve.
  if (!Tmr.Enabled || !Visible) return;
  ButtonAction();
}

void FrmGen2::ButtonAction() {
  ++RepeatCount;
  // The first kSlowActions steps of a press move by the small amount for fine setting; holding the
  // button longer switches to the large one.
  const int amount = RepeatCount <= kSlowActions ? kSlowAmount : kFastAmount;
  switch (PressedButton) {
    case kClose:
      CloseWindow();
      return;
    case kRotateDown:
      RotateCurve(-amount);
      break;
    case kRotateUp:
      RotateCurve(amount);
      break;
    case kShiftUp:
      ShiftCurve(amount);
      break;
    case kShiftDown:
      ShiftCurve(-amount);
      break;
    default:
      return;
  }
  Redraw();
}

void FrmGen2::CloseWindow() {
  if (M.EditGen >= 1 && M.EditGen <= 4) {
    M.Generators[size_t(M.EditGen)].Setting[1] = TxtYdiv.Text;
    M.Generators[size_t(M.EditGen)].Setting[2] = TxtPeriod.Text;
  }
  Tmr.Enabled = false;
  PressedButton = -1;
  Visible = false;
}

void FrmGen2::RotateCurve(int amount) {
  constexpr int n = kWaveLastDot - kRotateFirst + 1;  // 480
  WaveTrackDots& dots = Dots();
  // The dots are read from a copy because the rotation writes over places it still has to read.
  std::array<int16_t, n> old{};
  for (int i = 0; i < n; ++i) old[size_t(i)] = dots[size_t(kRotateFirst + i)];
  // Brings a negative amount into 0..479, since % keeps the sign in C++: -3 becomes 477, and the
  // first rotated dot then takes the one 3 places to its right.
  const int shift = ((amount % n) + n) % n;
  // New dot x = old dot x - amount, cyclic within 5..484.
  for (int i = 0; i < n; ++i) dots[size_t(kRotateFirst + i)] = old[size_t((i - shift + n) % n)];
}

void FrmGen2::ShiftCurve(int amount) {
  WaveTrackDots& dots = Dots();
  for (int d = kWaveFirstDot; d <= kWaveLastDot; ++d)
    dots[size_t(d)] = ToWave(double(dots[size_t(d)]) + amount);
}

// --- drawing with the mouse ---

void FrmGen2::PlotMouseDown(int /*button*/, double x, double y) {
  // Taken at the press, before the line is known, so that Undo removes the whole line.
  TakeUndoCopy();
  LineX1 = LineX2 = x;
  LineY1 = LineY2 = y;
  Drawing = true;
  bandShown_ = false;
}

void FrmGen2::PlotMouseMove(int button, double x, double y) {
  // The readout follows the mouse with or without a button. One division is 600 twips, or 40 wave
  // units of 15 twips, hence the 40: a dot of 60 at a scale of 2 per division reads 3.
  if (x > 0) {
    double dot = RoundHalfEven(x / kDotTwips);
    if (dot >= 0 && dot < kWaveDots)
      LblY.Caption = PlainNumber(double(Dots()[size_t(dot)]) * LeadingNumber(TxtYdiv.Text) / 40);
  }
  if (button != 0 && Drawing) {
    if (bandShown_) DrawRubberBand();  // inverting again removes it
    LineX2 = x;
    LineY2 = y;
    DrawRubberBand();
    bandShown_ = true;
  }
}

void FrmGen2::PlotMouseUp(int /*button*/, double x, double y) {
  if (!Drawing) return;
  // The band has to be inverted away with its old end point, so this comes before LineX2 and
  // LineY2 change.
  if (bandShown_) DrawRubberBand();
  bandShown_ = false;
  LineX2 = x;
  LineY2 = y;
  // A click or a purely vertical line covers no span along x and leaves the dots alone.
  if (LineX2 != LineX1) {
    FillLine();
    Redraw();
  }
  Drawing = false;
}

// Inverting the same line twice restores the pixels, so the band can move without repainting the
// curve. The former mode is put back for whoever draws next.
void FrmGen2::DrawRubberBand() {
  DrawMode mode = WavePlot.Mode;
  WavePlot.Mode = DrawMode::Invert;
  WavePlot.Line(LineX1, LineY1, LineX2, LineY2, kBlack);
  WavePlot.Mode = mode;
}

void FrmGen2::FillLine() {
  double x1 = LineX1, y1 = LineY1, x2 = LineX2, y2 = LineY2;
  // Both ends are swapped together, so a line drawn from right to left gives the same dots as one
  // drawn from left to right.
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (!(x2 > x1)) return;
  const double c = RoundHalfEven(x1 / kDotTwips);
  const double d = RoundHalfEven(x2 / kDotTwips);
  // 165 is kZeroY / kDotTwips, so y 2475 gives 0. Plot y grows downwards, hence the minus signs: a
  // line from (1500, 2475) to (3000, 1875) has slope -0.4 and takes dots 100 to 200 from 0 up to
  // 40, one division.
  const double v = RoundHalfEven(165 - y1 / kDotTwips);
  const double slope = (y2 - y1) / (x2 - x1);
  const double first = std::max(c, 0.0);
  const double last = std::min(d, double(kWaveDots - 1));
  WaveTrackDots& dots = Dots();
  for (double j = first; j <= last; ++j) dots[size_t(j)] = ToWave(v - slope * (j - first));
}

// --- the plot ---

void FrmGen2::Redraw() {
  Surface& p = WavePlot;
  p.Mode = DrawMode::Copy;
  p.Style = LineStyle::Solid;
  p.Cls();
  for (int i = 1; i <= 7; ++i)
    p.Line(kScopeLeftX, 600.0 * i + 75, kScopeRightX, 600.0 * i + 75, kGridColour);
  for (int i = 1; i <= 10; ++i)
    p.Line(double(kScopeDivision) * i + kScopeLeftX, 75, double(kScopeDivision) * i + kScopeLeftX,
           4875, kGridColour);
  const WaveTrackDots& dots = Dots();
  // The zero line lies in the middle of the frame, and a dot of 160 reaches its top: 2475 - 15 *
  // 160 = 75. Larger values are kept in the track and drawn beyond the frame.
  double px = kScopeLeftX, py = kZeroY - kDotTwips * dots[5];
  for (int d = 5; d <= kWaveLastDot; ++d) {
    double x = kDotTwips * d, y = kZeroY - kDotTwips * dots[size_t(d)];
    p.Line(px, py, x, y, kBlack);
    px = x;
    py = y;
  }
  p.Box(kScopeLeftX, 75, kScopeRightX, 4875, kBlack);
  // Clearing the plot has removed any rubber band; inverting it again would draw one instead, so a
  // drag in progress ends here.
  Drawing = false;
  bandShown_ = false;
  Caption = "Waveform Editor " + M.WaveFiles[size_t(Track())];
}

// --- File menu ---

void FrmGen2::MnuNewClick() {
  TakeUndoCopy();
  TxtYdiv.Text = "1";
  SetPeriod("0");
  WaveTrackDots& dots = Dots();
  for (int d = kWaveFirstDot; d <= kWaveLastDot; ++d) dots[size_t(d)] = 0;
  M.WaveFiles[size_t(Track())] = "Untitled";
  Redraw();
}

void FrmGen2::MnuImportClick() {
  FileDialogRequest request;
  request.Save = false;
  request.StartFolder = M.WaveDir;
  request.Filter = kWaveFilter;
  std::optional<std::string> name = HostRef.FileDialog(request);
  if (!name || name->empty()) {
    HostRef.Beep();
    return;
  }
  // The file is read into a copy, so a read that fails halfway cannot leave a mixed curve in the
  // track.
  WaveTrackDots read = Dots();
  std::string error;
  if (!ReadWaveFile(*name, read, error)) {
    HostRef.Beep();  // not a wave file, or damaged: the track and its name stay
    return;
  }
  // Only a successful read reaches this point, so a failed import also keeps the earlier undo
  // copy.
  TakeUndoCopy();
  Dots() = read;
  M.WaveFiles[size_t(Track())] = *name;
  TxtYdiv.Text = "1";
  M.WaveDir = *name;
  HostRef.SaveSetting(kSettingsApp, kSettingsSection, kWaveFolderKey, *name);
  Redraw();
}

void FrmGen2::MnuLastSweepClick() {
  TakeUndoCopy();
  WaveTrackDots& dots = Dots();
  const WaveTrackDots& sweep = M.WaveData[0];
  for (int d = kWaveFirstDot; d <= kWaveLastDot - 1; ++d) dots[size_t(d)] = sweep[size_t(d)];
  // The last dot repeats the sweep's dot before it instead of taking the sweep's own last dot.
  dots[kWaveLastDot] = sweep[kWaveLastDot - 1];
  // The sweep's dots are taken over unscaled, so the scale text comes from sweep setting 1, and
  // period 0 ties the curve to the sweep's timebase.
  TxtYdiv.Text = M.SweepSettings[1];
  SetPeriod("0");
  M.WaveFiles[size_t(Track())] = "Track 1 last sweep";
  Redraw();
}

void FrmGen2::MnuExportClick() {
  FileDialogRequest request;
  request.Save = true;
  request.StartFolder = M.WaveDir;
  request.Filter = kWaveFilter;
  std::optional<std::string> name = HostRef.FileDialog(request);
  if (!name || name->empty()) {
    HostRef.Beep();
    return;
  }
  std::string error;
  if (!WriteWaveFile(*name, Dots(), error)) {
    HostRef.Beep();
    return;
  }
  // The track takes the new name only once the file has been written.
  M.WaveFiles[size_t(Track())] = *name;
  Redraw();
}

void FrmGen2::MnuPrintClick() {
  std::string error;
  Surface* printer = HostRef.BeginPrint(M.Prefs[5] != 0, error);
  if (printer == nullptr) {
    HostRef.Beep();
    return;
  }
  PrintReport(*printer);
  if (!HostRef.EndPrint()) HostRef.Beep();
  Redraw();
}

void FrmGen2::PrintReport(Surface& pr) {
  const WaveTrackDots& dots = Dots();
  pr.SetFont("TimesNewRoman", 9, false);
  pr.Print("", true);
  PrintAtColumn(pr, 11);
  pr.Print("CIRVO waveform of file  " + M.WaveFiles[size_t(Track())], true);
  PrintAtColumn(pr, 11);
  pr.Print("Printed at " + HostRef.Date() + "  Data file has 48 dots per division :", true);
  pr.Print("", true);
  PrintAtColumn(pr, 11);
  pr.Print("Yaxis =" + TxtYdiv.Text + " / div  ");
  if (!(LeadingNumber(TxtPeriod.Text) > 0))
    pr.Print("  Timescale = sweep timebase", true);
  else
    pr.Print("  Xaxis =" + TxtPeriod.Text + "s/div  (" + LblFreq.Caption + "Hz)", true);
  pr.Print("", true);
  // 20 rows of 24 dots make 480, two rows per division of 48. A divider follows each odd i up to
  // 17, numbered (i + 1) / 2, so i = 1 prints 1 and i = 17 prints 9; nothing follows the tenth
  // division.
  for (int i = 0; i < kPrintRows; ++i) {
    std::string row;
    for (int k = 0; k < kDotsPerPrintRow; ++k)
      row += NumberText(double(dots[size_t(kDotsPerPrintRow * i + kWaveFirstDot + k)])) + " ";
    PrintAtColumn(pr, 11);
    pr.Print(row, true);
    if (i % 2 == 1 && i <= 17) {
      PrintAtColumn(pr, 12);
      pr.Print(" ---- div " + NumberText(double((i + 1) / 2)) + "  -------", true);
    }
  }
  // The 35 lines above end near y = 7000 and, in a font with a larger line height, below it:
  // the plot then starts under the last line instead of covering it.
  const double top = std::max(7000.0, pr.CurrentY);
  pr.PaintPictureStretched(WavePlot.Snapshot(), 1000, top, 9000, 6000);
}

// --- Manipulate menu ---

void FrmGen2::MnuUndoClick() {
  WaveTrackDots& dots = Dots();
  for (int d = kUndoFirst; d <= kUndoLast; ++d) dots[size_t(d)] = UndoCopy[size_t(d - kUndoFirst)];
  Redraw();
}

// Writes the first half, negated, over the second. ToWave is needed because negating -32768 gives
// 32768, which does not fit in 16 bits.
void FrmGen2::MirrorHalf() {
  WaveTrackDots& dots = Dots();
  for (int k = kWaveFirstDot; k <= kWaveFirstDot + kHalf - 1; ++k)
    dots[size_t(k + kHalf)] = ToWave(-double(dots[size_t(k)]));
}

void FrmGen2::Mnu90DegClick() {
  TakeUndoCopy();
  WaveTrackDots& dots = Dots();
  // Mirrors the first quarter about dot 124, which stays: dot 4 goes to 244 and dot 123 to 125.
  // MirrorHalf then builds the second half from the completed first one, so it has to run last.
  for (int m = 0; m <= 119; ++m) dots[size_t(244 - m)] = dots[size_t(4 + m)];
  MirrorHalf();
  Redraw();
}

void FrmGen2::Mnu180DegClick() {
  TakeUndoCopy();
  MirrorHalf();
  Redraw();
}

void FrmGen2::MnuTwoCyclesClick() {
  TakeUndoCopy();
  WaveTrackDots& dots = Dots();
  // Squeezes the curve into half its width by keeping every second dot: dot 100 lands on 53. From
  // dot 6 upwards the target is never above the source, so working upwards in place loses no dot
  // still to be read. The loop below then repeats the result as the second cycle.
  for (int j = kWaveFirstDot; j <= kWaveLastDot; j += 2) dots[size_t(j / 2 + 3)] = dots[size_t(j)];
  for (int k = kWaveFirstDot; k <= kWaveFirstDot + kHalf - 1; ++k)
    dots[size_t(k + kHalf)] = dots[size_t(k)];
  Redraw();
}

}  // namespace cirvo
