// The View menu's zoom on the real window: keys, Ctrl+wheel and the menu reach it, the circuit
// is drawn at the larger size (lines and letters drawn again, not enlarged pixels), the mouse
// finds the same cell, the canvas grows with the window, and 100 % is the unzoomed drawing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <memory>
#include <string>

#include "editor/canvas_zoom.h"
#include "files/file_menu.h"
#include "main_window_view.h"
#include "model/model.h"
#include "private_user_folders.h"
#include "qt_host.h"

namespace cirvo {
namespace {

constexpr int kTpp = 15;

class QuietHost : public QtHost {
 public:
  MsgResult MessageBox(const std::string&, const std::string&, MsgButtons, MsgIcon) override {
    return MsgResult::Ok;
  }
};

// The canvas point (pixels) at the middle of the edge of locator loc, at a zoom.
QPoint CellMiddle(int loc, double zoom = 1) {
  const int a = loc < 0 ? -loc : loc, col = a % 16, row = a / 16;
  const int h = loc < 1 ? 300 : 0;
  return QPoint(int((600 * col + h) * zoom / kTpp), int((600 * row + h) * zoom / kTpp));
}

int BlackPixels(const QImage& image, QRect area) {
  int black = 0;
  area &= image.rect();
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) black += (image.pixel(x, y) & 0xFFFFFF) == 0;
  return black;
}

class CanvasZoomView : public ::testing::Test {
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
  }
  void Load(const std::string& name) {
    m_->CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/data/examples/" + name;
    window_->Core().MnuFileClick(kFileLoad);
    window_->Mirror();
    ASSERT_EQ(m_->StatusCode, 0) << m_->StatusMessage;
  }
  double Zoom() const { return window_->Core().Zoom.Factor; }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QTest::keyClick(window_->Circuit(), Qt::Key(key), modifiers);
  }
  void Wheel(int delta) {
    QWidget* canvas = window_->Circuit();
    const QPointF at(20, 20);
    QWheelEvent event(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &event);
  }

  QTemporaryDir dir_;
  testing::PrivateUserFolders folders_{dir_};
  std::unique_ptr<Model> m_;
  QuietHost host_;
  std::unique_ptr<MainWindowView> window_;
};

