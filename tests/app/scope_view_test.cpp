// The oscilloscope window on the screen: Sweep "Time" shows it with its channel rows, "New
// Sweep" draws probe 1 where the closed form puts it, "Repeat" runs pass after pass while the
// window stays live, and "Back to Circuit" stops it with "Sweep stopped".
#include "scope_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "main_window_view.h"
#include "model/status.h"
#include "scope/labelled_picture.h"
#include "sweep_view_fixture.h"
#include "sweep_windows.h"
#include "timesim/trace_record.h"

namespace cirvo {
namespace {

using testing::Nearest;
using testing::RowsOfColour;
using testing::SendMouse;

constexpr double kPi = 3.14159265358979323846;

// Counts the passes that start (the beam at the left edge before its first step).
// Counts the passes the sweep begins.
struct PassCounter : TraceSink {
  int Passes = 0;
  void PassStart(const Model&, const ScopeEngine&) override { ++Passes; }
};

class ScopeViewTest : public testing::SweepViewTest {
 protected:
  void SetUp() override {
    SweepViewTest::SetUp();
    windows_ = std::make_unique<SweepWindows>(*m_, host_, &owner_);
  }
  void TearDown() override { windows_.reset(); }

  ScopeView& ShowTime(const std::string& example) {
    Open(example);
    ChooseSweep(1);
    EXPECT_TRUE(windows_->ShowTime());
    return windows_->Scope();
  }

