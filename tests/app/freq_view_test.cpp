// The frequency window on the screen: the Sweep menu shows it, "Sweep" draws the Bode plot of
// the example circuits where the closed form puts it, the tables and the clipboard work, and
// window events are served while a sweep runs.
#include "freq_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "files/circuit_file.h"
#include "freq/coefficients.h"
#include "freq/frequency_tables.h"
#include "freq/labelled_plot.h"
#include "main_window_view.h"
#include "model/notation.h"
#include "model/status.h"
#include "support/wide_circuits.h"
#include "sweep_view_fixture.h"
#include "sweep_windows.h"

namespace cirvo {
namespace {

using testing::Nearest;
using testing::RowsOfColour;
using testing::SendMouse;

constexpr double kPi = 3.14159265358979323846;

class FreqViewTest : public testing::SweepViewTest {
 protected:
  // Opens the example and shows the frequency window as Sweep "Frequency" does.
  FreqView& ShowFrequency(const std::string& example) {
    Open(example);
    ChooseSweep(2);
    EXPECT_TRUE(Windows().ShowFrequency());
    return Windows().Freq();
  }

  // Pixel column of frequency hz on the logarithmic axis of the last sweep.
  static int ColumnOf(const FrmFreq& f, double hz) {
    return int(std::lround((150 + f.LogXScale * std::log(hz / f.FreqFrom)) / 15));
  }

  void SetUp() override {
    SweepViewTest::SetUp();
    windowsOwned_ = std::make_unique<SweepWindows>(*m_, host_, &owner_);
  }
  void TearDown() override { windowsOwned_.reset(); }

  std::unique_ptr<SweepWindows> windowsOwned_;
  SweepWindows& Windows() { return *windowsOwned_; }
};

// The RC low-pass of the examples: 1 k into 10 uF, probe 1 across the capacitor, swept from
// 1 Hz to 1 kHz, 6 dB per division with 0 dB at the top line.
TEST_F(FreqViewTest, RcLowPassCurvesCrossTheRowsOfTheClosedForm) {
  FreqView& view = ShowFrequency("rc_lowpass.ckt");
  EXPECT_TRUE(view.isVisible());
  EXPECT_EQ(view.windowTitle(), "Frequency Sweep");
  EXPECT_EQ(view.centralWidget()->size(), QSize(597, 366));
  view.CmdSweep()->click();
  ASSERT_EQ(m_->StatusCode, 0);
  EXPECT_TRUE(view.CmdSweep()->isEnabled());

  const FrmFreq& f = view.Core();
  const QImage image = view.PlotArea()->Surface().Image();
  ASSERT_EQ(image.size(), QSize(513, 322));
  const double rc = 1e3 * 10e-6;
  const uint32_t colour = m_->TraceColour[1];
  for (double hz : {5.0, 15.9155, 50.0, 300.0}) {
    const double wrc = 2 * kPi * hz * rc;
    const double db = -10 * std::log10(1 + wrc * wrc);
    const double phaseDeg = -std::atan(wrc) * 180 / kPi;
    const int px = ColumnOf(f, hz);
    // Gain: 0 dB at y = 200 twips, 300 twips per 6 dB.
    const double gainRow = (200 - db * 50) / 15;
    EXPECT_LE(Nearest(RowsOfColour(image, px, colour, 8, 211), gainRow), 1)
        << hz << " Hz: gain row " << gainRow;
    // Phase: -90 deg at the middle line y = 4080, 300 twips per 90 deg.
    const double phaseRow = (4080 - (phaseDeg + 90) * 300 / 90) / 15;
    EXPECT_LE(Nearest(RowsOfColour(image, px, colour, 235, 312), phaseRow), 1)
        << hz << " Hz: phase row " << phaseRow;
  }
}

TEST_F(FreqViewTest, RlcBandPassPeaksAtResonance) {
  FreqView& view = ShowFrequency("rlc_bandpass.ckt");
  const FrmFreq& f = view.Core();
  const QImage image = view.PlotArea()->Surface().Image();
  // 10 mH and 1 uF resonate at 1.59 kHz where the load takes 100 / 110 of the source.
  const double f0 = 1 / (2 * kPi * std::sqrt(10e-3 * 1e-6));
  const int top = f.TopDb;
  const int dbPerDiv = int(LeadingNumber(m_->SweepSettings[16]));
  for (double hz : {500.0, f0, 5000.0}) {
    const std::complex<double> s(0, 2 * kPi * hz);
    const std::complex<double> t = 100.0 / (110.0 + s * 10e-3 + 1.0 / (s * 1e-6));
    const double db = 20 * std::log10(std::abs(t));
    const double row = (double(top) * 300 / dbPerDiv + 200 - (db - 0) * 300 / dbPerDiv) / 15;
    EXPECT_LE(Nearest(RowsOfColour(image, ColumnOf(f, hz), m_->TraceColour[1], 8, 211), row), 1)
        << hz << " Hz";
  }
}

TEST_F(FreqViewTest, SingleFrequencyTableAtTheCornerFrequency) {
  FreqView& view = ShowFrequency("rc_lowpass.ckt");
  view.MnuSingleFreq()->trigger();
  EXPECT_TRUE(view.FrameSingF()->isVisible());
  EXPECT_EQ(view.FrameSingF()->title(), "Frequency");
  const QImage before = view.SFdata()->Surface().Image();

  view.SingFreq()->setText("15.92");
  emit view.SingFreq()->textEdited("15.92");
  EXPECT_EQ(view.Core().SingFreq.Text, "15.92");
  EXPECT_NE(view.SFdata()->Surface().Image(), before);
  const std::vector<TableLine> lines = SingleFreqLines(*m_, view.Core(), "15.92");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].Text.find("-03.01 dB"), std::string::npos) << lines[1].Text;
  // 1/sqrt(2) and -45 degrees (15.92 Hz lies a little above 1/(2 pi RC) = 15.9155 Hz).
  EXPECT_NE(lines[1].Text.find(" 707 mV /V"), std::string::npos) << lines[1].Text;
  EXPECT_NE(lines[1].Text.find("-45.01"), std::string::npos) << lines[1].Text;