TEST_F(CanvasZoomView, TheViewMenuHasItsItemsAndKeys) {
  QStringList titles;
  for (QAction* a : window_->menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&View", "&Circuit", "&Sweep", "&Help"}));
  QStringList captions;
  for (QAction* a : window_->MnuView()->actions()) captions << a->text();
  EXPECT_EQ(captions, QStringList({"Zoom In", "Zoom Out", "Actual Size", "Fit"}));
  EXPECT_EQ(window_->ViewItem(0)->shortcut(), QKeySequence("Ctrl+="));
  EXPECT_EQ(window_->ViewItem(1)->shortcut(), QKeySequence("Ctrl+-"));
  EXPECT_EQ(window_->ViewItem(2)->shortcut(), QKeySequence("Ctrl+0"));
}

TEST_F(CanvasZoomView, KeysAndTheWheelZoomAndAClickedElementStaysSelected) {
  Load("rc_lowpass.ckt");
  ASSERT_EQ(Zoom(), 1);
  const QSize frame100 = window_->CircuitFrame()->size();
  // The resistor at locator 18, clicked with the arrow tool.
  QTest::mouseClick(window_->Circuit(), Qt::LeftButton, Qt::NoModifier, CellMiddle(18));
  const int resistor = window_->Core().What(18);
  ASSERT_GT(resistor, 0);
  ASSERT_EQ(m_->SelectedRow, resistor);
  const QString status = window_->Label1()->text();
  ASSERT_FALSE(status.isEmpty());

  Key(Qt::Key_Equal);  // Ctrl+=
  EXPECT_EQ(Zoom(), 1.1);
  Key(Qt::Key_Equal);
  Key(Qt::Key_Equal);
  EXPECT_EQ(Zoom(), 1.5);
  EXPECT_EQ(m_->SelectedRow, resistor);
  EXPECT_EQ(window_->Label1()->text(), status);
  EXPECT_EQ(window_->Text2()->text().toStdString(), m_->ElementText[size_t(resistor)]);
  // The window did not grow: the canvas shows fewer columns but its pixels are 1.5 times as
  // many per cell; the drawing's twips are the same.
  EXPECT_EQ(window_->CircuitFrame()->height(), frame100.height());
  EXPECT_NEAR(window_->Core().CircuitHeight, frame100.height() * kTpp / 1.5, 1);

  // A click at the zoomed place of the capacitor (locator -18) finds the capacitor.
  QTest::mouseClick(window_->Circuit(), Qt::LeftButton, Qt::NoModifier, CellMiddle(-18, 1.5));
  EXPECT_EQ(m_->SelectedRow, window_->Core().What(-18));
  QTest::mouseClick(window_->Circuit(), Qt::LeftButton, Qt::NoModifier, CellMiddle(18, 1.5));
  EXPECT_EQ(m_->SelectedRow, resistor);

  Wheel(120);
  EXPECT_EQ(Zoom(), 1.75);
  Wheel(-120);
  Wheel(-120);
  EXPECT_EQ(Zoom(), 1.25);
  EXPECT_EQ(m_->SelectedRow, resistor);
  Key(Qt::Key_Minus);
  EXPECT_EQ(Zoom(), 1.1);
  Key(Qt::Key_0);
  EXPECT_EQ(Zoom(), 1);
  EXPECT_EQ(m_->SelectedRow, resistor);
  EXPECT_EQ(window_->CircuitFrame()->size(), frame100);
  // A wheel without Ctrl does not zoom.
  QWheelEvent plain(QPointF(20, 20), window_->Circuit()->mapToGlobal(QPointF(20, 20)), QPoint(),
                    QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(window_->Circuit(), &plain);
  EXPECT_EQ(Zoom(), 1);
}

TEST_F(CanvasZoomView, AtTwiceTheSizeStrokesAreTwiceAsWideAndLettersTwiceAsTall) {
  Load("rc_lowpass.ckt");
  m_->Prefs[0] = 0;  // no node dots
  window_->Core().RefreshCircuit();
  window_->Mirror();
  const QImage before = window_->Circuit()->Surface().Image().copy();
  // The resistor's cell with its "1k": at 100 % the 600-twip cell is 40 pixels.
  const QRect cell100(CellMiddle(18) - QPoint(20, 20), QSize(40, 40));
  const int black100 = BlackPixels(before, cell100);
  ASSERT_GT(black100, 30);
  window_->resize(1000, 700);
  for (int i = 0; i < 8 && Zoom() < 2; ++i) window_->ViewItem(0)->trigger();
  ASSERT_EQ(Zoom(), 2);
  const QImage after = window_->Circuit()->Surface().Image();
  const QRect cell200(CellMiddle(18, 2) - QPoint(40, 40), QSize(80, 80));
  const int black200 = BlackPixels(after, cell200);
  // Four times the area in black: strokes twice as long and twice as wide, letters redrawn at
  // twice the size (a letter's pixels are not an exact copy, hence the margin).
  EXPECT_NEAR(black200, 4.0 * black100, 0.15 * 4 * black100);
  // Not an enlarged picture: the letters are drawn again, so some 2 x 2 block of the zoomed
  // text differs from an enlarged pixel of the 100 % drawing.
  int differing = 0;
  const QPoint c100 = cell100.topLeft(), c200 = cell200.topLeft();
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool was = (before.pixel(c100.x() + x, c100.y() + y) & 0xFFFFFF) == 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const bool now =
              (after.pixel(c200.x() + 2 * x + dx, c200.y() + 2 * y + dy) & 0xFFFFFF) == 0;
          differing += now != was;
        }
    }
  EXPECT_GT(differing, 0);
  // The canvas takes the room of the larger window: wider than at 100 % (9920 twips at most).
  EXPECT_GT(window_->CircuitFrame()->width(), (11000 - 1080) / kTpp);
  EXPECT_EQ(window_->CircuitFrame()->height(), (700 * kTpp - 1500) / kTpp);
}

TEST_F(CanvasZoomView, ActualSizeIsTheUnzoomedDrawingPixelForPixel) {
  Load("bridge_rectifier.ckt");
  const QImage before = window_->Circuit()->Surface().Image().copy();
  const QRect frame(QPoint(0, 0), window_->CircuitFrame()->size());
  window_->ViewItem(0)->trigger();
  window_->ViewItem(0)->trigger();
  ASSERT_NE(Zoom(), 1);
  window_->ViewItem(2)->trigger();
  ASSERT_EQ(Zoom(), 1);
  const QImage after = window_->Circuit()->Surface().Image();
  EXPECT_EQ(after.copy(frame), before.copy(frame));
}

TEST_F(CanvasZoomView, OpeningInALargeWindowFitsTheDrawingAndASmallWindowStaysAt100) {
  // The design window is smaller than the 16 columns: an opened circuit stays at 100 %.
  Load("rc_lowpass.ckt");
  EXPECT_EQ(Zoom(), 1);
  // In a large window the drawing is fitted: the 16 columns fill the width.
  window_->resize(1500, 950);
  Load("rc_lowpass.ckt");
  EXPECT_EQ(Zoom(), 2);
  EXPECT_LE(window_->CircuitFrame()->geometry().right(), window_->width());
  EXPECT_EQ(window_->CircuitFrame()->width(), int(std::lround(9920 * 2.0 / kTpp)));
  // Fit from the menu after a zoom out gives the same.
  window_->ViewItem(1)->trigger();
  EXPECT_EQ(Zoom(), 1.75);
  window_->ViewItem(3)->trigger();
  EXPECT_EQ(Zoom(), 2);
}

