// The program in a user's hands: the Edit keys with the focus in the value box, a repaint that
// redraws the circuit, where the windows open, the smallest window, the oscilloscope's texts
// and the reason of a refused setting; all with real events on the real windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QExposeEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>
#include <string>

#include "files/file_menu.h"
#include "freq_view.h"
#include "main_window_view.h"
#include "model/model.h"
#include "prefs_view.h"
#include "private_user_folders.h"
#include "qt_host.h"
#include "qt_text.h"
#include "scope_view.h"
#include "sweep_windows.h"
#include "view_widgets.h"

namespace cirvo {
namespace {

constexpr int kTpp = 15;

class QuietHost : public QtHost {
 public:
  MsgResult MessageBox(const std::string&, const std::string&, MsgButtons, MsgIcon) override {
    return MsgResult::Ok;
  }
};

QPoint CellMiddle(int loc) {
  const int a = loc < 0 ? -loc : loc, col = a % 16, row = a / 16;
  const int h = loc < 1 ? 300 : 0;
  return QPoint((600 * col + h) / kTpp, (600 * row + h) / kTpp);
}

void Click(QWidget* widget, QPoint at) {
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

class GuiFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    m_ = std::make_unique<Model>();
    window_ = std::make_unique<MainWindowView>(*m_, host_);
    window_->Start();
    window_->move(0, 0);
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  void TearDown() override {
    m_->Unsaved = false;
    window_.reset();
    // The other tests expect no circuit fragment on the clipboard.
    QApplication::clipboard()->clear();
  }
  void Load(const std::string& name) {
    m_->CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/data/examples/" + name;
    window_->Core().MnuFileClick(kFileLoad);
    window_->Mirror();
    ASSERT_EQ(m_->StatusCode, 0) << m_->StatusMessage;
  }
  void Tool(int k) { Click(window_->Toolbar(), QPoint(20, 24 * k + 12)); }
  // Places a resistor at loc and leaves it selected, the focus in the value box.
  int PlaceResistor(int loc) {
    Tool(2);
    Click(window_->Circuit(), CellMiddle(loc));
    Tool(0);
    Click(window_->Circuit(), CellMiddle(loc));
    return window_->Core().What(loc);
  }

  QTemporaryDir dir_;
  testing::PrivateUserFolders folders_{dir_};
  std::unique_ptr<Model> m_;
  QuietHost host_;
  std::unique_ptr<MainWindowView> window_;
};

TEST_F(GuiFaults, EditKeysActOnTheCircuitUnlessTheUserIsTypingInTheValueBox) {
  const int row = PlaceResistor(34);
  ASSERT_GT(row, 0);
  QLineEdit* box = window_->Text2();
  ASSERT_TRUE(box->isEnabled());
  ASSERT_TRUE(box->hasFocus());
  QApplication::clipboard()->clear();

  // Selected, not typed into: Ctrl+C copies the element, Ctrl+X cuts it, Ctrl+Z brings it back.
  QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Cirvo circuit"))
      << ToStdString(QApplication::clipboard()->text());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(window_->Core().What(34), 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_NE(window_->Core().What(34), 0);

  // Typed into: the keys edit the text. Ctrl+Z takes back the typing, the element stays.
  Click(window_->Circuit(), CellMiddle(34));
  ASSERT_TRUE(box->hasFocus());
  box->setCursorPosition(box->text().size());
  QTest::keyClicks(box, "7");
  const int selected = window_->Core().What(34);
  ASSERT_GT(selected, 0);
  EXPECT_EQ(m_->ElementText[size_t(selected)], box->text().toStdString());
  const QString typed = box->text();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), typed);
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_NE(box->text(), typed);
  EXPECT_NE(window_->Core().What(34), 0);