  std::unique_ptr<SweepWindows> windows_;
};

TEST_F(ScopeViewTest, LoadCreatesTheChannelRowsFromTheSettings) {
  Open("rc_lowpass.ckt");
  m_->SweepSettings[3] = "2V,1@";
  m_->SweepSettings[9] = "3";
  ChooseSweep(1);
  ASSERT_TRUE(windows_->ShowTime());
  ScopeView& view = windows_->Scope();
  EXPECT_EQ(view.windowTitle(), "Osciloscope");
  EXPECT_EQ(view.centralWidget()->size(), QSize(623, 389));
  for (int k = 1; k <= 6; ++k) {
    EXPECT_TRUE(view.Text1(k)->isVisible()) << k;
    EXPECT_EQ(view.Text1(k)->geometry(), QRect(528, 40 + 48 * (k - 1), 89, 22)) << k;
    EXPECT_EQ(view.LblNumber(k)->text(), QString::number(k));
    EXPECT_EQ(view.LblAC(k)->isVisible(), k == 3) << k;
  }
  EXPECT_EQ(view.Text1(3)->text(), "2V,1");
  EXPECT_EQ(view.Text1(7)->text(), "10m");
  EXPECT_EQ(view.DM()->count(), 6);
  EXPECT_EQ(view.DM()->currentText(), "MAX");
  // No variable element or source: the Var label and scroll bar stay hidden.
  EXPECT_FALSE(view.LblVar()->isVisible());
  EXPECT_FALSE(view.ScrVar()->isVisible());
  // A click on the channel number switches AC coupling.
  SendMouse(view.LblNumber(3), QEvent::MouseButtonPress, 3, 3);
  SendMouse(view.LblNumber(3), QEvent::MouseButtonRelease, 3, 3);
  EXPECT_FALSE(view.LblAC(3)->isVisible());
}

// The RC low-pass of the examples: a 50 Hz sine of 1 V through 1 k into 10 uF, starting from
// rest; 1 V per division with the zero line three divisions below the middle, 10 ms/div.
TEST_F(ScopeViewTest, NewSweepDrawsProbeOneAlongTheClosedForm) {
  ScopeView& view = ShowTime("rc_lowpass.ckt");
  view.Trig()->click();
  ASSERT_EQ(m_->StatusCode, 0) << StatusLine(*m_);
  EXPECT_EQ(view.Core().S.SweepPhase, kSweepStopped);
  EXPECT_TRUE(view.CalcTime()->text().endsWith("ms"));
  const QImage image = view.PlotArea()->Surface().Image();
  ASSERT_EQ(image.size(), QSize(493, 337));
  const double tau = 1e3 * 10e-6, w = 2 * kPi * 50, a = w * tau;
  const uint32_t colour = m_->TraceColour[1];
  for (double ms : {4.0, 11.0, 26.0, 47.0, 63.0, 88.0}) {
    const double t = ms / 1000;
    const double v = (std::sin(w * t) - a * std::cos(w * t) + a * std::exp(-t / tau)) / (1 + a * a);
    const int px = int(std::lround((60 + t / 0.1 * 7200) / 15));
    const double row = (2475 + 3 * 600 - 600 * v) / 15;
    EXPECT_LE(Nearest(RowsOfColour(image, px, colour, 7, 325), row), 1)
        << ms << " ms: v = " << v << ", row " << row;
  }
}

TEST_F(ScopeViewTest, RepeatRunsPassesUntilBackToCircuitStopsIt) {
  ScopeView& view = ShowTime("rc_lowpass.ckt");
  PassCounter counter;
  const int& passes = counter.Passes;
  view.Core().Listeners.Add(&counter);
  bool resumeIgnored = false;
  // Handlers run while the passes go on: "Resume" is ignored, "Back to Circuit" stops them.
  QTimer::singleShot(150, &view, [&] {
    const int before = passes;
    SendMouse(view.CmdResume(), QEvent::MouseButtonPress, 5, 5);
    SendMouse(view.CmdResume(), QEvent::MouseButtonRelease, 5, 5);
    QTimer::singleShot(50, &view, [&, before] {
      resumeIgnored = view.Core().S.SweepPhase == kSweepRunning && passes >= before;
      view.CmdClose()->click();
    });
  });
  view.AutoRetrace()->click();
  EXPECT_GE(passes, 2);
  EXPECT_TRUE(resumeIgnored);
  EXPECT_EQ(m_->StatusCode, kStatusSweepStopped);
  EXPECT_EQ(StatusLine(*m_).rfind("Sweep stopped", 0), 0u) << StatusLine(*m_);
  EXPECT_EQ(view.Core().S.SweepPhase, kSweepStopped);
  EXPECT_FALSE(view.isVisible());
  EXPECT_TRUE(view.AutoRetrace()->isChecked());  // "Repeat" stays as the user left it
}

TEST_F(ScopeViewTest, ThePassPausesAtTheMarkerAndTheProgressLineMoves) {
  ScopeView& view = ShowTime("rc_lowpass.ckt");
  EXPECT_FALSE(view.Marker()->isVisible());
  EXPECT_EQ(view.Lijn()->geometry(), QRect(512, 335, 101, 2));     // 7680..9180 at y 5040
  SendMouse(view.PlotArea(), QEvent::MouseButtonPress, 240, 330);  // x 3600, below the screen
  EXPECT_TRUE(view.Marker()->isVisible());
  EXPECT_EQ(view.Marker()->geometry().left(), 239);
  // With the erasing "Repeat" the progress line is a short dash that runs along under the
  // channels while the beam crosses the divisions.
  view.ChkErase()->click();
  // The line is watched at every event service of the pass: each request of the sweep is
  // served here, however fast the pass runs to the marker.
  view.Pacer().SetInterval(EventPacer::Clock::duration::zero());
  QRect lijnDuringPass;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (view.Lijn()->width() != 101) lijnDuringPass = view.Lijn()->geometry();
  });
  watch.start(0);
  view.Trig()->click();
  watch.stop();
  EXPECT_EQ(view.Core().S.SweepPhase, kSweepStopped);
  EXPECT_NEAR(view.Core().S.BeamX, 3600, 31);
  EXPECT_FALSE(view.Marker()->isVisible());
  EXPECT_EQ(lijnDuringPass.width(), 11);
  EXPECT_GT(lijnDuringPass.left(), 512);
  // "Resume" with the left button continues from the pause to the right edge.
  SendMouse(view.CmdResume(), QEvent::MouseButtonPress, 5, 5);
  SendMouse(view.CmdResume(), QEvent::MouseButtonRelease, 5, 5);
  QApplication::processEvents();
  EXPECT_EQ(view.Core().S.SweepPhase, kSweepStopped);
  EXPECT_EQ(view.Lijn()->geometry(), QRect(512, 335, 101, 2));
  EXPECT_TRUE(view.CalcTime()->text().endsWith("ms"));
}

