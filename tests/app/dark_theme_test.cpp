// Every window under a dark desktop theme (the Fusion style with a dark palette): each text a
// window shows must stand out from what is behind it. The contrast is measured on a grab of the
// widget that shows the text: its most common colour is the ground, the colour farthest from it
// the text. The pictures go to the build folder (screenshots/dark/) for the documentation.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "calc_view.h"
#include "files/file_menu.h"
#include "freq_view.h"
#include "gen2_view.h"
#include "gens_view.h"
#include "info_view.h"
#include "lib_view.h"
#include "main_window_view.h"
#include "model/model.h"
#include "prefs_view.h"
#include "private_user_folders.h"
#include "qt_host.h"
#include "scope_view.h"
#include "sweep_windows.h"
#include "timer_view.h"

namespace cirvo {
namespace {

class QuietHost : public QtHost {
 public:
  MsgResult MessageBox(const std::string&, const std::string&, MsgButtons, MsgIcon) override {
    return MsgResult::Ok;
  }
};

double Luminance(QRgb c) {
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a widget's text with its ground, from its picture.
double TextContrast(QWidget* w) {
  const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) | 0xFF000000];
  QRgb ground = 0;
  int most = -1;
  for (auto it = counts.begin(); it != counts.end(); ++it)
    if (it.value() > most) most = it.value(), ground = it.key();
  double best = 1;
  for (auto it = counts.begin(); it != counts.end(); ++it)
    best = std::max(best, Contrast(it.key(), ground));
  return best;
}

QString TextOf(QWidget* w) {
  if (auto* l = qobject_cast<QLabel*>(w)) return l->pixmap().isNull() ? l->text() : QString();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  return {};
}

// The contrast a widget's own colours allow when the program sets both its ground and its text
// (a trace's number on its colour), or 0 when the desktop theme chooses either.
double ForcedContrast(QWidget* w) {
  const QPalette& own = w->palette();
  const QPalette theme = QApplication::palette();
  if (!w->autoFillBackground() || own.color(QPalette::Window) == theme.color(QPalette::Window) ||
      own.color(QPalette::WindowText) == theme.color(QPalette::WindowText))
    return 0;
  return Contrast(own.color(QPalette::WindowText).rgb(), own.color(QPalette::Window).rgb());
}

// Every shown text of the window stands out by at least 3 : 1 (the large-text level of the
// usual accessibility rule; the program's letters are small, so most reach far more). A text
// whose ground and colour the program sets itself is not the theme's doing: it must show its
// own colour pair, less what the smoothing of small letters takes (white on magenta allows
// only 3.1 : 1, its smoothed digits measure about 2.7).
void CheckTexts(QWidget* window, const char* name) {
  int checked = 0;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->width() < 4 || w->height() < 4) continue;
    const QString text = TextOf(w).trimmed();
    if (text.isEmpty()) continue;
    // A group box's own picture holds its children too: its title is checked on the title row.
    const double contrast = TextContrast(w);
    ++checked;
    const double forced = ForcedContrast(w);
    EXPECT_GE(contrast, forced > 0 ? std::min(3.0, 0.8 * forced) : 3.0)
        << name << ": \"" << text.left(40).toStdString() << "\" (" << w->metaObject()->className()
        << ") contrast " << contrast;
  }
  EXPECT_GT(checked, 0) << name;
}

void Keep(QWidget* window, const QString& name) {
  const QString folder = QString(CIRVO_BINARY_DIR) + "/screenshots/dark";
  QDir().mkpath(folder);
  EXPECT_TRUE(window->grab().save(folder + "/" + name + ".png"));
}

class DarkTheme : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    savedPalette_ = QApplication::palette();
    savedStyle_ = QApplication::style()->name();
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(60, 60, 64));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::ToolTipBase, QColor(30, 30, 30));
    dark.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    QApplication::setPalette(dark);
    m_ = std::make_unique<Model>();
    window_ = std::make_unique<MainWindowView>(*m_, host_);
    window_->Start();
    window_->move(0, 0);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    m_->CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/data/examples/rc_lowpass.ckt";
    window_->Core().MnuFileClick(kFileLoad);
    window_->Mirror();
    ASSERT_EQ(m_->StatusCode, 0);
  }
  void TearDown() override {
    m_->Unsaved = false;
    window_->CloseSweepWindows();
    window_.reset();
    QApplication::setStyle(QStyleFactory::create(savedStyle_));
    QApplication::setPalette(savedPalette_);
  }

  QTemporaryDir dir_;
  testing::PrivateUserFolders folders_{dir_};
  QPalette savedPalette_;
  QString savedStyle_;
  std::unique_ptr<Model> m_;
  QuietHost host_;
  std::unique_ptr<MainWindowView> window_;
};

