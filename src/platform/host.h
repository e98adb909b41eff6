// What the operating system offers the core: settings, questions, file dialogs, clipboard,
// printer, help, event servicing, clocks. The Qt program implements it; tests use FakeHost.
#pragma once

#include <optional>
#include <string>

#include "platform/surface.h"

namespace cirvo {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgResult { Ok, Cancel, Yes, No };

struct FileDialogRequest {
  bool Save = false;
  std::string StartFolder;
  std::string FileName;
  std::string Filter;  // "Circuits (*.ckt)|*.ckt|All files (*.*)|*.*"
  std::string DefaultExt;
  std::string Title;
};

class Host {
 public:
  virtual ~Host() = default;

  // Per-user settings store: application, section, key.
  virtual std::string GetSetting(const std::string& app, const std::string& section,
                                 const std::string& key, const std::string& fallback) = 0;
  virtual void SaveSetting(const std::string& app, const std::string& section,
                           const std::string& key, const std::string& value) = 0;

  virtual MsgResult MessageBox(const std::string& text, const std::string& title,
                               MsgButtons buttons, MsgIcon icon) = 0;
  // The chosen file, or nullopt when the user cancelled.
  virtual std::optional<std::string> FileDialog(const FileDialogRequest& request) = 0;

  virtual void SetClipboardText(const std::string& text) = 0;
  virtual std::string ClipboardText() = 0;
  virtual void SetClipboardBitmap(const Bitmap& picture) = 0;

  // Starts a printed document. Returns the page surface, or nullptr when the user cancelled
  // (error stays empty) or printing failed (error says why).
  virtual Surface* BeginPrint(bool showSetup, std::string& error) = 0;
  // Ends the document; false when the page could not be printed.
  virtual bool EndPrint() = 0;

  // Opens the help viewer on the contents (empty keyword) or a keyword search.
  // False when no help could be found.
  virtual bool ShowHelp(const std::string& keyword) = 0;
  // Opens the help viewer on one page of the help ("getting_started.html"); false when the
  // page is not there. Hosts without a help viewer keep this default.
  virtual bool ShowHelpPage(const std::string& /*page*/) { return false; }

  // Lets pending window events run (from inside long loops).
  virtual void DoEvents() = 0;

  virtual double SecondsSinceMidnight() = 0;
  virtual double MonotonicSeconds() = 0;
  virtual std::string Date() = 0;  // the date as printed on the report
  virtual double Random() = 0;     // uniform in [0, 1)
  virtual void Beep() = 0;

  virtual std::string ProgramFolder() = 0;
  virtual std::string ProgramPath() = 0;  // the program file itself
  virtual std::string CommandLine() = 0;
  // Where per-user data lives ($XDG_DATA_HOME or ~/.local/share).
  virtual std::string UserDataFolder() = 0;
  // The system-wide data folders, separated by ':' ($XDG_DATA_DIRS or its default). The
  // default answer, "", knows none: a scripted host never sees the machine's installed files.
  virtual std::string SystemDataFolders() { return ""; }
};

}  // namespace cirvo