TEST_F(ScopeViewTest, ChannelTotalsAndThePlotGoToTheClipboard) {
  ScopeView& view = ShowTime("rc_lowpass.ckt");
  view.DM()->setCurrentIndex(1);
  emit view.DM()->activated(1);  // RMS
  view.Trig()->click();
  EXPECT_FALSE(view.LblDMM(1)->text().isEmpty());
  SendMouse(view.LblTraceKop(), QEvent::MouseButtonPress, 3, 3);
  SendMouse(view.LblTraceKop(), QEvent::MouseButtonRelease, 3, 3);
  const QString totals = QApplication::clipboard()->text();
  EXPECT_TRUE(totals.endsWith("\r\n"));
  EXPECT_EQ(totals.count('\t'), 6) << ToStdString(totals);
  EXPECT_TRUE(totals.contains(view.LblDMM(1)->text())) << ToStdString(totals);

  view.MnuCopyPlot()->trigger();
  EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
            view.PlotArea()->Surface().Image().convertToFormat(QImage::Format_RGB32));
}

TEST_F(ScopeViewTest, TracesAreCopiedAsCsvNextToTheOtherCopyCommands) {
  ScopeView& view = ShowTime("rc_lowpass.ckt");
  QStringList captions;
  auto* file = qobject_cast<QMenu*>(view.MnuCopyPlot()->parent());
  ASSERT_NE(file, nullptr);
  for (QAction* a : file->actions()) captions << a->text();
  EXPECT_EQ(captions,
            (QStringList{"Copy plot (to clipboard)", "Copy channel totals", "Copy traces as CSV",
                         "Export Traces...", "Save Labelled Picture...", "Print", "Back to Circuit",
                         "Dump ABCD matrix"}));
  view.MnuCopyTraces()->trigger();  // nothing swept: a message
  EXPECT_EQ(host_.MessageBoxes, 1);
  view.Trig()->click();
  view.MnuCopyTraces()->trigger();
  const std::string csv = ToStdString(QApplication::clipboard()->text());
  EXPECT_EQ(csv, TraceCsv(view.Core().Listeners.Record.Finished()));
  EXPECT_EQ(csv.rfind("t,V1\n0,0\n", 0), 0u) << csv.substr(0, 40);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 241);
}