  // With the focus on the canvas the keys act on the circuit too.
  window_->Circuit()->setFocus();
  QTest::keyClick(window_->Circuit(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(window_->Core().What(34), 0);
}

TEST_F(GuiFaults, ARepaintAskedForByThePlatformRedrawsTheCircuit) {
  Load("rc_lowpass.ckt");
  QTest::qWait(20);
  const QImage drawn = window_->Circuit()->Surface().Image().copy();
  const std::string status = window_->Core().Label1.Caption;
  // What an incremental erase over the ground leaves: part of the picture wiped white.
  {
    QPainter p(const_cast<QImage*>(&window_->Circuit()->Surface().Image()));
    p.fillRect(QRect(0, 0, 200, 100), Qt::white);
  }
  ASSERT_NE(window_->Circuit()->Surface().Image(), drawn);
  QExposeEvent expose(QRegion(window_->rect()));
  QApplication::sendEvent(window_->windowHandle(), &expose);
  QTest::qWait(20);
  EXPECT_EQ(window_->Circuit()->Surface().Image(), drawn);
  EXPECT_EQ(window_->Core().Label1.Caption, status);  // the status line stays
}

TEST(WindowPlacement, BesideTheOwnerWhenThereIsRoomOverItOtherwiseAlwaysOnTheScreen) {
  const QRect screen(0, 0, 1600, 1000);
  struct Case {
    QRect owner;
    QSize frame;
    QPoint expected;
  } cases[] = {
      {{0, 0, 640, 400}, {640, 440}, {640, 0}},         // room to the right
      {{900, 100, 640, 400}, {640, 440}, {260, 100}},   // room only to the left
      {{500, 300, 640, 400}, {640, 440}, {499, 279}},   // no room: over it, centred
      {{100, -50, 1300, 800}, {640, 440}, {429, 129}},  // a wide owner: over it
      {{0, 0, 640, 400}, {1800, 1200}, {0, 0}},         // larger than the screen: top-left
      {{960, 600, 640, 400}, {640, 440}, {320, 560}},   // left, lifted to fit the bottom
  };
  for (const Case& c : cases) {
    const QPoint at = view::BesideOwner(c.frame, c.owner, screen);
    EXPECT_EQ(at, c.expected) << c.owner.x() << "," << c.owner.y();
    if (c.frame.width() <= screen.width() && c.frame.height() <= screen.height()) {
      EXPECT_TRUE(screen.contains(QRect(at, c.frame)));
    }
  }
  EXPECT_EQ(view::OnScreen(QPoint(-20, -13), QSize(100, 100), screen), QPoint(0, 0));
  EXPECT_EQ(view::OnScreen(QPoint(1550, 950), QSize(100, 100), screen), QPoint(1500, 900));
}

TEST_F(GuiFaults, SweepWindowsOpenWhollyOnTheScreen) {
  Load("rc_lowpass.ckt");
  const QRect area = window_->screen()->availableGeometry();
  window_->Core().ItemScoopjeClick();  // Sweep "Time"
  ScopeView& scope = window_->Sweeps().Scope();
  ASSERT_TRUE(scope.isVisible());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope));
  EXPECT_TRUE(area.contains(scope.frameGeometry())) << scope.frameGeometry().y();
  scope.Core().CmdCloseClick();
  scope.Mirror();
  window_->Core().ItemFrequencyClick();  // Sweep "Frequency"
  FreqView& freq = window_->Sweeps().Freq();
  ASSERT_TRUE(freq.isVisible());
  EXPECT_TRUE(area.contains(freq.frameGeometry())) << freq.frameGeometry().y();
  EXPECT_GE(freq.frameGeometry().y(), area.top());
}

TEST_F(GuiFaults, TheWindowKeepsTheSizeItsFixedControlsNeed) {
  window_->resize(300, 200);
  QTest::qWait(10);
  QWidget* client = window_->centralWidget();
  EXPECT_GE(client->width(), MainWindowView::kMinClientWidth / kTpp);
  EXPECT_GE(client->height(), MainWindowView::kMinClientHeight / kTpp);
  // The toolbar is whole and the status line and text box are inside the window.
  EXPECT_TRUE(client->rect().contains(window_->Toolbar()->geometry()));
  EXPECT_TRUE(window_->Label1()->isVisible());
  EXPECT_TRUE(client->rect().contains(window_->Label1()->geometry()));
  EXPECT_TRUE(client->rect().contains(window_->Text2()->geometry()));
}

TEST_F(GuiFaults, ScopeTextsAreAtTheWindowsFontAndFit) {
  Load("bridge_rectifier.ckt");
  window_->Core().ItemScoopjeClick();  // Sweep "Time"
  ScopeView& scope = window_->Sweeps().Scope();
  ASSERT_TRUE(scope.isVisible());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope));
  scope.DM()->setCurrentIndex(1);  // "rms" readings at the end of a pass
  emit scope.DM()->activated(1);
  scope.Trig()->click();
  QTest::qWait(10);
  const QFont windowFont = scope.centralWidget()->font();
  for (int k = 1; k <= 6; ++k) {
    QLabel* reading = scope.LblDMM(k);
    if (!reading->isVisible() || reading->text().isEmpty()) continue;
    EXPECT_EQ(reading->font().pointSizeF(), windowFont.pointSizeF()) << k;
    EXPECT_GE(reading->width(), reading->fontMetrics().horizontalAdvance(reading->text())) << k;
    QLabel* number = scope.LblNumber(k);
    EXPECT_EQ(number->font().pointSizeF(), windowFont.pointSizeF()) << k;
    EXPECT_TRUE(number->font().bold());
  }
  EXPECT_FALSE(scope.LblDMM(1)->text().isEmpty());
  QPushButton* trig = scope.Trig();
  EXPECT_EQ(trig->text(), "New Sweep");
  EXPECT_GE(trig->width(), trig->fontMetrics().horizontalAdvance(trig->text()));
}

