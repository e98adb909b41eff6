// CIRVO: the desktop program.
#include <pwd.h>
#include <unistd.h>

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main_window_view.h"
#include "model/model.h"
#include "model/status.h"
#include "platform/safe_file_writer.h"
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
      "  FILE.ckt               open this circuit (after \"--\" a name may begin with \"-\")\n"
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
    // The status line names the circuit by its full path, which the message's head names
    // already: "cirvo: FILE: line N: what", as cirvo-cli says it.
    const std::string& full = m.CircuitPath;
    if (!full.empty() && problem.compare(0, full.size() + 7, full + ", line ") == 0)
      problem.erase(0, full.size() + 2);
    else if (!full.empty() && problem.compare(0, full.size() + 2, full + ": ") == 0)
      problem.erase(0, full.size() + 2);
  } else if (!generators) {
    problem = m.GenDataError;
  } else if (host.UnattendedMessages() > 0) {
    problem = "a message was shown at start (above)";
  } else if (path.empty()) {
    problem = "the command line names no circuit";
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

// The window's command line after Qt took its own options out: "--check-load FILE", or one
// circuit file; "--" ends the options. False (a one-line message, exit status 2) for an
// unknown option.
bool ReadArguments(const std::vector<std::string>& arguments, std::vector<std::string>& files,
                   std::string& checkLoad) {
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "--check-load" || arg.rfind("--check-load=", 0) == 0)) {
      const bool joined = arg.size() > 12;
      if (!joined && i + 1 >= arguments.size()) {
        std::fprintf(stderr,
                     "cirvo: option --check-load needs a value (FILE.ckt) (try 'cirvo --help')\n");
        return false;
      }
      checkLoad = joined ? arg.substr(13) : arguments[++i];
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "cirvo: unknown option '%s' (try 'cirvo --help')\n", arg.c_str());
      return false;
    } else if (!arg.empty()) {
      files.push_back(arg);
    }
  }
  return true;
}

// Without HOME, Qt would keep root's preferences in /.config: the account's own home folder
// stands for it.
void EnsureHome() {
  const char* home = std::getenv("HOME");
  if (home && *home) return;
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && *user->pw_dir)
    setenv("HOME", user->pw_dir, 1);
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
  EnsureHome();
  // A file size limit fails a save with a message, and an interrupt takes the temporary files
  // of the saves under way with it.
  cirvo::IgnoreFileSizeSignal();
  cirvo::RemoveTemporariesOnInterrupt();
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
  std::vector<std::string> files;
  std::string checkLoadFile;
  if (!ReadArguments(arguments, files, checkLoadFile)) return 2;
  const bool checkLoad = !checkLoadFile.empty();
  if (checkLoad) files.insert(files.begin(), checkLoadFile);
  // One circuit at a time: the first opens, the others are named as left out.
  for (size_t i = 1; i < files.size(); ++i)
    std::fprintf(stderr, "cirvo: %s: ignored, only the first circuit (%s) is opened\n",
                 files[i].c_str(), files[0].c_str());
  if (checkLoad) {
    host.SetUnattended(true);
    host.SetCommandLine(checkLoadFile);
  } else {
    host.SetArguments(files.empty() ? std::vector<std::string>{}
                                    : std::vector<std::string>{files[0]});
    // No file: nothing to open (Qt's own list must not be read instead).
    if (files.empty()) host.SetCommandLine("");
  }
  // Every window of the program shows the program's icon.
  const QString icon = QString::fromStdString(host.ProgramFolder() + "/icons/cirvo.png");
  if (QFileInfo::exists(icon)) QApplication::setWindowIcon(QIcon(icon));
  // The tables are large; they live on the heap for the whole run.
  auto model = std::make_unique<cirvo::Model>();
  cirvo::MainWindowView window(*model, host);
  window.Start();
  if (checkLoad) return ReportCheckLoad(*model, host, checkLoadFile, window.windowTitle());
  window.show();
  // Asked once the window is on the screen, so that the question has the window behind it.
  QTimer::singleShot(0, &window, [&window] { window.OfferGettingStarted(); });
  return app.exec();
}