// Ctrl + left and Ctrl + right click place the cursors over the screen and show the readout;
// a plain click still places the pause marker. With CIRVO_SCOPE_SCREENSHOT set, the window is
// saved there as a picture (the one under docs/ was taken so).
TEST_F(ScopeViewTest, CtrlClicksPlaceTheMeasuringCursors) {
  ScopeView& view = ShowTime("half_wave_rectifier.ckt");
  view.Trig()->click();
  ASSERT_EQ(m_->StatusCode, 0) << StatusLine(*m_);
  EXPECT_FALSE(view.Cursor(1)->isVisible());
  EXPECT_FALSE(view.LblCursors()->isVisible());
  // Two crests of the 50 Hz source at 10 ms/div, one period (1440 twips, 96 pixels) apart.
  SendMouse(view.PlotArea(), QEvent::MouseButtonPress, 28, 150, Qt::LeftButton,
            Qt::ControlModifier);
  SendMouse(view.PlotArea(), QEvent::MouseButtonRelease, 28, 150, Qt::LeftButton,
            Qt::ControlModifier);
  SendMouse(view.PlotArea(), QEvent::MouseButtonPress, 124, 150, Qt::RightButton,
            Qt::ControlModifier);
  SendMouse(view.PlotArea(), QEvent::MouseButtonRelease, 124, 150, Qt::RightButton,
            Qt::ControlModifier);
  EXPECT_TRUE(view.Cursor(1)->isVisible());
  EXPECT_TRUE(view.Cursor(2)->isVisible());
  EXPECT_EQ(view.Cursor(1)->geometry().left(), 28);
  EXPECT_EQ(view.Cursor(2)->geometry().left(), 124);
  EXPECT_EQ(view.Cursor(1)->geometry().height(), 321);  // y 90..4890
  ASSERT_TRUE(view.LblCursors()->isVisible());
  const QString readout = view.LblCursors()->text();
  EXPECT_EQ(ToStdString(readout), view.Core().LblCursors.Caption);
  EXPECT_TRUE(readout.contains(QString::fromUtf8("1/\u0394t=50 Hz"))) << ToStdString(readout);
  EXPECT_TRUE(readout.contains("\nV1  ")) << ToStdString(readout);
  EXPECT_TRUE(readout.contains("\nV2  ")) << ToStdString(readout);
  EXPECT_FALSE(view.Marker()->isVisible());

  SendMouse(view.PlotArea(), QEvent::MouseButtonPress, 240, 330);  // below the screen
  EXPECT_TRUE(view.Marker()->isVisible());
  EXPECT_EQ(view.Cursor(2)->geometry().left(), 124);

  if (const char* shot = std::getenv("CIRVO_SCOPE_SCREENSHOT")) {
    view.Marker()->hide();
    EXPECT_TRUE(view.grab().save(shot));
  }
  view.CmdClear()->click();
  EXPECT_FALSE(view.Cursor(1)->isVisible());
  EXPECT_FALSE(view.LblCursors()->isVisible());
}

TEST_F(ScopeViewTest, AnAnalysisErrorHidesTheWindowAndCloseAllUnloads) {
  Open("rc_lowpass.ckt");
  ChooseSweep(1);
  SetStatus(*m_, kStatusDcFloating);
  EXPECT_FALSE(windows_->ShowTime());
  EXPECT_FALSE(windows_->Scope().isVisible());

  ClearStatus(*m_);
  ASSERT_TRUE(windows_->ShowTime());
  windows_->Scope().Trig()->click();
  EXPECT_NE(windows_->Scope().Core().S.BeamX, 0);
  windows_->CloseAll();
  EXPECT_FALSE(windows_->Scope().isVisible());
  EXPECT_FALSE(windows_->Scope().Core().Loaded);
  EXPECT_EQ(windows_->Scope().Core().S.BeamX, 0);  // a fresh window at the next showing
}

// Coming back from the circuit window runs the activation again (it clears the pass time); a
// window that was never left does not.
TEST_F(ScopeViewTest, ReturningFromTheCircuitWindowRunsTheActivation) {
  QMainWindow circuit;
  circuit.show();
  ScopeView& view = ShowTime("rc_lowpass.ckt");
  view.Trig()->click();
  ASSERT_FALSE(view.CalcTime()->text().isEmpty());
  auto settle = [] {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  };
  view.activateWindow();
  settle();
  EXPECT_FALSE(view.CalcTime()->text().isEmpty());
  circuit.activateWindow();
  settle();
  ASSERT_EQ(QApplication::activeWindow(), &circuit);
  view.activateWindow();
  settle();
  ASSERT_EQ(QApplication::activeWindow(), &view);
  EXPECT_TRUE(view.CalcTime()->text().isEmpty());
}

TEST_F(ScopeViewTest, DumpMenuFollowsTheDebugPreference) {
  m_->Prefs[6] = 1;
  ScopeView& view = ShowTime("rc_lowpass.ckt");
  EXPECT_TRUE(view.MnuDump()->isVisible());
  int printed = 0;
  windows_->PrintHook = [&] { ++printed; };
  view.MnuPrint()->trigger();
  EXPECT_EQ(printed, 1);
}

