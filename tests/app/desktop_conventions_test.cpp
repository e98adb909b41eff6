// What users of any desktop editor expect, tried with real input events on the real windows:
// the usual keys, a tooltip on each tool, the save question before any other file replaces an
// unsaved circuit, a dropped file opening, an unsaved mark in the title, windows and the scope's
// readout back where they were, and the first click after a boxed message doing its work.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/canvas_zoom.h"
#include "files/circuit_file.h"
#include "files/file_menu.h"
#include "files/window_places.h"
#include "freq_view.h"
#include "main_window_view.h"
#include "model/model.h"
#include "model/status.h"
#include "private_user_folders.h"
#include "qt_host.h"
#include "scope_view.h"
#include "sweep_windows.h"

namespace cirvo {
namespace {

constexpr int kTpp = 15;

// Answers message boxes and file dialogs from a script and keeps what was asked.
class ScriptedHost : public QtHost {
 public:
  std::deque<MsgResult> Answers;
  std::vector<std::string> Asked;
  std::deque<std::optional<std::string>> Files;
  std::vector<FileDialogRequest> Dialogs;
  MsgResult MessageBox(const std::string& text, const std::string&, MsgButtons, MsgIcon) override {
    Asked.push_back(text);
    if (Answers.empty()) return MsgResult::Ok;
    const MsgResult a = Answers.front();
    Answers.pop_front();
    return a;
  }
  std::optional<std::string> FileDialog(const FileDialogRequest& request) override {
    Dialogs.push_back(request);
    if (Files.empty()) return std::nullopt;
    auto f = Files.front();
    Files.pop_front();
    return f;
  }
  int SaveQuestions() const {
    int n = 0;
    for (const std::string& t : Asked) n += t == kSaveQuestion;
    return n;
  }
};

QPoint CellMiddle(int loc) {
  const int a = loc < 0 ? -loc : loc, col = a % 16, row = a / 16;
  const int h = loc < 1 ? 300 : 0;
  return QPoint((600 * col + h) / kTpp, (600 * row + h) / kTpp);
}

class DesktopConventions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    example_ = dir_.filePath("rc_lowpass.ckt");
    ASSERT_TRUE(QFile::copy(QString(CIRVO_SOURCE_DIR) + "/data/examples/rc_lowpass.ckt", example_));
    Open();
  }
  void TearDown() override { Close(); }
  void Open() {
    m_ = std::make_unique<Model>();
    window_ = std::make_unique<MainWindowView>(*m_, host_);
    window_->Start();
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  void Close() {
    if (!window_) return;
    m_->Unsaved = false;
    window_->close();
    window_.reset();
  }
  void Load(const QString& path) {
    m_->CircuitPath = path.toStdString();
    window_->Core().MnuFileClick(kFileLoad);
    window_->Mirror();
    ASSERT_EQ(m_->StatusCode, 0) << m_->StatusMessage;
  }
  // An edit: a wire laid at locator 40 with the wire tool.
  void Edit() {
    QTest::mouseClick(window_->Toolbar(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 24 + 12));
    QTest::mouseClick(window_->Circuit(), Qt::LeftButton, Qt::NoModifier, CellMiddle(40));
    ASSERT_TRUE(m_->Unsaved);
    ASSERT_GT(window_->Core().What(40), 0);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window_->Circuit(), Qt::Key(key), modifiers);
  }
  void Drop(const QString& path, bool expectAccepted = true) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at(200, 100);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &enter);
    EXPECT_EQ(enter.isAccepted(), expectAccepted) << path.toStdString();
    if (!enter.isAccepted()) return;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &drop);
    QTest::qWait(20);  // the open follows the drop
  }

  QTemporaryDir dir_;
  testing::PrivateUserFolders folders_{dir_};
  QString example_;
  std::unique_ptr<Model> m_;
  ScriptedHost host_;
  std::unique_ptr<MainWindowView> window_;
};

