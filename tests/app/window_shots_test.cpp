// The three windows a user sees first, at the scale the test runs at: the circuit window with the
// bridge rectifier, the oscilloscope after "Repeat" and the frequency window after "Sweep" (of
// the RC low-pass). Each
// must lie wholly on the screen and come out at the scale's size; the pictures are written to
// the build folder (screenshots/<percent>/), where scripts/make_screenshots.sh takes them for
// the documentation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "files/file_menu.h"
#include "freq_view.h"
#include "main_window_view.h"
#include "model/model.h"
#include "qt_host.h"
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

// Saves the window's picture and checks that it is on the screen at the scale.
void Shoot(QWidget& window, const QString& name) {
  QApplication::processEvents();
  const QRect area = window.screen()->availableGeometry();
  EXPECT_TRUE(area.contains(window.frameGeometry()))
      << name.toStdString() << " at " << window.frameGeometry().x() << ","
      << window.frameGeometry().y();
  const qreal ratio = window.devicePixelRatioF();
  const QPixmap shot = window.grab();
  EXPECT_EQ(shot.width(), int(std::lround(window.width() * ratio))) << name.toStdString();
  const QString folder =
      QString(CIRVO_BINARY_DIR) + "/screenshots/" + QString::number(std::lround(ratio * 100));
  QDir().mkpath(folder);
  EXPECT_TRUE(shot.save(folder + "/" + name + ".png")) << name.toStdString();
}

TEST(WindowShots, CircuitScopeAfterRepeatAndFrequencyWindow) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("config"));
  const QByteArray savedData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
  auto m = std::make_unique<Model>();
  QuietHost host;
  {
    MainWindowView window(*m, host);
    window.Start();
    window.move(window.screen()->availableGeometry().topLeft());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    m->CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/data/examples/bridge_rectifier.ckt";
    window.Core().MnuFileClick(kFileLoad);
    window.Mirror();
    ASSERT_EQ(m->StatusCode, 0) << m->StatusMessage;
    QTest::qWait(50);
    Shoot(window, "main");
    // The same circuit opened in a larger window: fitted to it, drawn at the larger size.
    {
      const QSize design = window.size();
      const QRect room = window.screen()->availableGeometry();
      window.resize(std::min(1200, room.width() - 40), std::min(760, room.height() - 60));
      m->CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/data/examples/bridge_rectifier.ckt";
      window.Core().MnuFileClick(kFileLoad);
      window.Mirror();
      QTest::qWait(50);
      if (window.Core().Zoom.Factor > 1) Shoot(window, "main-zoom");
      window.Core().ZoomClick(ZoomCommand::ActualSize);
      window.resize(design);
      window.Mirror();
    }

    window.Core().ItemScoopjeClick();  // Sweep "Time"
    ScopeView& scope = window.Sweeps().Scope();
    ASSERT_TRUE(scope.isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope));
    scope.DM()->setCurrentIndex(1);  // rms readings
    emit scope.DM()->activated(1);
    // "Repeat" runs pass after pass; a moment later it is switched off again and the pass
    // under way ends the run.
    QTimer::singleShot(1200, &scope, [&] { scope.AutoRetrace()->click(); });
    scope.AutoRetrace()->click();
    EXPECT_FALSE(scope.AutoRetrace()->isChecked());
    EXPECT_FALSE(scope.LblDMM(1)->text().isEmpty());
    Shoot(scope, "scope");
    scope.CmdClose()->click();
    QTest::qWait(20);

    // The rectifier's diodes give the frequency window little to show: the RC low-pass instead.
    m->Unsaved = false;
    m->CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/data/examples/rc_lowpass.ckt";
    window.Core().MnuFileClick(kFileLoad);
    window.Mirror();
    ASSERT_EQ(m->StatusCode, 0) << m->StatusMessage;
    window.Core().ItemFrequencyClick();  // Sweep "Frequency"
    FreqView& freq = window.Sweeps().Freq();
    ASSERT_TRUE(freq.isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&freq));
    freq.CmdSweep()->click();
    QTest::qWait(20);
    Shoot(freq, "freq");
    freq.CmdCircuit()->click();
    m->Unsaved = false;
  }
  if (savedData.isEmpty()) {
    qunsetenv("XDG_DATA_HOME");
  } else {
    qputenv("XDG_DATA_HOME", savedData);
  }
}

}  // namespace
}  // namespace cirvo