  // Dragging over the plot picks the frequency under the pointer (100 Hz here).
  const double px = (150 + view.Core().LogXScale * std::log(100.0 / view.Core().FreqFrom)) / 15;
  SendMouse(view.PlotArea(), QEvent::MouseButtonPress, px - 20, 60);
  SendMouse(view.PlotArea(), QEvent::MouseMove, px, 60);
  SendMouse(view.PlotArea(), QEvent::MouseButtonRelease, px, 60);
  const float picked = ParseValue(ToStdString(view.SingFreq()->text()));
  EXPECT_NEAR(picked, 100, 2) << ToStdString(view.SingFreq()->text());

  view.CmdCircuit()->click();
  EXPECT_FALSE(view.isVisible());
  EXPECT_FALSE(view.Core().SingleFreqOpen);
}

TEST_F(FreqViewTest, SomeFrequenciesAndThePlotGoToTheClipboard) {
  FreqView& view = ShowFrequency("rc_lowpass.ckt");
  view.MnuSomeFreq()->trigger();
  ASSERT_TRUE(view.SomeFFrame()->isVisible());
  view.SomeFreq()->setText("15.92,1k");
  emit view.SomeFreq()->textEdited("15.92,1k");
  SendMouse(view.LblSomeFreq(), QEvent::MouseButtonPress, 5, 5);
  SendMouse(view.LblSomeFreq(), QEvent::MouseButtonRelease, 5, 5);
  const std::string text = ToStdString(QApplication::clipboard()->text());
  // |T| = 1/sqrt(1 + (w RC)^2), phase -atan(w RC): 0.7071 and -45.01 deg, 0.01591 and -89.09 deg.
  EXPECT_EQ(text,
            "Frequency     \tProbe  ( 1)   deg\r\n15.92Hz  \t 707 mV /V   -45.01\r\n"
            "1kHz  \t 15.91 mV /V   -89.09\r\n\r\n");
  EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");

  view.MnuCopyPlot()->trigger();
  const QImage copied = QApplication::clipboard()->image();
  EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
            view.PlotArea()->Surface().Image().convertToFormat(QImage::Format_RGB32));
}

