// CIRVO: the desktop program.
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <memory>

#include "main_window_view.h"
#include "model/model.h"
#include "qt_host.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Cirvo");
  QCoreApplication::setApplicationName("Cirvo");
  cirvo::QtHost host;
  // Every window of the program shows the program's icon.
  const QString icon = QString::fromStdString(host.ProgramFolder() + "/icons/cirvo.png");
  if (QFileInfo::exists(icon)) QApplication::setWindowIcon(QIcon(icon));
  // The tables are large; they live on the heap for the whole run.
  auto model = std::make_unique<cirvo::Model>();
  cirvo::MainWindowView window(*model, host);
  window.Start();
  window.show();
  return app.exec();
}