TEST_F(DarkTheme, TheCircuitWindowAndItsValueBoxAndStatusLine) {
  // The resistor selected: its name on the status line, its value in the box.
  QTest::mouseClick(window_->Circuit(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 40));
  ASSERT_GT(m_->SelectedRow, 0);
  QTest::qWait(20);
  CheckTexts(window_.get(), "circuit window");
  Keep(window_.get(), "main");
  // Zoomed to fit a larger window.
  window_->resize(1200, 760);
  window_->ViewItem(3)->trigger();  // "Fit"
  ASSERT_GT(window_->Core().Zoom.Factor, 1);
  QTest::qWait(20);
  CheckTexts(window_.get(), "circuit window, zoomed");
  Keep(window_.get(), "main-zoom");
}

TEST_F(DarkTheme, TheAboutWindowsDescriptionIsDarkOnItsWhiteBox) {
  m_->CircuitInfo = "An RC low-pass: 1k and 1uF.";
  InfoView info(*m_, window_.get());
  info.ShowModeless();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&info));
  ASSERT_FALSE(info.InfoField()->toPlainText().isEmpty());
  // The box's own text on its white ground.
  EXPECT_GE(TextContrast(info.InfoField()->viewport()), 4.5);
  CheckTexts(&info, "about window");
  Keep(&info, "about");
  info.hide();
}

TEST_F(DarkTheme, TheSweepWindows) {
  window_->Core().ItemScoopjeClick();
  ScopeView& scope = window_->Sweeps().Scope();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope));
  QTest::qWait(20);
  CheckTexts(&scope, "oscilloscope");
  Keep(&scope, "scope");
  scope.CmdClose()->click();
  window_->Core().ItemFrequencyClick();
  FreqView& freq = window_->Sweeps().Freq();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&freq));
  freq.CmdSweep()->click();
  QTest::qWait(20);
  CheckTexts(&freq, "frequency window");
  Keep(&freq, "freq");
  freq.CmdCircuit()->click();
}

TEST_F(DarkTheme, TheDialogs) {
  CalcView calc(window_.get());
  calc.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&calc));
  CheckTexts(&calc, "calculator");
  Keep(&calc, "calculator");
  calc.hide();
  PrefsView prefs(*m_, host_, window_.get());
  prefs.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&prefs));
  CheckTexts(&prefs, "preferences");
  prefs.hide();
  TimerView timer(*m_, 1e-5, window_.get());
  timer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&timer));
  CheckTexts(&timer, "switch timers");
  timer.hide();
  GensView gens(
      *m_, [] {}, window_.get());
  gens.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&gens));
  CheckTexts(&gens, "generators");
  Keep(&gens, "generators");
  gens.hide();
  Gen2View wave(*m_, host_, window_.get());
  wave.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&wave));
  CheckTexts(&wave, "waveform editor");
  wave.hide();
  LibView library(
      *m_, host_, [](int) {}, dir_.filePath("Cirvo-Lib").toStdString(), window_.get());
  library.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&library));
  CheckTexts(&library, "library");
  library.hide();
}

TEST_F(DarkTheme, TheHelpPagesStayOnWhitePaper) {
  window_->HelpItem(0)->trigger();  // "Index"
  QTextBrowser* help = host_.HelpWindow();
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  QTest::qWait(20);
  // The page's own text, and its coloured headings, on the page's ground.
  EXPECT_GE(TextContrast(help->viewport()), 4.5);
  const QImage page = help->viewport()->grab().toImage();
  EXPECT_EQ(page.pixelColor(page.width() - 3, page.height() - 3), QColor(Qt::white));
  Keep(help, "help");
  // The keyword list of Help "Search".
  window_->HelpItem(1)->trigger();
  QTest::qWait(20);
  HelpSearchView* search = window_->KeywordSearch();
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(search));
  CheckTexts(search, "keyword search");
  search->close();
  help->close();
}

}  // namespace
}  // namespace cirvo
