// The operating system as the core sees it, implemented with Qt: QSettings, QMessageBox,
// QFileDialog, QClipboard, QPrinter, a QTextBrowser help window, the event loop and clocks.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/host.h"

class QPrinter;
class QTextBrowser;
class QWidget;

namespace cirvo {

class PrinterSurface;

// "Circuits (*.ckt)|*.ckt|All files (*.*)|*.*" -> "Circuits (*.ckt);;All files (*.*)".
std::string QtFileFilter(const std::string& filter);

class QtHost : public Host {
 public:
  QtHost();
  ~QtHost() override;

  // The window that owns the dialogs and message boxes.
  void SetParentWindow(QWidget* window);
  // Printing goes to this PDF file without any dialog (scripts and tests); "" = ask.
  void SetPrintToFile(const std::string& pdfPath) { printToFile_ = pdfPath; }
  // Where the help pages are; "" = the "help" folder beside the program.
  void SetHelpFolder(const std::string& folder) { helpFolder_ = folder; }
  // No message box is shown: each is printed on stderr and answered as Escape would answer it
  // (Ok, Cancel or No). For checks that start the program with nobody at the screen.
  void SetUnattended(bool on) { unattended_ = on; }
  int UnattendedMessages() const { return unattendedMessages_; }
  // The command line the program reads, instead of its own arguments.
  void SetCommandLine(const std::string& text) { commandLine_ = text; }
  // The help window, once opened.
  QTextBrowser* HelpWindow() const;
  // The program's arguments as the operating system passed them (bytes, not text: a file
  // name need not be valid UTF-8). Without them CommandLine falls back on Qt's decoded list.
  void SetArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
  // The settings file of an application name (the file QSettings uses for it).
  static std::string SettingsFile(const std::string& app);

  std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                         const std::string& fallback) override;
  void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& value) override;

  MsgResult MessageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                       MsgIcon icon) override;
  std::optional<std::string> FileDialog(const FileDialogRequest& request) override;

  void SetClipboardText(const std::string& text) override;
  std::string ClipboardText() override;
  void SetClipboardBitmap(const Bitmap& picture) override;

  Surface* BeginPrint(bool showSetup, std::string& error) override;
  bool EndPrint() override;

  bool ShowHelp(const std::string& keyword) override;
  bool ShowHelpPage(const std::string& page) override;

  void DoEvents() override;

  double SecondsSinceMidnight() override;
  double MonotonicSeconds() override;
  std::string Date() override;
  double Random() override;
  void Beep() override;

  std::string ProgramFolder() override;
  std::string ProgramPath() override;
  std::string CommandLine() override;
  std::string UserDataFolder() override;
  std::string SystemDataFolders() override;

 private:
  std::string HelpIndex();
  // The help window, made once, looking for pictures and links in the folder of index.
  void MakeHelpWindow(const QString& indexPath);
  void RaiseHelpWindow();
  // False (once with a message on stderr) when the settings file is there but is no regular
  // file: reading a FIFO in its place would hang the program.
  bool SettingsFileUsable(const std::string& app);
  // Tells the user, once a run, that the preferences are not being kept: on stderr and in a
  // message that does not wait for an answer (printed and counted when unattended).
  void WarnSettingsOnce(const std::string& why);
  std::vector<std::string> arguments_;
  bool settingsWarned_ = false;

  QPointer<QWidget> parent_;
  std::string printToFile_;
  std::string helpFolder_;
  bool unattended_ = false;
  int unattendedMessages_ = 0;
  std::optional<std::string> commandLine_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<PrinterSurface> page_;
  QPointer<QTextBrowser> help_;
  QElapsedTimer clock_;
  std::mt19937 random_;
};

}  // namespace cirvo