TEST_F(FreqViewTest, TheFileMenuOffersTheCurvesAsCsv) {
  FreqView& view = ShowFrequency("rc_lowpass.ckt");
  auto* file = qobject_cast<QMenu*>(view.MnuCopyPlot()->parent());
  ASSERT_NE(file, nullptr);
  QStringList captions;
  for (QAction* a : file->actions()) captions << a->text();
  EXPECT_EQ(captions, (QStringList{"Copy plot (to clipboard)", "Export Curves...",
                                   "Save Labelled Picture...", "Print", "Back to circuit"}));
  EXPECT_EQ(view.MnuExportCurves(), file->actions()[1]);
}

TEST_F(FreqViewTest, EventsAreServedDuringASweepWhileSweepIsDisabled) {
  FreqView& view = ShowFrequency("rc_lowpass.ckt");
  int served = 0;
  bool enabledInside = true;
  // The sweep serves events once before it starts and then every 20 points; the check runs
  // at the second service, inside the loop.
  QTimer::singleShot(0, &view, [&] {
    QTimer::singleShot(0, &view, [&] {
      ++served;
      enabledInside = view.CmdSweep()->isEnabled();
      view.CmdSweep()->click();  // ignored: a sweep is running
    });
  });
  view.CmdSweep()->click();
  EXPECT_EQ(served, 1);
  EXPECT_FALSE(enabledInside);
  EXPECT_TRUE(view.CmdSweep()->isEnabled());
}

TEST_F(FreqViewTest, ScaleOptionsAndTheDbPerDivisionFieldRedraw) {
  FreqView& view = ShowFrequency("rc_lowpass.ckt");
  view.Text1(5)->setText("20");
  emit view.Text1(5)->textEdited("20");
  view.CmdSweep()->click();
  // From dB with top line 20 to lin: the unit becomes "x" and the top line 10 with its point.
  view.OptYscale(1)->click();
  EXPECT_TRUE(view.OptYscale(1)->isChecked());
  EXPECT_FALSE(view.OptYscale(0)->isChecked());
  EXPECT_EQ(view.Text1(5)->text(), "10.");
  EXPECT_FALSE(view.Text1(6)->isVisible());  // dB/div only for dB
  bool unitX = false;
  for (QLabel* label : view.centralWidget()->findChildren<QLabel*>()) unitX |= label->text() == "x";
  EXPECT_TRUE(unitX);

  view.OptYscale(0)->click();
  ASSERT_TRUE(view.Text1(6)->isVisible());
  const QImage before = view.PlotArea()->Surface().Image();
  const size_t points = view.Core().SweptPoints.size();
  view.Core().SweptPoints.clear();
  view.Text1(6)->setText("20");
  emit view.Text1(6)->textEdited("20");  // redraws at once
  EXPECT_EQ(view.Core().SweptPoints.size(), points);
  EXPECT_NE(view.PlotArea()->Surface().Image(), before);
  EXPECT_EQ(m_->SweepSettings[16], "20");

  // The frequency scale takes effect at the next "Sweep": "Hz/line" is shown for lin only.
  view.OptSweep(0)->click();
  EXPECT_TRUE(view.Text1(3)->isVisible());
  view.OptSweep(1)->click();
  EXPECT_FALSE(view.Text1(3)->isVisible());
}

TEST_F(FreqViewTest, AClickBelowThePhaseBoxPlacesTheMarkerAndLabelsTheCurves) {
  FreqView& view = ShowFrequency("rc_lowpass.ckt");
  // The first sweep labelled the curves at the marker's start near the right edge.
  EXPECT_FALSE(view.Marker()->isVisible());
  SendMouse(view.PlotArea(), QEvent::MouseButtonPress, 300, 315);  // x 4500, y 4725 twips
  SendMouse(view.PlotArea(), QEvent::MouseButtonRelease, 300, 315);
  EXPECT_DOUBLE_EQ(view.Core().Marker.X, 4500);
  EXPECT_EQ(view.Marker()->geometry().left(), 299);
  EXPECT_FALSE(view.Marker()->isVisible());  // the new sweep labelled the curves there
  // "V 1" is printed 120 twips left of the first point past the marker, 120 above the gain
  // curve (-11.7 dB at 59.6 Hz: y = 785 twips); a sweep labelled elsewhere lacks it.
  const QImage labelled = view.PlotArea()->Surface().Image();
  SendMouse(view.PlotArea(), QEvent::MouseButtonPress, 490, 315);
  SendMouse(view.PlotArea(), QEvent::MouseButtonRelease, 490, 315);
  const QImage elsewhere = view.PlotArea()->Surface().Image();
  int differing = 0;
  for (int x = 285; x < 315; ++x)
    for (int y = 30; y < 60; ++y) differing += labelled.pixel(x, y) != elsewhere.pixel(x, y);
  EXPECT_GT(differing, 5);
}

