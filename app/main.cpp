// CIRVO: the desktop program.
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main_window_view.h"
#include "model/model.h"
#include "model/status.h"
#include "program_scale.h"
#include "qt_host.h"
#include "sources/gen_catalogue.h"

#ifndef CIRVO_VERSION
#define CIRVO_VERSION "unknown"
#endif

namespace {

void PrintUsage() {
  std::printf(
      "usage: cirvo [FILE.ckt]\n"
      "       cirvo --check-load FILE.ckt | --help | -h | --version\n"
      "\n"
      "Draws small electronic circuits and analyses them in time and frequency.\n"
      "\n"
      "  FILE.ckt               open this circuit (a name longer than 5 characters)\n"
      "  --check-load FILE.ckt  start without showing a window, load the circuit, say on\n"
      "                         standard output whether it loaded, and end (exit status 0\n"
      "                         when it loaded without any message, else 1)\n"
      "  --help, -h             this text\n"
      "  --version              the program's version\n"
      "\n"
      "The manual page cirvo(1) tells more; cirvo-cli runs the analyses without a window.\n");
}

// The start makes a relative path absolute: compare both as absolute, normal paths.
bool SamePath(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  return a == b || fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
}

// After a start with --check-load: did the circuit load, with its data, without a message?
int ReportCheckLoad(cirvo::Model& m, const cirvo::QtHost& host, const std::string& path,
                    const QString& caption) {
  std::string problem;
  // A circuit loads without the generator data (only a sweep needs it), so it is read here.
  cirvo::GenCatalogue catalogue;
  const bool generators = cirvo::LoadGenCatalogue(m, catalogue);
  if (m.StatusCode != 0) {
    problem = cirvo::StatusLine(m);
    while (!problem.empty() && problem.back() == ' ') problem.pop_back();
  } else if (!generators) {
    problem = m.GenDataError;
  } else if (host.UnattendedMessages() > 0) {
    problem = "a message was shown at start (above)";
  } else if (path.size() <= 5) {
    problem = "the command line names no circuit (5 characters or fewer)";
  } else if (!SamePath(m.CircuitPath, path)) {
    problem = "the circuit was not loaded";
  }
  if (!problem.empty()) {
    std::fprintf(stderr, "cirvo: %s: %s\n", path.c_str(), problem.c_str());
    return 1;
  }
  std::printf("loaded %s\ncaption: %s\ndata folder: %s\n", path.c_str(),
              caption.toStdString().c_str(), m.ProgramFolder.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before any window system is needed.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    PrintUsage();
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("cirvo %s\n", CIRVO_VERSION);
    return 0;
  }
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
  cirvo::QtHost host;
  // The arguments Qt left (its own options taken out), as bytes: a file manager may pass a
  // file name that is not valid UTF-8.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const bool checkLoad = arguments.size() == 2 && arguments[0] == "--check-load";
  if (checkLoad) {
    host.SetUnattended(true);
    host.SetCommandLine(arguments[1]);
  } else {
    host.SetArguments(arguments);
  }
  // Every window of the program shows the program's icon.
  const QString icon = QString::fromStdString(host.ProgramFolder() + "/icons/cirvo.png");
  if (QFileInfo::exists(icon)) QApplication::setWindowIcon(QIcon(icon));
  // The tables are large; they live on the heap for the whole run.
  auto model = std::make_unique<cirvo::Model>();
  cirvo::MainWindowView window(*model, host);
  window.Start();
  if (checkLoad) return ReportCheckLoad(*model, host, arguments[1], window.windowTitle());
  window.show();
  // Asked once the window is on the screen, so that the question has the window behind it.
  QTimer::singleShot(0, &window, [&window] { window.OfferGettingStarted(); });
  return app.exec();
}