TEST_F(DesktopConventions, TheUsualKeysReachTheirItems) {
  Load(example_);
  // Ctrl+N over an unsaved circuit: the question; Cancel keeps it.
  Edit();
  host_.Answers = {MsgResult::Cancel};
  Key(Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(host_.SaveQuestions(), 1);
  EXPECT_GT(window_->Core().What(40), 0);
  m_->Unsaved = false;
  // Ctrl+O: the open dialog; Ctrl+Shift+S: the save dialog.
  Key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(host_.Dialogs.size(), 1u);
  EXPECT_FALSE(host_.Dialogs[0].Save);
  Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(host_.Dialogs.size(), 2u);
  EXPECT_TRUE(host_.Dialogs[1].Save);
  // Ctrl+N without edits: a new circuit at once.
  Key(Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(m_->PartEnd[1], 0);
  EXPECT_EQ(host_.SaveQuestions(), 1);

  Load(example_);
  Key(Qt::Key_F5, Qt::NoModifier);
  EXPECT_EQ(m_->AnalysisMode, 1);
  EXPECT_TRUE(window_->Sweeps().Scope().isVisible());
  window_->CloseSweepWindows();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  Key(Qt::Key_F6, Qt::NoModifier);
  EXPECT_EQ(m_->AnalysisMode, 2);
  EXPECT_TRUE(window_->Sweeps().Freq().isVisible());
  window_->CloseSweepWindows();
}

TEST_F(DesktopConventions, EachOfTheThirteenToolsHasItsTooltip) {
  QStringList seen;
  for (int k = 0; k < 13; ++k) {
    const QPoint at(20, 24 * k + 12);
    QHelpEvent help(QEvent::ToolTip, at, window_->Toolbar()->mapToGlobal(at));
    QApplication::sendEvent(window_->Toolbar(), &help);
    const QString tip = QToolTip::text();
    EXPECT_EQ(tip.toStdString(), FrmMain::ToolTip(k)) << "tool " << k;
    EXPECT_TRUE(tip.contains(": ")) << tip.toStdString();  // its name, then what a click does
    EXPECT_FALSE(seen.contains(tip));
    seen << tip;
  }
  static const char* const kNames[13] = {"Arrow",
                                         "Wire",
                                         "Resistor",
                                         "Capacitor",
                                         "Inductor",
                                         "Diode",
                                         "Voltage source",
                                         "Current source",
                                         "Controlled voltage source",
                                         "Controlled current source",
                                         "Ground",
                                         "Eraser",
                                         "Probe"};
  for (int k = 0; k < 13; ++k) EXPECT_TRUE(seen[k].startsWith(kNames[k])) << k;
  QToolTip::hideText();
}

TEST_F(DesktopConventions, ARecentFileAsksBeforeItReplacesAnUnsavedCircuit) {
  Load(example_);
  EXPECT_EQ(window_->windowTitle(), "CIRVO:   rc_lowpass");
  Edit();
  EXPECT_EQ(window_->windowTitle(), "CIRVO:   rc_lowpass *");
  QAction* recent = nullptr;
  for (QAction* a : window_->MnuFile()->actions())
    if (a->isVisible() && a->text().contains("rc_lowpass")) recent = a;
  ASSERT_NE(recent, nullptr);
  host_.Answers = {MsgResult::Cancel};
  recent->trigger();
  EXPECT_EQ(host_.SaveQuestions(), 1);
  EXPECT_GT(window_->Core().What(40), 0) << "Cancel keeps the edit";
  // Yes saves first (the circuit has its file), then opens.
  host_.Answers = {MsgResult::Yes};
  recent->trigger();
  EXPECT_EQ(host_.SaveQuestions(), 2);
  EXPECT_FALSE(m_->Unsaved);
  EXPECT_GT(window_->Core().What(40), 0) << "the saved wire came back with the file";
  EXPECT_EQ(window_->windowTitle(), "CIRVO:   rc_lowpass");
}

TEST_F(DesktopConventions, FileOpenAndAnExampleAskBeforeAnUnsavedCircuitGoes) {
  Load(example_);
  Edit();
  host_.Answers = {MsgResult::Cancel, MsgResult::Cancel};
  window_->MnuFile()->actions()[1]->trigger();  // "&Open"
  window_->OpenExampleItem()->trigger();
  EXPECT_EQ(host_.SaveQuestions(), 2);
  EXPECT_TRUE(host_.Dialogs.empty());
  EXPECT_GT(window_->Core().What(40), 0);
}

TEST_F(DesktopConventions, ADroppedCircuitFileOpensAfterTheSaveQuestion) {
  // Anything but a .ckt file is refused at the door.
  const QString text = dir_.filePath("notes.txt");
  QFile notes(text);
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write("x");
  notes.close();
  Drop(text, false);
  Drop(dir_.filePath("missing.ckt"), false);

  Drop(example_);
  EXPECT_EQ(m_->CircuitPath, example_.toStdString());
  EXPECT_EQ(m_->PartEnd[1], 5);
  EXPECT_EQ(host_.SaveQuestions(), 0);

  Edit();
  const QString other = dir_.filePath("other.ckt");
  ASSERT_TRUE(QFile::copy(example_, other));
  host_.Answers = {MsgResult::Cancel};
  Drop(other);
  EXPECT_EQ(host_.SaveQuestions(), 1);
  EXPECT_EQ(m_->CircuitPath, example_.toStdString());
  EXPECT_GT(window_->Core().What(40), 0);
  host_.Answers = {MsgResult::No};
  Drop(other);
  EXPECT_EQ(host_.SaveQuestions(), 2);
  EXPECT_EQ(m_->CircuitPath, other.toStdString());
  EXPECT_EQ(window_->Core().What(40), 0);
  EXPECT_EQ(window_->windowTitle(), "CIRVO:   other");
}

TEST_F(DesktopConventions, TheFirstClickAfterABoxedMessageActsAndTheTypedValueStays) {
  Load(example_);
  const int resistor = window_->Core().What(18), capacitor = window_->Core().What(-18);
  ASSERT_GT(resistor, 0);
  ASSERT_GT(capacitor, 0);
  // A message that names the capacitor, as the analysis leaves one: shown at the next tick with
  // a box round it.
  m_->NeedsAnalysis = false;
  m_->StatusCode = kStatusReadError;
  m_->StatusMessage = "Something about this capacitor";
  m_->StatusElement = int16_t(capacitor);
  QTest::qWait(700);
  ASSERT_EQ(window_->Core().SelectState, 2);
  ASSERT_TRUE(window_->Label1()->text().startsWith("Something"));
  // The first click, on the resistor outside the box, selects the resistor.
  QTest::mouseClick(window_->Circuit(), Qt::LeftButton, Qt::NoModifier, CellMiddle(18));
  EXPECT_EQ(window_->Core().SelectState, 0);
  EXPECT_EQ(m_->SelectedRow, resistor);
  EXPECT_EQ(window_->Text2()->text().toStdString(), m_->ElementText[size_t(resistor)]);
  // The value typed now is the resistor's, and stays while the timer ticks.
  window_->Text2()->selectAll();
  QTest::keyClicks(window_->Text2(), "2k2");
  QTest::qWait(700);
  EXPECT_EQ(m_->ElementText[size_t(resistor)], "2k2");
  EXPECT_EQ(window_->Text2()->text(), "2k2");

  // Again with the box: a click inside it selects the element it shows.
  m_->StatusCode = kStatusReadError;
  m_->StatusElement = int16_t(capacitor);
  QTest::qWait(700);
  ASSERT_EQ(window_->Core().SelectState, 2);
  QTest::mouseClick(window_->Circuit(), Qt::LeftButton, Qt::NoModifier, CellMiddle(-18));
  EXPECT_EQ(window_->Core().SelectState, 0);
  EXPECT_EQ(m_->SelectedRow, capacitor);
  // The box is gone from the picture: the canvas is as a redraw makes it.
  const QImage shown = window_->Circuit()->Surface().Image().copy();
  window_->Core().RefreshCircuit();
  window_->Mirror();
  const QRect frame(QPoint(0, 0), window_->CircuitFrame()->size());
  EXPECT_EQ(shown.copy(frame), window_->Circuit()->Surface().Image().copy(frame));
  m_->Unsaved = false;
}

TEST_F(DesktopConventions, TheMainWindowComesBackWhereItWasAndAlwaysOnTheScreen) {
  const QRect area = window_->screen()->availableGeometry();
  window_->resize(700, 450);
  window_->move(area.left() + 40, area.top() + 30);
  QTest::qWait(20);
  const QRect before = window_->frameGeometry();
  Close();
  Open();
  EXPECT_EQ(window_->frameGeometry(), before);
  // A place off every screen (a screen that has gone) comes back wholly on one.
  RememberPlace(host_, kMainWindowKey, {area.right() + 500, area.bottom() + 500, 700, 450});
  Close();
  // The close stored the window's present place again; the lost place is stored afresh.
  RememberPlace(host_, kMainWindowKey, {area.right() + 500, area.bottom() + 500, 700, 450});
  Open();
  EXPECT_TRUE(area.contains(window_->frameGeometry()))
      << window_->frameGeometry().x() << "," << window_->frameGeometry().y();
  EXPECT_EQ(window_->size(), QSize(700, 450));
  EXPECT_EQ(window_->Core().Zoom.Factor, 1);  // too small for more than 100 %
  // A window kept as large as the screen starts with the drawing fitted to it (on a screen
  // of room for more than 100 %; the test screen may be too small for that).
  Close();
  RememberPlace(host_, kMainWindowKey, {area.left(), area.top(), 3000, 2000});
  Open();
  EXPECT_TRUE(area.contains(window_->frameGeometry()));
  const double fit = CanvasZoom::FitFactor(window_->width() * kTpp - 1080.0,
                                           window_->height() * kTpp - 1500.0, 9920, 1800);
  EXPECT_EQ(window_->Core().Zoom.Factor, std::max(1.0, fit))
      << window_->width() << " x " << window_->height();
}

TEST_F(DesktopConventions, ASweepWindowComesBackWhereItWasButNeverOverTheCircuitsMenus) {
  Load(example_);
  window_->move(0, 0);
  QTest::qWait(20);
  window_->MnuSweep()->actions()[1]->trigger();  // "Time"
  ScopeView& scope = window_->Sweeps().Scope();
  ASSERT_TRUE(scope.isVisible());
  // The user moves it down a little and goes back to the circuit.
  const QPoint place = scope.frameGeometry().topLeft() + QPoint(0, 40);
  scope.move(place);
  QTest::qWait(20);
  scope.CmdClose()->click();
  ASSERT_FALSE(scope.isVisible());
  window_->MnuSweep()->actions()[1]->trigger();
  EXPECT_EQ(scope.frameGeometry().topLeft(), place);
  scope.CmdClose()->click();

  // Stored over the circuit window's menu bar: the scope goes beside the circuit instead.
  const QRect owner = window_->frameGeometry();
  RememberPlace(host_, kScopeWindowKey, {owner.left() + 10, owner.top() + 5, 100, 100});
  window_->MnuSweep()->actions()[1]->trigger();
  const QRect menus(owner.topLeft(),
                    QSize(owner.width(), window_->menuWidget()->geometry().bottom() +
                                             (window_->geometry().top() - owner.top())));
  EXPECT_FALSE(scope.frameGeometry().intersects(menus))
      << scope.frameGeometry().x() << "," << scope.frameGeometry().y();
  const QPoint kept = scope.frameGeometry().topLeft();
  scope.CmdClose()->click();
  // The next run: the place the window had.
  Close();
  Open();
  Load(example_);
  window_->move(0, 0);
  QTest::qWait(20);
  window_->MnuSweep()->actions()[1]->trigger();
  EXPECT_EQ(window_->Sweeps().Scope().frameGeometry().topLeft(), kept);
  window_->CloseSweepWindows();
}

TEST_F(DesktopConventions, TheScopesReadoutChoiceIsSavedWithTheCircuit) {
  Load(example_);
  window_->MnuSweep()->actions()[1]->trigger();
  ScopeView& scope = window_->Sweeps().Scope();
  ASSERT_TRUE(scope.isVisible());
  const int pkpk = scope.DM()->findText("PKPK");
  ASSERT_EQ(pkpk, 5);
  scope.DM()->setCurrentIndex(pkpk);
  emit scope.DM()->activated(pkpk);
  scope.CmdClose()->click();
  // Saved, opened again: PKPK, not RMS.
  window_->MnuFile()->actions()[3]->trigger();  // "&Save"
  ASSERT_EQ(m_->StatusCode, 0) << m_->StatusMessage;
  Close();
  Open();
  Load(example_);
  window_->MnuSweep()->actions()[1]->trigger();
  EXPECT_EQ(window_->Sweeps().Scope().DM()->currentText(), "PKPK");
  window_->CloseSweepWindows();
}

}  // namespace
}  // namespace cirvo