TEST_F(FreqViewTest, AnAnalysisErrorHidesTheWindow) {
  Open("rc_lowpass.ckt");
  ChooseSweep(2);
  SetStatus(*m_, kStatusTimeConstants);
  EXPECT_FALSE(Windows().ShowFrequency());
  EXPECT_FALSE(Windows().Freq().isVisible());
  EXPECT_FALSE(Windows().Freq().Core().Loaded);
}

TEST_F(FreqViewTest, PrintCallsTheHookAndCloseAllHides) {
  FreqView& view = ShowFrequency("rc_lowpass.ckt");
  int printed = 0;
  Windows().PrintHook = [&] { ++printed; };
  view.MnuPrint()->trigger();
  EXPECT_EQ(printed, 1);
  Windows().PrintHook = nullptr;
  view.MnuPrint()->trigger();
  EXPECT_EQ(host_.MessageBoxes, 1);
  EXPECT_EQ(host_.LastMessage, "Printing is not yet available.");
  Windows().CloseAll();
  EXPECT_FALSE(view.isVisible());
  EXPECT_FALSE(view.Core().Loaded);
}

TEST_F(FreqViewTest, CoefficientTableShowsTheTimeScale) {
  FreqView& view = ShowFrequency("rc_lowpass.ckt");
  view.MnuCoefficients()->trigger();
  EXPECT_TRUE(view.TsFrame()->isVisible());
  EXPECT_EQ(view.TsFrame()->title(), "Coefficients of Transfer Function T(s)");
  EXPECT_FALSE(view.Core().lBlRange.Caption.empty());
  EXPECT_NE(view.findChildren<QLabel*>().size(), 0);
  bool shown = false;
  for (QLabel* label : view.TsFrame()->findChildren<QLabel*>())
    shown |= label->text() == ToQString(view.Core().lBlRange.Caption);
  EXPECT_TRUE(shown);
}

// Keys typed into dB/div at normal speed: each one redraws, and the next still lands in the
// field (the redraw used to move the focus to "Sweep" and lose it).
TEST_F(FreqViewTest, TypingIntoDbPerDivisionKeepsTheFocusAndThePlotFollows) {
  FreqView& view = ShowFrequency("rc_lowpass.ckt");
  view.activateWindow();
  QLineEdit* field = view.Text1(6);
  field->setFocus();
  field->selectAll();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), field);
  const int before = view.Core().SweepsStarted();
  for (const char* key : {"5", "0"}) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    const int code = Qt::Key_0 + (key[0] - '0');
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, key);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, key);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
  }
  EXPECT_EQ(field->text(), "50");
  EXPECT_EQ(QApplication::focusWidget(), field);
  EXPECT_EQ(m_->SweepSettings[16], "50");
  EXPECT_EQ(view.Core().SweepsStarted(), before + 2);  // the plot followed each key
  // A click on "Sweep" still gives the focus back to it.
  view.CmdSweep()->setFocus();
  view.CmdSweep()->click();
  EXPECT_EQ(QApplication::focusWidget(), view.CmdSweep());
}

