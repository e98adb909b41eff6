#include "program_scale.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <cmath>
#include <memory>

#include "files/startup.h"
#include "platform/safe_file_writer.h"
#include "qt_host.h"
#include "qt_text.h"

namespace cirvo {

double DesktopScaleFactor(int argc, char** argv) {
  // The platform's own arguments (-platform, -display) count for the probe too.
  int count = argc;
  auto probe = std::make_unique<QGuiApplication>(count, argv);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double factor = screen ? screen->devicePixelRatio() : 1.0;
  probe.reset();
  return factor > 0 ? factor : 1.0;
}

int ChosenScalePercent(double desktopFactor) {
  // The same file and key as the preferences dialog writes (QtHost's layout), named outright:
  // QSettings' fallbacks would be read unchecked. A FIFO or a device in its place would hang
  // the start, so only a regular file is read (QtHost says why once the window is up).
  const std::string file = QtHost::SettingsFile(kSettingsApp);
  if (!IsRegularFileOrAbsent(file)) return NearestScalePercent(desktopFactor);
  QSettings settings(QFile::decodeName(QByteArray::fromStdString(file)), QSettings::IniFormat);
  settings.beginGroup(kSettingsSection);
  const int stored = ScalePercentFromText(ToStdString(settings.value(kScaleKey).toString()));
  return stored != 0 ? stored : NearestScalePercent(desktopFactor);
}

void RequestScale(int percent, double desktopFactor) {
  // Qt multiplies its desktop factor (which includes a QT_SCALE_FACTOR already set) by this
  // one, so the product is the chosen scale.
  const double already = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                             ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                             : 1.0;
  const double factor =
      (already > 0 ? already : 1.0) * (percent / 100.0) / (desktopFactor > 0 ? desktopFactor : 1);
  qputenv("QT_SCALE_FACTOR", QByteArray::number(factor, 'g', 8));
}

int ScaleInUsePercent() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return NearestScalePercent(screen ? screen->devicePixelRatio() : 1.0);
}

}  // namespace cirvo
