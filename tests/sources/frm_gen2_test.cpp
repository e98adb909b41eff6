/*
 * Exercises the waveform editor window without a real screen: each test builds a Rig, calls the
 * window's event handlers directly, and reads the results from the model, the recorded drawing and
 * the fake host. The curve lives in the model's wave track, so tests prepare it through Dots() and
 * see the editor's changes there at once. Plot positions are in twips: 15 to a dot across, 15 to a
 * unit of value up from the zero line at y 2475. Dots next to the edited range are checked as
 * well, because the range differs from command to command.
 */
#include "sources/frm_gen2.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/notation.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"

namespace cirvo {
namespace {

namespace fs = std::filesystem;
using OpKind = RecordingSurface::OpKind;

// The window is declared after the model, host and plot because it is built on all three. Load
// runs last in the constructor, since it takes the slot's settings and the flag Fresh from the
// model. Generator slot 2 is the one edited whatever the track, so a mix-up of slot and track
// numbers shows when the track is 1.
struct Rig {
  Model m;
  FakeHost host;
  RecordingSurface plot{FrmGen2::kPlotWidth, FrmGen2::kPlotHeight};
  FrmGen2 f{m, host, plot};
  Rig(int track = 1, bool fresh = true) {
    m.WaveTrack = int16_t(track);
    m.EditGen = 2;
    // The settings are the name, the units per division and the time per division. A fresh slot
    // must ignore the "2" and "1m" given here; a used one must show them.
    m.Generators[2].Setting = {"WAVE1", "2", "1m", "", ""};
    m.Generators[2].Fresh = fresh ? -1 : 0;
    m.WaveFiles[size_t(track)] = "curve.wav";
    m.WaveDir = "/old/dir/last.wav";
    f.Load();
  }
  // Returns a reference into the model, so a write here changes the track directly, without a
  // redraw or an undo copy.
  WaveTrackDots& Dots() { return m.WaveData[size_t(m.WaveTrack)]; }
};

// A scratch folder for one test, deleted with the object. It needs a running test, because the
// test's name is part of the path.
class TempDir {
 public:
  TempDir() {
    // Test name and process id together keep tests that run side by side in separate processes out
    // of each other's folder. What an earlier run left under the same name is removed first, so a
    // test starts with an empty folder.
    path_ = fs::temp_directory_path() /
            ("cirvo_gen2_" +
             std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
             std::to_string(getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// Binary mode keeps the line ends as written, so the comparison is byte for byte. A file that
// cannot be opened gives an empty string.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FrmGen2, LoadOfAFreshSlotStartsWithOneUnitPerDivisionOverTheSweep) {
  Rig r(1, true);
  EXPECT_TRUE(r.f.Visible);
  EXPECT_EQ(r.f.TxtYdiv.Text, "1");
  EXPECT_EQ(r.f.TxtPeriod.Text, "0");
  EXPECT_EQ(r.f.LblFreq.Caption, "");
  // Loading uses up the mark: it was -1, and the next load of this slot would show the stored
  // settings.
  EXPECT_EQ(r.m.Generators[2].Fresh, 0);
  EXPECT_EQ(r.f.Caption, "Waveform Editor curve.wav");
  EXPECT_EQ(r.f.TxtYdiv.MaxLength, 12);
}

TEST(FrmGen2, LoadOfAGivenSlotShowsItsSettingsAndCloseWritesThemBack) {
  Rig r(1, false);
  EXPECT_EQ(r.f.TxtYdiv.Text, "2");
  EXPECT_EQ(r.f.TxtPeriod.Text, "1m");
  // The sweep is ten divisions wide: 1 ms per division is a period of 10 ms, hence 100 Hz.
  EXPECT_EQ(r.f.LblFreq.Caption, "Freq: 100 Hz");
  r.f.TxtYdiv.Text = "5m";
  r.f.TxtPeriod.Text = "20u";
  r.f.TxtPeriodChange();
  r.f.Command1MouseDown(FrmGen2::kClose);
  EXPECT_FALSE(r.f.Visible);
  EXPECT_FALSE(r.f.Tmr.Enabled);
  EXPECT_EQ(r.m.Generators[2].Setting[1], "5m");
  EXPECT_EQ(r.m.Generators[2].Setting[2], "20u");
  EXPECT_EQ(r.m.Generators[2].Setting[0], "WAVE1");

  // The menu's Close must store the settings just as the button does, so it gets a window of its
  // own.
  Rig s(1, false);
  s.f.TxtYdiv.Text = "7";
  s.f.MnuCloseClick();
  EXPECT_FALSE(s.f.Visible);
  EXPECT_EQ(s.m.Generators[2].Setting[1], "7");
}

// The label shows 1 / (10 x period): "2" gives 20 s and so 50 mHz. A period that reads as zero,
// text without a number included, blanks the label instead of dividing by zero. A minus sign takes
// the place of the blank before the number.
TEST(FrmGen2, FrequencyLabel) {
  struct Case {
    const char* period;
    const char* label;
  } cases[] = {
      {"1m", "Freq: 100 Hz"},
      {"2", "Freq: 50 mHz"},
      {"10u", "Freq: 10 kHz"},
      {"0", ""},
      {"abc", ""},
      {"", ""},
      {"-1m", "Freq:-100 Hz"},
      {"1e-50", "Freq:*$!#%Hz"},  // too short to show
  };
  Rig r;
  for (const Case& c : cases) {
    r.f.TxtPeriod.Text = c.period;
    r.f.TxtPeriodChange();
    EXPECT_EQ(r.f.LblFreq.Caption, c.label) << c.period;
  }
}

// The repeat timer: the press acts at once, every tick acts again; the first five actions
// move 2 dots, the later ones 8.
TEST(FrmGen2, HoldingARotateButtonSpeedsUpAfterFiveSteps) {
  Rig r;
  r.Dots().fill(0);
  r.Dots()[100] = 50;
  // Finds the only dot that is not zero, so its index tells how far the curve has turned; -1 means
  // it has left the rotating range.
  auto marker = [&] {
    for (int d = 5; d <= 484; ++d)
      if (r.Dots()[size_t(d)] == 50) return d;
    return -1;
  };
  r.f.Command1MouseDown(FrmGen2::kRotateUp);  // ">"
  EXPECT_TRUE(r.f.Tmr.Enabled);
  EXPECT_EQ(r.f.Tmr.Interval, 300);
  EXPECT_EQ(marker(), 102);
  // Two seconds held: six more ticks of 300 ms.
  const int expected[] = {104, 106, 108, 110, 118, 126};
  for (int want : expected) {
    r.f.Tick();
    EXPECT_EQ(marker(), want);
  }
  r.f.Command1MouseUp(FrmGen2::kRotateUp);
  EXPECT_FALSE(r.f.Tmr.Enabled);
  r.f.Tick();  // a tick already queued when the button was released does nothing
  EXPECT_EQ(marker(), 126);

  // A new press starts slow again, the other way.
  r.f.Command1MouseDown(FrmGen2::kRotateDown);  // "<"
  EXPECT_EQ(marker(), 124);
  r.f.Command1MouseUp(FrmGen2::kRotateDown);
  // Undo takes back the whole press.
  r.f.MnuUndoClick();
  EXPECT_EQ(marker(), 126);
}

TEST(FrmGen2, RotationWrapsWithinDots5To484AndLeavesDot4) {
  Rig r;
  WaveTrackDots& d = r.Dots();
  // Each dot holds its own index, so a value read after the turn names the dot it came from.
  for (int i = 0; i < kWaveDots; ++i) d[size_t(i)] = int16_t(i);
  const WaveTrackDots before = d;
  r.f.Command1MouseDown(FrmGen2::kRotateUp);
  r.f.Command1MouseUp(FrmGen2::kRotateUp);
  EXPECT_EQ(d[4], 4);
  EXPECT_EQ(d[5], 483);  // from the top of the range
  EXPECT_EQ(d[6], 484);
  EXPECT_EQ(d[7], 5);
  EXPECT_EQ(d[484], 482);
  EXPECT_EQ(d[485], 485);
  EXPECT_EQ(d[3], 3);
  // 240 presses of 2 dots are one full turn of the 480 rotating dots.
  for (int n = 1; n < 240; ++n) {
    r.f.Command1MouseDown(FrmGen2::kRotateUp);
    r.f.Command1MouseUp(FrmGen2::kRotateUp);
  }
  EXPECT_EQ(d, before);
  r.f.Command1MouseDown(FrmGen2::kRotateDown);
  r.f.Command1MouseUp(FrmGen2::kRotateDown);
  EXPECT_EQ(d[5], 7);
  EXPECT_EQ(d[483], 5);
  EXPECT_EQ(d[484], 6);
  r.f.Command1MouseDown(FrmGen2::kRotateUp);
  r.f.Command1MouseUp(FrmGen2::kRotateUp);
  EXPECT_EQ(d, before);
}

// Shifting covers dots 4 to 484, one more than rotation, which leaves dot 4 alone. Dots 3 and 485
// must keep their values.
TEST(FrmGen2, ShiftButtonsMoveTheWholeCurve) {
  Rig r;
  WaveTrackDots& d = r.Dots();
  for (int i = 0; i < kWaveDots; ++i) d[size_t(i)] = int16_t(i - 300);
  // Two values close to the 16-bit limits: 32766 + 2 would wrap to a negative number if it were
  // not held at 32767.
  d[200] = 32766;
  d[201] = -32767;
  r.f.Command1MouseDown(FrmGen2::kShiftUp);  // "L": up by 2
  r.f.Command1MouseUp(FrmGen2::kShiftUp);
  EXPECT_EQ(d[3], 3 - 300);
  EXPECT_EQ(d[4], 4 - 300 + 2);
  EXPECT_EQ(d[484], 484 - 300 + 2);
  EXPECT_EQ(d[485], 485 - 300);
  EXPECT_EQ(d[200], 32767);  // held at the end of the 16-bit range
  for (int n = 0; n < 3; ++n) {
    r.f.Command1MouseDown(FrmGen2::kShiftDown);  // "V": down by 2 each press
    r.f.Command1MouseUp(FrmGen2::kShiftDown);
  }
  EXPECT_EQ(d[4], 4 - 300 - 4);
  // -32767 goes up to -32765 first; three steps down would then reach -32771, so it is held at
  // -32768.
  EXPECT_EQ(d[201], -32768);
}

TEST(FrmGen2, RedrawDrawsGridCurveAndFrame) {
  Rig r;
  r.Dots().fill(0);
  r.Dots()[5] = 10;
  r.Dots()[484] = -20;
  r.m.WaveFiles[1] = "Untitled";
  // Empties the record so that the counts below belong to this one Redraw.
  r.plot.ClearOps();
  r.f.Redraw();
  EXPECT_EQ(r.f.Caption, "Waveform Editor Untitled");
  ASSERT_EQ(r.plot.Count(OpKind::Cls), 1);
  auto lines = r.plot.OpsOf(OpKind::Line);
  int grey = 0, black = 0;
  // Grid lines are grey and curve segments black, so colour alone separates them. The grid is
  // drawn first, which is why the curve begins at index 17 below.
  for (const auto* op : lines) (op->Colour == 0xC0C0C0 ? grey : black)++;
  EXPECT_EQ(grey, 17);
  EXPECT_EQ(black, 480);
  // Grid: horizontal at 600 i + 75, vertical at 720 i + 60.
  EXPECT_EQ(lines[0]->Y1, 675);
  EXPECT_EQ(lines[0]->X1, 60);
  EXPECT_EQ(lines[0]->X2, 7260);
  EXPECT_EQ(lines[16]->X1, 7260);
  EXPECT_EQ(lines[16]->Y2, 4875);
  // The curve starts at x 60 with dot 5 and ends at dot 484.
  EXPECT_EQ(lines[17]->X1, 60);
  // Dot 5 holds 10, which is 150 twips above the zero line; y grows downwards, so it is
  // subtracted.
  EXPECT_EQ(lines[17]->Y1, 2475 - 150);
  EXPECT_EQ(lines[17]->X2, 75);
  EXPECT_EQ(lines.back()->X2, 15 * 484);
  EXPECT_EQ(lines.back()->Y2, 2475 + 300);
  auto boxes = r.plot.OpsOf(OpKind::Box);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->X1, 60);
  EXPECT_EQ(boxes[0]->Y2, 4875);
  // A pixel on the zero line of the curve is black, one on a grid line grey.
  EXPECT_EQ(r.plot.Point(3000, 2475), kBlack);
  EXPECT_EQ(r.plot.Point(3000, 675), 0xC0C0C0u);
}

// Expected dot values of a line filled by hand: v - m (j - c) from the left end.
TEST(FrmGen2, DrawnLineFillsTheSameDotsEitherWay) {
  for (bool rightToLeft : {false, true}) {
    Rig r;
    r.Dots().fill(7);
    // x / 15 gives the dot and (2475 - y) / 15 the value: 1500 is dot 100, and 1875 is (2475 -
    // 1875) / 15 = 40. The slope is therefore 0.4 per dot.
    double x1 = 1500, y1 = 2475, x2 = 3000, y2 = 1875;  // dot 100 at 0 to dot 200 at 40
    if (rightToLeft) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    r.f.PlotMouseDown(1, x1, y1);
    // This point lies off the final line on purpose: only the press and the release decide the
    // result, not the path between them.
    r.f.PlotMouseMove(1, (x1 + x2) / 2, 2000);
    r.f.PlotMouseMove(1, x2, y2);
    r.f.PlotMouseUp(1, x2, y2);
    EXPECT_FALSE(r.f.Drawing);
    for (int j = 95; j <= 205; ++j) {
      // Both end dots belong to the line; the dots just outside keep the 7.
      int expected = (j < 100 || j > 200) ? 7 : int(RoundHalfEven(0.4 * (j - 100)));
      EXPECT_EQ(r.Dots()[size_t(j)], expected) << j << (rightToLeft ? " right to left" : "");
    }
  }
}

TEST(FrmGen2, RubberBandLeavesNoTraceAndAClickChangesNothing) {
  Rig r;
  for (int d = 0; d < kWaveDots; ++d) r.Dots()[size_t(d)] = int16_t(d % 50);
  // The dots were written straight into the model, so the plot must be drawn anew before its
  // picture can serve as the reference.
  r.f.Redraw();
  const Bitmap before = r.plot.Snapshot();
  const WaveTrackDots dots = r.Dots();
  r.f.PlotMouseDown(1, 2000, 1000);
  r.f.PlotMouseMove(1, 2500, 3000);
  EXPECT_NE(r.plot.Snapshot().Pixels, before.Pixels);  // the band is shown
  r.f.PlotMouseMove(1, 2200, 500);
  r.f.PlotMouseMove(1, 2000, 4000);
  // With equal x the line has no width and its slope would divide by zero, so the release must
  // only take the band away.
  r.f.PlotMouseUp(1, 2000, 4000);  // same x as the start: no line
  EXPECT_EQ(r.plot.Snapshot().Pixels, before.Pixels);
  EXPECT_EQ(r.Dots(), dots);
  // Moving without a button only reads the value under the mouse.
  r.f.TxtYdiv.Text = "2";
  // x 453 lies 3 twips past dot 30 and still reads dot 30. With 40 units to a division, the value
  // is scaled by the units per division.
  r.f.PlotMouseMove(0, 15 * 30 + 3, 100);
  EXPECT_EQ(r.f.LblY.Caption, "1.5");  // 30 x 2 / 40
  EXPECT_EQ(r.Dots(), dots);
  r.Dots()[31] = -7;
  r.f.PlotMouseMove(0, 15 * 31, 100);
  EXPECT_EQ(r.f.LblY.Caption, "-.35");
}

TEST(FrmGen2, ALineFarOutsideThePlotStaysWithinTheTrack) {
  Rig r;
  r.Dots().fill(1);
  // x -3000 would be dot -200, ahead of the array, and y -1e6 a value of about 66832, twice what a
  // dot can hold. Both the index and the value have to be limited.
  r.f.PlotMouseDown(1, -3000, -1e6);
  r.f.PlotMouseUp(1, 9000, 1e6);  // 66832 at dot 0 falling 166.7 per dot
  for (int d = 0; d < kWaveDots; ++d) {
    EXPECT_GE(r.Dots()[size_t(d)], -32768);
    EXPECT_LE(r.Dots()[size_t(d)], 32767);
  }
  EXPECT_EQ(r.Dots()[0], 32767);
  EXPECT_EQ(r.Dots()[600], -32768);
  r.f.PlotMouseMove(0, 1e7, 0);  // beyond the last dot: no value to show, no harm
}

// The undo copy is wider than the curve, which ends at dot 484, but does not reach the end of the
// track. A line drawn past dot 500 is therefore only partly taken back.
TEST(FrmGen2, UndoRestoresDots4To500Only) {
  Rig r;
  r.Dots().fill(3);
  r.f.PlotMouseDown(1, 15 * 490, 2475);
  r.f.PlotMouseUp(1, 15 * 560, 2475);  // a line at 0 over dots 490..560
  EXPECT_EQ(r.Dots()[495], 0);
  EXPECT_EQ(r.Dots()[550], 0);
  r.f.MnuUndoClick();
  EXPECT_EQ(r.Dots()[495], 3);
  EXPECT_EQ(r.Dots()[500], 3);
  EXPECT_EQ(r.Dots()[501], 0);  // outside the undo copy
  EXPECT_EQ(r.Dots()[560], 0);
}

TEST(FrmGen2, SymmetryMenus) {
  {  // 180 degrees
    Rig r;
    r.Dots().fill(5);
    // Dots 4 to 243 are the first half period, 240 dots; the menu writes their negative 240 dots
    // further on. Dot 484 belongs to neither half and stays.
    for (int d = 4; d <= 243; ++d) r.Dots()[size_t(d)] = 100;
    r.f.Mnu180DegClick();
    for (int d = 244; d <= 483; ++d) ASSERT_EQ(r.Dots()[size_t(d)], -100) << d;
    EXPECT_EQ(r.Dots()[243], 100);
    EXPECT_EQ(r.Dots()[484], 5);
    r.f.MnuUndoClick();
    EXPECT_EQ(r.Dots()[300], 5);
  }
  {  // 90 degrees: a rising first quarter becomes a triangle and its negative
    Rig r;
    for (int d = 0; d < kWaveDots; ++d) r.Dots()[size_t(d)] = int16_t(d - 4);
    r.f.Mnu90DegClick();
    // The mirror axis is dot 124, which keeps its 120: dot 125 takes the 119 of dot 123, and dot
    // 243 takes the 1 of dot 5. The second half is then the negative of the first.
    auto tri = [](int d) { return 120 - std::abs(d - 124); };
    for (int d = 4; d <= 243; ++d) ASSERT_EQ(r.Dots()[size_t(d)], tri(d)) << d;
    for (int d = 244; d <= 483; ++d) ASSERT_EQ(r.Dots()[size_t(d)], -tri(d - 240)) << d;
    EXPECT_EQ(r.Dots()[484], 480);
  }
  {  // two cycles: the curve squeezed into half a period, twice
    Rig r;
    for (int d = 0; d < kWaveDots; ++d) r.Dots()[size_t(d)] = int16_t(d);
    r.f.MnuTwoCyclesClick();
    // Every second dot is taken: dot 6 gets dot 6, dot 7 gets dot 8, and dot 243 gets dot 480. For
    // dot 4 the rule would give dot 2, ahead of the curve, so dot 4 keeps its own value.
    auto first = [](int d) { return d == 4 ? 4 : 2 * (d - 3); };
    for (int d = 4; d <= 243; ++d) ASSERT_EQ(r.Dots()[size_t(d)], first(d)) << d;
    for (int d = 244; d <= 483; ++d) ASSERT_EQ(r.Dots()[size_t(d)], first(d - 240)) << d;
    EXPECT_EQ(r.Dots()[484], 484);
    r.f.MnuUndoClick();
    for (int d = 4; d <= 500; ++d) ASSERT_EQ(r.Dots()[size_t(d)], d);
  }
}

TEST(FrmGen2, NewAndLastSweep) {
  Rig r(2, false);
  r.Dots().fill(9);
  r.f.MnuNewClick();
  EXPECT_EQ(r.f.TxtYdiv.Text, "1");
  EXPECT_EQ(r.f.TxtPeriod.Text, "0");
  EXPECT_EQ(r.f.LblFreq.Caption, "");
  EXPECT_EQ(r.m.WaveFiles[2], "Untitled");
  EXPECT_EQ(r.Dots()[3], 9);
  for (int d = 4; d <= 484; ++d) ASSERT_EQ(r.Dots()[size_t(d)], 0);
  EXPECT_EQ(r.Dots()[485], 9);
  EXPECT_EQ(r.f.Caption, "Waveform Editor Untitled");

  // Track 0 is the source of the copy. The offset of 1000 tells its values from the zeros that New
  // left in the edited track.
  for (int d = 0; d < kWaveDots; ++d) r.m.WaveData[0][size_t(d)] = int16_t(1000 + d);
  r.m.SweepSettings[1] = "500m,-2";
  r.f.TxtPeriod.Text = "1m";
  r.f.MnuLastSweepClick();
  for (int d = 4; d <= 483; ++d) ASSERT_EQ(r.Dots()[size_t(d)], 1000 + d);
  // Dot 484 repeats dot 483: the source holds 1484 there, but the copy ends one dot earlier.
  EXPECT_EQ(r.Dots()[484], 1483);
  EXPECT_EQ(r.Dots()[3], 9);
  EXPECT_EQ(r.f.TxtYdiv.Text, "500m,-2");
  // The "1m" set above is replaced by "0", which stands for the sweep's own timebase, as the
  // printed report words it.
  EXPECT_EQ(r.f.TxtPeriod.Text, "0");
  EXPECT_EQ(r.m.WaveFiles[2], "Track 1 last sweep");
  EXPECT_EQ(r.m.WaveData[1][100], 0);  // the other track is not touched
}

TEST(FrmGen2, ImportReadsTheFileAndRemembersItsPath) {
  TempDir dir;
  WaveTrackDots source{};
  for (int d = 4; d <= 484; ++d) source[size_t(d)] = int16_t(d % 80 - 40);
  std::string path = dir.Path("in.wav");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // import opens it.
  std::ofstream(path, std::ios::binary) << WaveFileText(source);

  Rig r(1, false);
  r.Dots().fill(2);
  r.host.AnswerFile(path);
  r.f.MnuImportClick();
  ASSERT_EQ(r.host.FileDialogs.size(), 1u);
  const FileDialogRequest& q = r.host.FileDialogs[0];
  EXPECT_FALSE(q.Save);
  EXPECT_EQ(q.StartFolder, "/old/dir/last.wav");
  EXPECT_EQ(q.FileName, "");
  EXPECT_EQ(q.Filter, "All files (*.*)|*.*");
  EXPECT_EQ(r.host.Beeps, 0);
  for (int d = 4; d <= 484; ++d) ASSERT_EQ(r.Dots()[size_t(d)], source[size_t(d)]);
  // Only dots 4 to 484 are taken from the file; the source has 0 at dot 3 and the track keeps its
  // 2.
  EXPECT_EQ(r.Dots()[3], 2);
  EXPECT_EQ(r.m.WaveFiles[1], path);
  EXPECT_EQ(r.f.TxtYdiv.Text, "1");
  EXPECT_EQ(r.m.WaveDir, path);
  // The path is stored in the settings as well as in the model, so it outlasts the window.
  EXPECT_EQ((r.host.Settings[{"Cirvo", "Prefs", "WavePad"}]), path);
  EXPECT_EQ(r.f.Caption, "Waveform Editor " + path);
}

// A file is accepted whole or not at all. The file cut in half shows that no dot may be written
// before everything has been read, and the name, folder, scale and stored path must stay too.
TEST(FrmGen2, ImportOfABadOrNoFileBeepsAndChangesNothing) {
  TempDir dir;
  std::string good = WaveFileText(WaveTrackDots{});
  struct Case {
    const char* what;
    std::string content;  // "" with cancel = no file chosen
    bool cancel;
  } cases[] = {
      {"cancelled", "", true},
      {"not a wave file", "\"CRV\",6\r\n1,2,3\r\n", false},
      {"cut short", good.substr(0, good.size() / 2), false},
      {"value out of range", "\"CRVW\",1,0\r\n99999\r\n" + good.substr(14), false},
      {"missing file", "", false},
  };
  for (const Case& c : cases) {
    Rig r(1, false);
    for (int d = 0; d < kWaveDots; ++d) r.Dots()[size_t(d)] = int16_t(d);
    const WaveTrackDots before = r.Dots();
    if (c.cancel) {
      r.host.AnswerCancel();
    } else {
      // The position in the table numbers the files, so no case finds the file of another. For the
      // missing file the path is handed over but nothing is created.
      std::string path = dir.Path(std::string("f") + std::to_string(&c - cases));
      if (std::string(c.what) != "missing file") std::ofstream(path, std::ios::binary) << c.content;
      r.host.AnswerFile(path);
    }
    r.f.MnuImportClick();
    EXPECT_EQ(r.host.Beeps, 1) << c.what;
    EXPECT_EQ(r.Dots(), before) << c.what;
    EXPECT_EQ(r.m.WaveFiles[1], "curve.wav") << c.what;
    EXPECT_EQ(r.m.WaveDir, "/old/dir/last.wav") << c.what;
    EXPECT_EQ(r.f.TxtYdiv.Text, "2") << c.what;
    EXPECT_FALSE(r.host.HasSetting("Cirvo", "Prefs", "WavePad")) << c.what;
  }
}

TEST(FrmGen2, ExportWritesTheTrackAndImportGivesItBack) {
  TempDir dir;
  Rig r(2, false);
  for (int d = 0; d < kWaveDots; ++d) r.Dots()[size_t(d)] = int16_t(3 * d - 700);
  const WaveTrackDots drawn = r.Dots();
  std::string path = dir.Path("out.wav");
  r.host.AnswerFile(path);
  r.f.MnuExportClick();
  ASSERT_EQ(r.host.FileDialogs.size(), 1u);
  EXPECT_TRUE(r.host.FileDialogs[0].Save);
  EXPECT_EQ(r.host.FileDialogs[0].StartFolder, "/old/dir/last.wav");
  EXPECT_EQ(r.host.FileDialogs[0].FileName, "");
  EXPECT_EQ(r.host.FileDialogs[0].Filter, "All files (*.*)|*.*");
  EXPECT_EQ(r.host.Beeps, 0);
  EXPECT_EQ(r.m.WaveFiles[2], path);
  EXPECT_EQ(FileBytes(path), WaveFileText(drawn));

  // New clears the curve first, so the values compared below can only come from the file.
  r.f.MnuNewClick();
  r.host.AnswerFile(path);
  r.f.MnuImportClick();
  for (int d = 4; d <= 484; ++d) ASSERT_EQ(r.Dots()[size_t(d)], drawn[size_t(d)]);

  // Cancelled, or a folder that does not exist: a beep and the name stays.
  r.host.AnswerCancel();
  r.f.MnuExportClick();
  r.host.AnswerFile(dir.Path("no/such/x.wav"));
  r.f.MnuExportClick();
  EXPECT_EQ(r.host.Beeps, 2);
  EXPECT_EQ(r.m.WaveFiles[2], path);
}

TEST(FrmGen2, PrintedWaveReport) {
  Rig r(1, false);
  for (int d = 0; d < kWaveDots; ++d) r.Dots()[size_t(d)] = int16_t(d - 10);
  r.f.MnuPrintClick();
  EXPECT_EQ(r.host.DocumentsPrinted, 1);
  EXPECT_EQ(r.host.Beeps, 0);
  const RecordingSurface& p = r.host.Printer;
  EXPECT_EQ(p.FontName, "TimesNewRoman");
  EXPECT_EQ(p.FontPoints, 9);
  std::vector<std::string> lines = p.PrintedLines();
  // Six heading lines, 480 dots at 24 to a row, which makes 20 rows, and a division line after
  // every second row except the last, which makes 9.
  ASSERT_EQ(lines.size(), 6u + 20u + 9u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "CIRVO waveform of file  curve.wav");
  EXPECT_EQ(lines[2], "Printed at 21-12-2026  Data file has 48 dots per division :");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "Yaxis =2 / div    Xaxis =1ms/div  (Freq: 100 HzHz)");
  EXPECT_EQ(lines[5], "");
  // Row 0: dots 4..27; row 1: dots 28..51 and the first division line.
  std::string row0;
  for (int d = 4; d <= 27; ++d) row0 += NumberText(double(d - 10)) + " ";
  EXPECT_EQ(lines[6], row0);
  EXPECT_EQ(lines[6].substr(0, 8), "-6 -5 -4");
  EXPECT_EQ(lines[8], " ---- div  1  -------");
  EXPECT_EQ(lines[lines.size() - 3], " ---- div  9  -------");
  std::string last;
  for (int d = 460; d <= 483; ++d) last += NumberText(double(d - 10)) + " ";
  EXPECT_EQ(lines.back(), last);
  // Columns: the rows at column 11, the division lines at column 12.
  auto prints = p.OpsOf(OpKind::Print);
  int at11 = 0, at12 = 0;
  for (const auto* op : prints) {
    if (op->Text == row0) {
      EXPECT_EQ(op->X1, 11 * 105);
    }
    if (op->X1 == 11 * 105) ++at11;
    if (op->X1 == 12 * 105) ++at12;
  }
  EXPECT_EQ(at12, 9);
  // The three heading lines that are not empty share column 11 with the 20 rows of values.
  EXPECT_EQ(at11, 3 + 20);
  // The plot's picture, 9000 x 6000 twips at 1000, 7000.
  auto pictures = p.OpsOf(OpKind::PaintPicture);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0]->X1, 1000);
  EXPECT_EQ(pictures[0]->Y1, 7000);
  // The recorded picture size is in pixels of 15 twips, so the picture is 600 x 400 pixels.
  EXPECT_EQ(pictures[0]->PictureWidth * 15, 9000);
  EXPECT_EQ(pictures[0]->PictureHeight * 15, 6000);
  EXPECT_GT(p.InkPixels(), 1000);
}

TEST(FrmGen2, PrintTimescaleLineAndPrinterTrouble) {
  Rig r(1, true);  // TxtPeriod "0"
  r.f.MnuPrintClick();
  EXPECT_EQ(r.host.Printer.PrintedLines()[4], "Yaxis =1 / div    Timescale = sweep timebase");
  r.host.PrintAnswer = FakeHost::PrintScript::Cancel;
  r.f.MnuPrintClick();
  r.host.PrintAnswer = FakeHost::PrintScript::Fail;
  r.f.MnuPrintClick();
  // The dialog has to succeed again here; otherwise the failure at the end of the document would
  // not be reached. Each of the three troubles gives one beep, and the count of documents stays at
  // the first one.
  r.host.PrintAnswer = FakeHost::PrintScript::Print;
  r.host.EndPrintResult = false;
  r.f.MnuPrintClick();
  EXPECT_EQ(r.host.Beeps, 3);
  EXPECT_EQ(r.host.DocumentsPrinted, 1);
}

}  // namespace
}  // namespace cirvo