// Changes that arrive while a sweep serves the window's events wait for it: no second sweep
// runs inside the first, and the picture at the end is that of one clean sweep.
TEST_F(FreqViewTest, AChangeDuringASweepWaitsAndRestartsItCleanly) {
  FreqView& view = ShowFrequency("rc_lowpass.ckt");
  FrmFreq& core = view.Core();
  int startedInside = -1, startedAfterChanges = -1;
  bool sweepingInside = false;
  QTimer::singleShot(0, &view, [&] {
    QTimer::singleShot(0, &view, [&] {
      sweepingInside = core.Sweeping();
      startedInside = core.SweepsStarted();
      view.OptYscale(1)->click();  // lin
      view.OptYscale(0)->click();  // and back to dB
      view.Text1(6)->setText("20");
      emit view.Text1(6)->textEdited("20");
      view.ChkAdd()->click();
      startedAfterChanges = core.SweepsStarted();
    });
  });
  const int before = core.SweepsStarted();
  view.CmdSweep()->click();
  EXPECT_TRUE(sweepingInside);
  EXPECT_EQ(startedInside, before + 1);
  EXPECT_EQ(startedAfterChanges, startedInside);  // nothing nested
  EXPECT_FALSE(core.Sweeping());
  // Each change ran afterwards, in order: two Y scale redraws and the dB/div one.
  EXPECT_EQ(core.SweepsStarted(), before + 4);
  EXPECT_EQ(core.YScale, 0);
  EXPECT_TRUE(core.ChkAdd.Value);
  EXPECT_EQ(m_->SweepSettings[16], "20");
  EXPECT_EQ(core.SweptPoints.size(), 221u);
  const QImage after = view.PlotArea()->Surface().Image();
  core.Text1Change(6);  // one more clean sweep with the same settings
  EXPECT_EQ(view.PlotArea()->Surface().Image(), after);
}

// A circuit the coefficients cannot describe is drawn, and the window's status line says so.
TEST_F(FreqViewTest, TooWideATimeConstantRangeIsDrawnDirectlyWithANote) {
  FreqView& view = ShowFrequency("rc_lowpass.ckt");
  EXPECT_EQ(view.Notice(), "");
  const QSize plain = view.size();
  // A ladder of 23 equal RC sections, drawn and saved as a user would.
  const std::string folder = std::string(CIRVO_BINARY_DIR) + "/wide_circuits_view";
  QDir().mkpath(QString::fromStdString(folder));
  const std::string path =
      test::SaveWideCircuit(CIRVO_SOURCE_DIR "/data", folder, "rc_ladder_23.ckt");
  ASSERT_FALSE(path.empty());
  m_->CircuitPath = path;
  LoadCircuit(*m_);
  ASSERT_EQ(m_->StatusCode, 0);
  ChooseSweep(2);
  ASSERT_TRUE(Windows().ShowFrequency());
  EXPECT_TRUE(view.isVisible());
  EXPECT_EQ(view.Notice(), kCoefficientsInaccurate);
  // The window keeps the fields it was loaded with: 220 intervals.
  ASSERT_EQ(view.Core().SweptPoints.size(), 221u);
  EXPECT_GT(view.Core().SweptPoints.front().Gain[1], 0.99);
  EXPECT_LT(view.Core().SweptPoints.back().Gain[1], 0.5);
  EXPECT_GT(view.size().height(), plain.height());  // the status line below the window
  EXPECT_EQ(view.size().width(), plain.width());
  view.MnuCoefficients()->trigger();
  EXPECT_TRUE(view.TsFrame()->isVisible());
  EXPECT_EQ(CoefficientTableLines(*m_, view.Core()),
            std::vector<std::string>{kCoefficientsInaccurate});
  // Back on a circuit the coefficients describe, the note goes and the window is as before.
  Open("rc_lowpass.ckt");
  ChooseSweep(2);
  ASSERT_TRUE(Windows().ShowFrequency());
  EXPECT_EQ(view.Notice(), "");
  EXPECT_EQ(view.size(), plain);
}

// The circuit window's Sweep menu runs the analysis and shows the window.
TEST(FreqViewMenuTest, SweepMenuFrequencyShowsThePlot) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("config"));
  const QByteArray savedData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
  {
    auto m = std::make_unique<Model>();
    testing::QuietHost host;
    MainWindowView window(*m, host);
    window.Start();
    m->CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/data/examples/rc_lowpass.ckt";
    LoadCircuit(*m);
    ASSERT_EQ(m->StatusCode, 0);
    QStringList captions;
    for (QAction* a : window.MnuSweep()->actions()) captions << a->text();
    EXPECT_EQ(captions,
              QStringList({"Frequency", "Time", "Resume Analysis", "", "Sweep Values..."}));
    window.MnuSweep()->actions()[0]->trigger();
    EXPECT_EQ(m->AnalysisMode, 2);
    FreqView& view = window.Sweeps().Freq();
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(view.Core().SweptPoints.size(), 221u);  // 220 intervals
    window.CloseSweepWindows();
    EXPECT_FALSE(view.isVisible());
  }
  if (savedData.isEmpty())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", savedData);
}