// The Options menu's check item follows the option, and the option outlives the window in the
// preferences.
TEST_F(ScopeViewTest, ExactSwitchingIsACheckItemOfTheOptionsMenu) {
  ScopeView& view = ShowTime("bridge_rectifier.ckt");
  QAction* item = view.MnuExactSwitching();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text().toStdString(), "Exact switching");
  EXPECT_TRUE(item->isCheckable());
  EXPECT_FALSE(item->isChecked());
  EXPECT_FALSE(view.Core().S.Exact.Enabled);
  item->trigger();
  EXPECT_TRUE(item->isChecked());
  EXPECT_TRUE(view.Core().S.Exact.Enabled);
  EXPECT_EQ(host_.GetSetting(kSettingsApp, kSettingsSection, kExactSwitchingKey, ""), "1");
  item->trigger();
  EXPECT_FALSE(item->isChecked());
  EXPECT_FALSE(view.Core().S.Exact.Enabled);
}

// "Steady State" is an item of the Options menu with the key F9; it sweeps the periodic pass
// and the status line says how the search went.
TEST_F(ScopeViewTest, SteadyStateIsAnItemOfTheOptionsMenuWithF9) {
  ScopeView& view = ShowTime("half_wave_rectifier.ckt");  // 5 mains periods per pass
  QAction* item = view.MnuSteadyState();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text().toStdString(), "Steady State");
  EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F9));
  item->trigger();
  EXPECT_EQ(m_->StatusCode, 0);
  EXPECT_EQ(view.Core().Listeners.Record.Finished().Number, 1);
  EXPECT_TRUE(view.statusBar()->currentMessage().startsWith("Steady State: "))
      << view.statusBar()->currentMessage().toStdString();
  // A refused setting's reason comes first; "New Sweep" clears the note.
  view.Core().TrigClick();
  EXPECT_TRUE(view.Core().SteadyStateNote.empty());
}

// F9 pressed on the scope screen itself reaches the menu item, not the typing on the screen.
TEST_F(ScopeViewTest, F9OnTheScreenRunsSteadyState) {
  ScopeView& view = ShowTime("half_wave_rectifier.ckt");
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  view.PlotArea()->setFocus();
  QTest::keyClick(view.PlotArea(), Qt::Key_F9);
  QApplication::processEvents();
  EXPECT_EQ(view.Core().Listeners.Record.Finished().Number, 1);
  EXPECT_EQ(view.Core().SteadyStateNote.find("Steady State: "), 0u) << view.Core().SteadyStateNote;
}

// Through the circuit window's Sweep menu: "Time", "New Sweep", "Repeat", "Back to Circuit";
// the circuit window's status line then says why the sweep ended.
TEST(ScopeViewMenuTest, BackToCircuitDuringRepeatShowsSweepStopped) {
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
    m->CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/data/examples/rlc_bandpass.ckt";
    LoadCircuit(*m);
    ASSERT_EQ(m->StatusCode, 0);
    window.MnuSweep()->actions()[1]->trigger();
    EXPECT_EQ(m->AnalysisMode, 1);
    ScopeView& view = window.Sweeps().Scope();
    ASSERT_TRUE(view.isVisible());
    view.Trig()->click();
    EXPECT_EQ(m->StatusCode, 0);
    QTimer::singleShot(100, &view, [&] { view.MnuBack()->trigger(); });
    view.AutoRetrace()->click();
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(m->StatusCode, kStatusSweepStopped);
    EXPECT_TRUE(window.Label1()->text().startsWith("Sweep stopped"))
        << ToStdString(window.Label1()->text());
    // "Resume Analysis" shows the window again and continues the pass to the right edge.
    view.AutoRetrace()->click();
    ASSERT_FALSE(view.AutoRetrace()->isChecked());
    const int stoppedAt = view.Core().S.BeamX;
    EXPECT_LT(stoppedAt, 7260);
    window.MnuSweep()->actions()[2]->trigger();
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(m->StatusCode, 0);
    EXPECT_EQ(view.Core().S.SweepPhase, kSweepStopped);
    // The activation cleared the pass time; the resumed pass has set it again at its end.
    EXPECT_TRUE(view.CalcTime()->text().endsWith("ms")) << ToStdString(view.CalcTime()->text());
  }
  if (savedData.isEmpty())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", savedData);
}

