// The scale of all windows. CTest runs these at the normal scale and again with Qt's scale
// factor at 2 and 1.5 (as the program sets it at start from the preference): the canvas keeps
// its drawing at one pixel per unit and is shown enlarged, a whole pixel per screen block at
// whole factors, and a click lands on the same element at every scale.
#include "program_scale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>
#include <string>

#include "files/file_menu.h"
#include "files/startup.h"
#include "main_window_view.h"
#include "model/model.h"
#include "qt_host.h"

namespace cirvo {
namespace {

class QuietHost : public QtHost {
 public:
  MsgResult MessageBox(const std::string&, const std::string&, MsgButtons, MsgIcon) override {
    return MsgResult::Ok;
  }
};

TEST(ProgramScale, TheChoiceNearestTheDesktopsScale) {
  struct Case {
    double factor;
    int percent;
  } cases[] = {{1.0, 100}, {1.2, 100}, {1.25, 100}, {1.3, 150}, {1.5, 150}, {1.75, 150}, {1.8, 200},
               {2.0, 200}, {2.5, 200}, {2.6, 300},  {4.0, 300}, {0.5, 100}, {0.0, 100},  {-1, 100}};
  for (const Case& c : cases) EXPECT_EQ(NearestScalePercent(c.factor), c.percent) << c.factor;
  EXPECT_EQ(ScalePercentFromText("200"), 200);
  EXPECT_EQ(ScalePercentFromText(" 150 "), 150);
  EXPECT_EQ(ScalePercentFromText("175"), 0);
  EXPECT_EQ(ScalePercentFromText("2"), 0);
  EXPECT_EQ(ScalePercentFromText(""), 0);
}

TEST(ProgramScale, TheStoredChoiceWinsOverTheDesktopsScale) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("config"));
  EXPECT_EQ(ChosenScalePercent(1.0), 100);
  EXPECT_EQ(ChosenScalePercent(2.0), 200);
  QuietHost host;
  host.SaveSetting("Cirvo", "Prefs", "Scale", "300");
  EXPECT_EQ(ChosenScalePercent(1.0), 300);
  host.SaveSetting("Cirvo", "Prefs", "Scale", "banana");
  EXPECT_EQ(ChosenScalePercent(1.5), 150);
  // What Qt is asked for: the rest of the way from the desktop's own factor.
  const QByteArray saved = qgetenv("QT_SCALE_FACTOR");
  qunsetenv("QT_SCALE_FACTOR");
  RequestScale(300, 1.5);
  EXPECT_DOUBLE_EQ(qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(), 2.0);
  qputenv("QT_SCALE_FACTOR", "2");
  RequestScale(100, 2.0);
  EXPECT_DOUBLE_EQ(qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(), 1.0);
  if (saved.isEmpty()) {
    qunsetenv("QT_SCALE_FACTOR");
  } else {
    qputenv("QT_SCALE_FACTOR", saved);
  }
}

TEST(ProgramScale, TheCanvasIsItsPictureEnlargedAndClicksMapBack) {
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
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    m->CircuitPath = std::string(CIRVO_SOURCE_DIR) + "/data/examples/bridge_rectifier.ckt";
    window.Core().MnuFileClick(kFileLoad);
    window.Mirror();
    ASSERT_EQ(m->StatusCode, 0) << m->StatusMessage;
    QTest::qWait(20);

    const qreal ratio = window.devicePixelRatioF();
    EXPECT_NEAR(ratio, QGuiApplication::primaryScreen()->devicePixelRatio(), 1e-9);
    // The drawing is the same at every scale: one picture pixel per unit of the window.
    SurfaceWidget* canvas = window.Circuit();
    const QImage picture = canvas->Surface().Image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(picture.size(), canvas->size());
    EXPECT_EQ(picture.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);

    const QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.width(), int(std::lround(canvas->width() * ratio)));
    ASSERT_EQ(shown.height(), int(std::lround(canvas->height() * ratio)));
    const int whole = int(std::lround(ratio));
    if (std::fabs(ratio - whole) < 1e-9) {
      // Each picture pixel is a block of whole x whole screen pixels, exactly.
      const QImage enlarged = picture.scaled(picture.width() * whole, picture.height() * whole,
                                             Qt::IgnoreAspectRatio, Qt::FastTransformation);
      int differing = 0;
      for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
          differing += (shown.pixel(x, y) & 0xFFFFFF) != (enlarged.pixel(x, y) & 0xFFFFFF);
      EXPECT_EQ(differing, 0) << "at scale " << ratio;
      int black = 0;
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) black += (picture.pixel(x, y) & 0xFFFFFF) == 0;
      EXPECT_GT(black, 500);  // the circuit is there to compare
    }

    // A click at the screen pixel of an element's middle selects that element: the mouse
    // arrives in the window's units and maps through the same scale.
    const int row = 2;
    ASSERT_LE(row, m->PartEnd[1]);
    const int loc = m->Elements[size_t(row)].Loc;
    float cx = 0, cy = 0;
    FrmMain::ElementCentre(loc, cx, cy);
    const QPointF screenPixel(cx / 15.0 * ratio + (ratio - 1), cy / 15.0 * ratio + (ratio - 1));
    const QPointF at = screenPixel / ratio;
    const QPointF global = canvas->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(canvas, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(canvas, &release);
    EXPECT_EQ(m->SelectedRow, window.Core().What(loc));
    EXPECT_EQ(m->SelectedRow, row);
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