// "To" = 100k on the RC low-pass: the gain falls below the gain box (-60 dB at 6 dB/div) near
// 15.9 kHz. Drawn in a colour of its own, the curve leaves no pixel between the gain box and
// the phase box (where the frequency labels are) and reaches the box's bottom edge.
TEST_F(FreqViewTest, GainCurvePixelsStayInsideTheGainBox) {
  FreqView& view = ShowFrequency("rc_lowpass.ckt");
  constexpr uint32_t kCurve = 0x0000FF;  // red (BGR), used by nothing else on the plot
  m_->TraceColour[1] = kCurve;
  QTest::mouseDClick(view.Text1(1), Qt::LeftButton);
  view.Text1(1)->selectAll();
  QTest::keyClicks(view.Text1(1), "100k");
  view.CmdSweep()->click();
  ASSERT_EQ(m_->StatusCode, 0) << StatusLine(*m_);
  const QImage plot = view.PlotArea()->Surface().Image().convertToFormat(QImage::Format_RGB32);
  int inGap = 0, onBottom = 0;
  for (int px = 0; px < plot.width(); ++px) {
    inGap += int(RowsOfColour(plot, px, kCurve, 3200 / 15 + 1, 3500 / 15 - 1).size());
    onBottom += int(!RowsOfColour(plot, px, kCurve, 3200 / 15 - 1, 3200 / 15).empty());
  }
  EXPECT_EQ(inGap, 0) << "the gain curve runs between the boxes";
  EXPECT_GT(onBottom, 0) << "the curve should reach the gain box's bottom";
}

