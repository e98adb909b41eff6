// The walk of the help page "Getting Started", done with the mouse and the keyboard as the page
// tells it: an RC low-pass drawn in an empty window, its source named Sine1, the oscilloscope
// with the rms reading and the frequency window with the Bode plot. The walk must work and
// read what the page says; its pictures go to the build folder (screenshots/getting_started/),
// where scripts/make_getting_started_pictures.sh takes them for the help.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <cmath>
#include <memory>
#include <string>

#include "freq_view.h"
#include "gens_view.h"
#include "main_window_view.h"
#include "model/model.h"
#include "model/notation.h"
#include "private_user_folders.h"
#include "qt_host.h"
#include "qt_text.h"
#include "scope_view.h"
#include "sweep_windows.h"

namespace cirvo {
namespace {

class QuietHost : public QtHost {
 public:
  MsgResult MessageBox(const std::string&, const std::string&, MsgButtons, MsgIcon) override {
    return MsgResult::Ok;
  }
};

QString Folder() {
  const QString folder = QString(CIRVO_BINARY_DIR) + "/screenshots/getting_started";
  QDir().mkpath(folder);
  return folder;
}

// A picture for the page: the widget (or a part of it) at three quarters of its size, which
// keeps the help window's pages narrow.
void Picture(QWidget& widget, const QString& name, QRect part = QRect(), double scale = 0.75) {
  QApplication::processEvents();
  QPixmap shot = widget.grab(part.isNull() ? QRect(QPoint(0, 0), widget.size()) : part);
  shot = shot.scaledToWidth(int(std::lround(shot.width() / shot.devicePixelRatio() * scale)),
                            Qt::SmoothTransformation);
  EXPECT_TRUE(shot.save(Folder() + "/" + name + ".png")) << name.toStdString();
}

void Click(QWidget* widget, QPoint at) {
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
}

void DoubleClick(QWidget* widget, QPoint at) {
  Click(widget, at);
  for (QEvent::Type type : {QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
}

void Type(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
  }
}

QPoint CellMiddle(int loc) {
  const int a = loc < 0 ? -loc : loc, col = a % 16, row = a / 16;
  const int h = loc < 1 ? 300 : 0;
  return QPoint((600 * col + h) / 15, (600 * row + h) / 15);
}

class GettingStartedShots : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    m_ = std::make_unique<Model>();
    window_ = std::make_unique<MainWindowView>(*m_, host_);
    window_->Start();
    window_->move(window_->screen()->availableGeometry().topLeft());
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  void TearDown() override {
    m_->Unsaved = false;
    window_.reset();
  }
  void Place(int tool, int loc, const QString& text = QString()) {
    Click(window_->Toolbar(), QPoint(20, 24 * tool + 12));
    Click(window_->Circuit(), CellMiddle(loc));
    if (!text.isEmpty()) Type(window_->Text2(), text);
  }
  // The top-left corner of the window: the toolbar's first tools and the circuit, full size.
  QRect CircuitPart() const {
    const QPoint canvas = window_->Circuit()->mapTo(window_.get(), QPoint(0, 0));
    return QRect(0, 0, canvas.x() + 40 * 5, canvas.y() + 40 * 3);
  }

  QTemporaryDir dir_;
  testing::PrivateUserFolders folders_{dir_};
  QuietHost host_;
  std::unique_ptr<Model> m_;
  std::unique_ptr<MainWindowView> window_;
};

TEST_F(GettingStartedShots, AnRcLowPassFromAnEmptyWindowToTheBodePlot) {
  // 1. The source, on the upright edge at the left; it asks for a generator name.
  Place(6, -17);
  EXPECT_EQ(ToStdString(window_->Label1()->text()).substr(0, 1), "V");
  EXPECT_TRUE(window_->Text2()->placeholderText().contains("Sine1"));
  Picture(*window_, "gs_source");
  Type(window_->Text2(), "Sine1");
  EXPECT_EQ(m_->ElementText[1], "Sine1");
  // A double-click sets the generator up: the sine's dialog, taken as it comes.
  bool dialogSeen = false;
  QTimer::singleShot(50, [&] {
    auto* dialog = dynamic_cast<GensView*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialogSeen = true;
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Generator setting");
    Picture(*dialog, "gs_generator");
    dialog->CmdOK()->click();
  });
  DoubleClick(window_->Circuit(), CellMiddle(-17));
  EXPECT_TRUE(dialogSeen);
  EXPECT_EQ(m_->Generators[4].Setting[0], "SINE1");

  // 2. Resistor, capacitor, the wire back and ground, each value typed as it is placed.
  Place(2, 18, "1k");
  Place(3, -18, "10u");
  Place(1, 34);
  Place(10, -33);
  // 3. The probe on the capacitor.
  Place(12, -18);
  EXPECT_EQ(m_->Elements[3].Label, 1);
  Click(window_->Toolbar(), QPoint(20, 12));
  Click(window_->Circuit(), CellMiddle(-18));
  EXPECT_TRUE(window_->Label1()->text().startsWith("Probe  V 1"))
      << ToStdString(window_->Label1()->text());
  Picture(*window_, "gs_circuit", CircuitPart(), 1.0);

  // 4. Sweep "Time", "New Sweep", the readout set to RMS; a second pass, once the capacitor
  // has charged, reads the steady state: 1 V peak through the low-pass's gain at 50 Hz.
  window_->MnuSweep()->actions()[1]->trigger();
  ASSERT_EQ(m_->StatusCode, 0) << m_->StatusMessage;
  ScopeView& scope = window_->Sweeps().Scope();
  ASSERT_TRUE(scope.isVisible());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope));
  scope.DM()->setCurrentIndex(1);
  emit scope.DM()->activated(1);
  EXPECT_EQ(scope.DM()->currentText(), "RMS");
  scope.Trig()->click();
  Click(scope.CmdResume(), QPoint(5, 5));  // "Resume" runs once the button is up again
  QApplication::processEvents();
  const double rc = 1e3 * 10e-6, w = 2 * M_PI * 50;
  const double rms = 1 / std::sqrt(2.0) / std::sqrt(1 + w * w * rc * rc);  // 0.2143 V
  const std::string reading = ToStdString(scope.LblDMM(1)->text());
  // The first pass, with the capacitor charging, would read 223.5 m.
  EXPECT_NEAR(ParseValue(reading), rms, 0.001) << reading;
  Picture(scope, "gs_scope");
  scope.CmdClose()->click();
  QTest::qWait(20);