TEST_F(CanvasZoomView, TheSymbolEditorZoomsBesideItsSubcircuit) {
  window_->resize(1400, 900);
  window_->NewSubItem(0)->trigger();  // a 2-pin subcircuit
  ASSERT_EQ(m_->CurrentSub, 1);
  const QRect big100 = window_->Big()->geometry();
  const int bigCells100 = window_->Big()->width();
  window_->ViewItem(0)->trigger();
  window_->ViewItem(0)->trigger();
  window_->ViewItem(0)->trigger();
  ASSERT_EQ(Zoom(), 1.5);
  // The canvas is 3225 twips wide at 100 %; zoomed, big moves right by the canvas's growth and
  // is itself 1.5 times as large.
  EXPECT_EQ(window_->CircuitFrame()->width(), int(std::lround(3225 * 1.5 / kTpp)));
  EXPECT_EQ(window_->Big()->x(), big100.x() + int(std::lround(3225 * 0.5 / kTpp)));
  EXPECT_EQ(window_->Big()->width(), int(std::lround(bigCells100 * 1.5)));
  EXPECT_GE(window_->Big()->x(), window_->CircuitFrame()->geometry().right());
  // A click in the zoomed big paints the cell under the mouse: cell (10, 10) of the 5-pixel
  // cells, at 1.5 times the pixels.
  const QPoint at(int((1 + 10 * 5 + 2) * 1.5), int((1 + 10 * 5 + 2) * 1.5));
  const QRgb was = window_->Big()->Surface().Image().pixel(at);
  QTest::mouseClick(window_->Big(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_NE(window_->Big()->Surface().Image().pixel(at), was);
  const QImage small = window_->Small()->Surface().Image();
  EXPECT_NE(small.pixel(10, 10), QRgb(was)) << "the true-size symbol got the same cell";
  // Ctrl+wheel over the symbol editor zooms too.
  {
    QWidget* big = window_->Big();
    const QPointF point(30, 30);
    QWheelEvent up(point, big->mapToGlobal(point), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(big, &up);
    EXPECT_EQ(Zoom(), 1.75);
    QWheelEvent back(point, big->mapToGlobal(point), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(big, &back);
    EXPECT_EQ(Zoom(), 1.5);
  }
  // The zoomed subcircuit fits the window: no scroll bars take room from it.
  EXPECT_FALSE(window_->CircuitFrame()->horizontalScrollBar()->isVisible());
  EXPECT_EQ(window_->CircuitFrame()->viewport()->size(), window_->CircuitFrame()->size());
}

}  // namespace
}  // namespace cirvo

namespace cirvo {
namespace {

TEST_F(CanvasZoomView, ZoomedLargerThanTheWindowTheCanvasScrollsToEveryColumn) {
  // A resistor in the last column of row 1 (locator 16 + 15), out of sight at 100 % in the
  // design window.
  Load("rc_lowpass.ckt");
  const int farLoc = 16 + 15;
  ASSERT_GT(InsertElement(*m_, 0, farLoc, 2, 0, "47k"), 0);
  window_->Core().RefreshCircuit();
  window_->Mirror();
  EXPECT_FALSE(window_->CircuitFrame()->horizontalScrollBar()->isVisible());
  for (int i = 0; i < 20 && Zoom() < 3; ++i) Key(Qt::Key_Equal);
  ASSERT_EQ(Zoom(), 3);
  QApplication::processEvents();
  QScrollBar* across = window_->CircuitFrame()->horizontalScrollBar();
  EXPECT_TRUE(across->isVisible());
  // The whole width of 16 columns is there to scroll to.
  EXPECT_EQ(window_->CircuitFrame()->widget()->width(), int(std::lround(9920 * 3.0 / kTpp)));
  across->setValue(across->maximum());
  // Below the drawing the canvas goes on one row further: the view scrolls down to it too.
  QScrollBar* down = window_->CircuitFrame()->verticalScrollBar();
  EXPECT_TRUE(down->isVisible());
  EXPECT_GE(window_->CircuitFrame()->widget()->height(),
            int((DrawingBottom(*m_, 0) + 600) * 3 / kTpp));
  down->setValue(0);
  QApplication::processEvents();
  // The click lands on the far resistor: the widget under the mouse is the scrolled picture.
  const QPoint at = CellMiddle(farLoc, 3);
  const QPoint onScreen = window_->Circuit()->mapTo(window_->CircuitFrame()->viewport(), at);
  ASSERT_TRUE(window_->CircuitFrame()->viewport()->rect().contains(onScreen));
  QTest::mouseClick(window_->Circuit(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(m_->SelectedRow, window_->Core().What(farLoc));
  EXPECT_EQ(window_->Label1()->text().left(1), "R");
  // "Actual Size" from the menu (the circuit's description, which came up in its own window
  // at the first paint, holds the keyboard now).
  window_->ViewItem(2)->trigger();
  EXPECT_EQ(Zoom(), 1);
  QApplication::processEvents();
  EXPECT_FALSE(window_->CircuitFrame()->horizontalScrollBar()->isVisible());
  // Back at 100 % the canvas is not left scrolled.
  EXPECT_EQ(window_->Circuit()->mapTo(window_->CircuitFrame(), QPoint(0, 0)), QPoint(0, 0));
  m_->Unsaved = false;
}

}  // namespace
}  // namespace cirvo