// Ctrl + left and Ctrl + right click place the two cursors on the Bode plot: the readout gives
// each cursor's frequency and the probe's gain and phase there, and the differences; the
// numbers are the RC low-pass's closed form at the frequencies read.
TEST_F(FreqViewTest, CtrlClicksPlaceCursorsThatReadGainAndPhase) {
  FreqView& view = ShowFrequency("rc_lowpass.ckt");
  view.CmdSweep()->click();
  ASSERT_EQ(m_->StatusCode, 0) << StatusLine(*m_);
  const FrmFreq& f = view.Core();
  EXPECT_FALSE(view.LblCursors()->isVisible());
  const double fc = 1 / (2 * kPi * 1e3 * 10e-6);  // 15.92 Hz
  const int x1 = ColumnOf(f, fc), x2 = ColumnOf(f, 10 * fc);
  QTest::mouseClick(view.PlotArea(), Qt::LeftButton, Qt::ControlModifier, QPoint(x1, 100));
  QTest::mouseClick(view.PlotArea(), Qt::RightButton, Qt::ControlModifier, QPoint(x2, 100));
  ASSERT_TRUE(view.LblCursors()->isVisible());
  EXPECT_TRUE(view.CursorLine(1)->isVisible());
  EXPECT_TRUE(view.CursorLine(2)->isVisible());
  EXPECT_NEAR(view.CursorLine(1)->geometry().left(), x1, 1);
  EXPECT_NEAR(view.CursorLine(2)->geometry().left(), x2, 1);
  const std::string readout = ToStdString(view.LblCursors()->text());
  EXPECT_EQ(readout, f.LblCursors.Caption);

  // "f1=15.87 Hz   f2=158.7 Hz", then "Δf=..   f2/f1=..", then "V1  g1 dB p1°  g2 dB p2°  Δ .."
  double f1 = 0, f2 = 0, g1 = 0, p1 = 0, g2 = 0, p2 = 0, dg = 0, dp = 0;
  const size_t at1 = readout.find("f1="), at2 = readout.find("f2=");
  ASSERT_NE(at1, std::string::npos) << readout;
  ASSERT_NE(at2, std::string::npos) << readout;
  f1 = ParseValue(readout.substr(at1 + 3));
  f2 = ParseValue(readout.substr(at2 + 3));
  EXPECT_NEAR(f1, fc, 0.05 * fc);
  EXPECT_NEAR(f2, 10 * fc, 0.5 * fc);
  EXPECT_NE(readout.find("\xCE\x94"
                         "f="),
            std::string::npos)
      << readout;
  const size_t row = readout.find("\nV1  ");
  ASSERT_NE(row, std::string::npos) << readout;
  // The row's numbers, with the degree and delta signs and the units as blanks.
  std::string numbers = readout.substr(row + 5, readout.find('\n', row + 1) - row - 5);
  for (const char* mark : {"\xC2\xB0", "\xCE\x94", "dB"})
    for (size_t at = numbers.find(mark); at != std::string::npos; at = numbers.find(mark))
      numbers.replace(at, std::string(mark).size(), " ");
  std::istringstream in(numbers);
  ASSERT_TRUE(in >> g1 >> p1 >> g2 >> p2 >> dg >> dp) << readout;
  const auto db = [&](double hz) { return -10 * std::log10(1 + (hz / fc) * (hz / fc)); };
  const auto deg = [&](double hz) { return -std::atan(hz / fc) * 180 / kPi; };
  EXPECT_NEAR(g1, db(f1), 0.01);
  EXPECT_NEAR(p1, deg(f1), 0.1);
  EXPECT_NEAR(g2, db(f2), 0.01);
  EXPECT_NEAR(p2, deg(f2), 0.1);
  EXPECT_NEAR(dg, g2 - g1, 0.011);
  EXPECT_NEAR(dp, p2 - p1, 0.11);

  // A plain click still does what it did; a new sweep keeps the cursors, reading anew.
  QTest::mouseClick(view.PlotArea(), Qt::LeftButton, Qt::NoModifier, QPoint(x1, 100));
  EXPECT_TRUE(view.LblCursors()->isVisible());
  if (const char* shot = std::getenv("CIRVO_FREQ_CURSOR_SCREENSHOT")) {
    EXPECT_TRUE(view.grab().save(shot));
  }
}

// File, "Save Labelled Picture...": the plot with the sweep's scales and a line per probe under
// it, saved as PNG with the plot itself unchanged at its top.
TEST_F(FreqViewTest, TheLabelledPictureNamesTheScalesAndTheProbes) {
  FreqView& view = ShowFrequency("rc_lowpass.ckt");
  view.CmdSweep()->click();
  ASSERT_EQ(m_->StatusCode, 0) << StatusLine(*m_);
  const FreqLabels labels = FreqLabelsOf(*m_, view.Core());
  ASSERT_EQ(labels.Lines.size(), 3u);
  EXPECT_EQ(labels.Lines[0].Text,
            "Gain: top line 0 dB, 6 dB/div   Phase: -90 deg in the middle, 90 deg/div");
  EXPECT_EQ(labels.Lines[1].Text, "Sweep 1 Hz .. 1 kHz, logarithmic");
  // 1 kHz against the 15.9 Hz corner: -35.96 dB and -89.1 deg.
  EXPECT_EQ(labels.Lines[2].Text, "V1: probe 1, at 1 kHz -35.96 dB -89.1 deg");
  EXPECT_EQ(labels.Lines[2].Colour, m_->TraceColour[1]);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("bode.png");
  host_.FileAnswer = ToStdString(path);
  view.MnuSaveLabelled()->trigger();
  EXPECT_EQ(host_.MessageBoxes, 0) << host_.LastMessage;
  const QImage picture(path);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.width(), int(LabelledFreqWidth() / 15));
  EXPECT_EQ(picture.height(), int(LabelledFreqHeight(labels) / 15));
  const QImage plot = view.PlotArea()->Surface().Image().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32).copy(0, 0, plot.width(), plot.height()),
            plot);
  if (const char* shot = std::getenv("CIRVO_FREQ_LABELLED_SCREENSHOT")) picture.save(shot);
}

}  // namespace
}  // namespace cirvo