  // 5. Sweep "Frequency": the gain of the low-pass, its corner at 1/(2 pi R C) = 15.9 Hz.
  window_->MnuSweep()->actions()[0]->trigger();
  ASSERT_EQ(m_->StatusCode, 0) << m_->StatusMessage;
  FreqView& freq = window_->Sweeps().Freq();
  ASSERT_TRUE(freq.isVisible());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&freq));
  QTest::qWait(20);
  Picture(freq, "gs_freq");
  freq.CmdCircuit()->click();
}

// The page itself in the help viewer, for the documentation (docs/).
TEST_F(GettingStartedShots, ThePageInTheHelpViewer) {
  window_->GettingStartedItem()->trigger();
  QTextBrowser* help = host_.HelpWindow();
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  help->resize(660, 720);
  QTest::qWait(50);
  EXPECT_EQ(help->source().fileName(), "getting_started.html");
  // Every picture of the page loads.
  const QString html = help->document()->toHtml();
  for (const char* name :
       {"gs_source.png", "gs_generator.png", "gs_circuit.png", "gs_scope.png", "gs_freq.png"}) {
    EXPECT_TRUE(html.contains(name)) << name;
    EXPECT_FALSE(
        help->loadResource(QTextDocument::ImageResource, QUrl(QString("img/") + name)).isNull())
        << name;
  }
  EXPECT_TRUE(help->grab().save(Folder() + "/help_viewer.png"));
  help->close();
}

}  // namespace
}  // namespace cirvo