// Typing a timebase and a resolution with real key events: each box's tooltip says how the sweep
// reads it ("abc" reads as 1 s/div, which the sweep then takes).
TEST_F(ScopeViewTest, TheTimebaseBoxTellsWhatATypedValueReadsAs) {
  ScopeView& view = ShowTime("rc_lowpass.ckt");
  QLineEdit* timebase = view.Text1(7);
  timebase->setFocus();
  timebase->selectAll();
  QTest::keyClicks(timebase, "abc");
  EXPECT_EQ(timebase->text(), "abc");
  EXPECT_EQ(ToStdString(timebase->toolTip()), "Reads as 1 s/div (no time above 0 was found)");
  timebase->selectAll();
  QTest::keyClicks(timebase, "20m");
  EXPECT_EQ(ToStdString(timebase->toolTip()), "Reads as 20 ms/div");
  QLineEdit* resolution = view.Text1(8);
  resolution->selectAll();
  QTest::keyClicks(resolution, "500");
  EXPECT_EQ(ToStdString(resolution->toolTip()), "Reads as 199 iterations per pixel");
}

// File, "Save Labelled Picture...": the screen with the time of its divisions and a line per
// channel (name, V/div and offset, readings) below it, saved as PNG; the texts are those of the
// sweep, and the file holds the same pixels cirvo-cli time --png --labels makes.
TEST_F(ScopeViewTest, TheLabelledPictureNamesTimesScalesAndReadings) {
  ScopeView& view = ShowTime("half_wave_rectifier.ckt");
  view.Trig()->click();
  ASSERT_EQ(m_->StatusCode, 0) << StatusLine(*m_);
  const ScopeLabels labels = ScopeLabelsOf(*m_, view.Core().S);
  ASSERT_EQ(labels.TimeAxis.size(), 11u);
  EXPECT_EQ(labels.TimeAxis[0].Text, "0 s");
  EXPECT_EQ(labels.TimeAxis[1].Text, "10 ms");
  EXPECT_EQ(labels.TimeAxis[10].Text, "100 ms");
  EXPECT_EQ(labels.TimeAxis[10].X, 7260);
  ASSERT_EQ(labels.Channels.size(), 2u);
  // The 10 V peak sine: rms 7.071 V; the rectified output on 5 V/div shifted down 3 divisions.
  EXPECT_EQ(labels.Channels[0].Text.rfind("V1  5 V/div, 0 div  rms 7.071 V  av ", 0), 0u)
      << labels.Channels[0].Text;
  EXPECT_EQ(labels.Channels[1].Text.rfind("V2  5 V/div, -3 div  rms ", 0), 0u)
      << labels.Channels[1].Text;
  EXPECT_EQ(labels.Channels[1].Colour, m_->TraceColour[2]);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("scope.png");
  host_.FileAnswer = ToStdString(path);
  view.MnuSaveLabelled()->trigger();
  EXPECT_EQ(host_.MessageBoxes, 0) << host_.LastMessage;
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray data = file.readAll();
  const std::string expected = LabelledScopePng(view.PlotArea()->Surface().Snapshot(), labels);
  EXPECT_EQ(std::string(data.constData(), size_t(data.size())), expected);
  const QImage picture = QImage::fromData(data, "PNG");
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.width(), int(LabelledScopeWidth() / 15));
  EXPECT_EQ(picture.height(), int(LabelledScopeHeight(labels) / 15));
  // The channel lines are written in their channels' colours below the screen.
  int inChannelColour = 0;
  for (int y = 5055 / 15; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      inChannelColour += FromQRgb(picture.pixel(x, y)) == m_->TraceColour[2];
  EXPECT_GT(inChannelColour, 50);
  if (const char* shot = std::getenv("CIRVO_LABELLED_SCREENSHOT")) picture.save(shot);
}

}  // namespace
}  // namespace cirvo