TEST_F(GuiFaults, ARefusedTimebaseSaysWhyAndItsFrameGoesWhenCorrected) {
  Load("rc_lowpass.ckt");
  window_->Core().ItemScoopjeClick();  // Sweep "Time"
  ScopeView& scope = window_->Sweeps().Scope();
  ASSERT_TRUE(scope.isVisible());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope));
  QLineEdit* timebase = scope.Text1(7);
  timebase->selectAll();
  QTest::keyClicks(timebase, "1000");
  ASSERT_EQ(timebase->text(), "1000");
  scope.Trig()->click();
  ASSERT_TRUE(scope.DivError()->isVisible());
  EXPECT_TRUE(timebase->toolTip().contains("Timebase")) << ToStdString(timebase->toolTip());
  EXPECT_EQ(scope.statusBar()->currentMessage(), timebase->toolTip());
  timebase->selectAll();
  QTest::keyClicks(timebase, "10m");
  EXPECT_FALSE(scope.DivError()->isVisible());
  // The refusal is gone from the tooltip; what is left tells how the timebase reads.
  EXPECT_FALSE(timebase->toolTip().contains("too long")) << ToStdString(timebase->toolTip());
  EXPECT_EQ(ToStdString(timebase->toolTip()), "Reads as 10 ms/div");
  EXPECT_TRUE(scope.statusBar()->currentMessage().isEmpty());
}

// The engine names the refused channel; the frame lies on that channel's row, the field says
// why, and both go with the correction.
TEST_F(GuiFaults, AZeroYPerDivMarksItsOwnChannelRow) {
  Load("series_rlc.ckt");
  window_->Core().ItemScoopjeClick();  // Sweep "Time"
  ScopeView& scope = window_->Sweeps().Scope();
  ASSERT_TRUE(scope.isVisible());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope));
  QLineEdit* field = scope.Text1(2);
  field->selectAll();
  QTest::keyClicks(field, "0");
  scope.Trig()->click();
  ASSERT_TRUE(scope.Yerror()->isVisible());
  EXPECT_FALSE(scope.DivError()->isVisible());
  // The frame encloses channel 2's field, not channel 1's.
  EXPECT_TRUE(scope.Yerror()->geometry().contains(field->geometry().center()));
  EXPECT_FALSE(scope.Yerror()->geometry().contains(scope.Text1(1)->geometry().center()));
  EXPECT_EQ(ToStdString(field->toolTip()),
            "Y/div of channel 2 is zero: enter a size per division such as 1V or 200m.");
  EXPECT_EQ(scope.statusBar()->currentMessage(), field->toolTip());
  field->selectAll();
  QTest::keyClicks(field, "5m,2");
  EXPECT_FALSE(scope.Yerror()->isVisible());
  // The refusal goes; the box tells again how it reads what was typed (channel 2 is a current).
  EXPECT_EQ(ToStdString(field->toolTip()), "Reads as 5 mA/div, shifted 2 div");
  EXPECT_TRUE(scope.statusBar()->currentMessage().isEmpty());
}

TEST_F(GuiFaults, PreferencesOfferTheScaleAndStoreOnlyAChoice) {
  PrefsView dialog(*m_, host_, window_.get());
  QComboBox* scale = dialog.Scale();
  ASSERT_EQ(scale->count(), 4);
  EXPECT_EQ(scale->itemText(2), "200 %");
  EXPECT_EQ(dialog.ScaleCaption()->text(), "Scale of all windows");
  EXPECT_EQ(host_.GetSetting("Cirvo", "Prefs", "Scale", "none"), "none");
  EXPECT_FALSE(dialog.ScaleNote()->isVisibleTo(&dialog));
  const int other = scale->currentIndex() == 2 ? 1 : 2;
  scale->setCurrentIndex(other);
  emit scale->activated(other);
  EXPECT_EQ(host_.GetSetting("Cirvo", "Prefs", "Scale", "none"), other == 2 ? "200" : "150");
  EXPECT_TRUE(dialog.ScaleNote()->isVisibleTo(&dialog));
  // The check boxes and "OK" keep their places; the scale has a column of its own.
  EXPECT_EQ(dialog.Ok()->geometry().topLeft(), QPoint(1200 / kTpp, 2580 / kTpp));
  EXPECT_GE(scale->x(), PrefsView::kScaleLeft / kTpp);
}

}  // namespace
}  // namespace cirvo
