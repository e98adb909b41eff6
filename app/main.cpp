// CIRVO: the desktop program.
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <memory>
#include <string>
#include <vector>

#include "main_window_view.h"
#include "model/model.h"
#include "program_scale.h"
#include "qt_host.h"

int main(int argc, char** argv) {
  {
    // The scale of all windows is given to Qt before the application object exists. The probe
    // may take the platform's own arguments out of its list, so it gets a copy.
    std::vector<char*> probeArgs(argv, argv + argc);
    probeArgs.push_back(nullptr);
    const double desktop = cirvo::DesktopScaleFactor(argc, probeArgs.data());
    cirvo::RequestScale(cirvo::ChosenScalePercent(desktop), desktop);
  }
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Cirvo");
  QCoreApplication::setApplicationName("Cirvo");
  // Every window of the program shows the program's icon.
  const QString icon = QCoreApplication::applicationDirPath() + "/icons/cirvo.png";
  if (QFileInfo::exists(icon)) QApplication::setWindowIcon(QIcon(icon));
  // The tables are large; they live on the heap for the whole run.
  auto model = std::make_unique<cirvo::Model>();
  cirvo::QtHost host;
  // The arguments Qt left (its own options taken out), as bytes: a file manager may pass a
  // file name that is not valid UTF-8.
  host.SetArguments(std::vector<std::string>(argv + 1, argv + argc));
  cirvo::MainWindowView window(*model, host);
  window.Start();
  window.show();
  return app.exec();
}
