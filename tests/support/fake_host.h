// A Host for tests that answers from a script and logs what the core asked for.
//
// Unscripted answers: a message box answers its first button (Ok or Yes), a file dialog is
// cancelled, the printer hands out Printer, ShowHelp answers HelpResult.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/host.h"
#include "support/recording_surface.h"

namespace cirvo {

class FakeHost : public Host {
 public:
  FakeHost();

  // Settings store: (app, section, key) -> value.
  std::map<std::tuple<std::string, std::string, std::string>, std::string> Settings;
  std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                         const std::string& fallback) override;
  void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& value) override;
  bool HasSetting(const std::string& app, const std::string& section, const std::string& key) const;

  // Message boxes.
  struct MessageBoxCall {
    std::string Text;
    std::string Title;
    MsgButtons Buttons = MsgButtons::Ok;
    MsgIcon Icon = MsgIcon::None;
  };
  std::deque<MsgResult> MessageBoxAnswers;
  std::vector<MessageBoxCall> MessageBoxes;
  MsgResult MessageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                       MsgIcon icon) override;

  // File dialogs: each request takes the next answer; nullopt (or none left) = cancelled.
  std::deque<std::optional<std::string>> FileDialogAnswers;
  std::vector<FileDialogRequest> FileDialogs;
  void AnswerFile(const std::string& path) { FileDialogAnswers.emplace_back(path); }
  void AnswerCancel() { FileDialogAnswers.emplace_back(std::nullopt); }
  std::optional<std::string> FileDialog(const FileDialogRequest& request) override;

  // Clipboard.
  std::string Clipboard;
  Bitmap ClipboardPicture;
  bool ClipboardHasBitmap = false;
  int ClipboardWrites = 0;
  void SetClipboardText(const std::string& text) override;
  std::string ClipboardText() override { return Clipboard; }
  void SetClipboardBitmap(const Bitmap& picture) override;

  // Printer. BeginPrint clears Printer's recorded calls and picture (a new document) unless
  // the script says cancel or fail.
  enum class PrintScript { Print, Cancel, Fail };
  PrintScript PrintAnswer = PrintScript::Print;
  std::string PrintError = "No printer available";  // given when PrintAnswer is Fail
  bool EndPrintResult = true;
  RecordingSurface Printer;  // 8 x 11 inches by default
  int BeginPrintCalls = 0;
  int EndPrintCalls = 0;
  int DocumentsPrinted = 0;  // EndPrint calls that succeeded
  bool LastShowSetup = false;
  Surface* BeginPrint(bool showSetup, std::string& error) override;
  bool EndPrint() override;

  // Help viewer.
  std::vector<std::string> HelpRequests;
  bool HelpResult = true;
  bool ShowHelp(const std::string& keyword) override;
  std::vector<std::string> HelpPages;  // pages asked for by name
  bool ShowHelpPage(const std::string& page) override {
    HelpPages.push_back(page);
    return HelpResult;
  }

  // Event servicing: OnDoEvents (if set) runs inside every DoEvents with the call count, so a
  // test can "click" a button in the middle of a long loop.
  int DoEventsCount = 0;
  std::function<void(int)> OnDoEvents;
  void DoEvents() override;

  // Clocks: every read returns the value and then adds the step.
  double Seconds = 12 * 3600.0;  // seconds since midnight
  double SecondsStep = 0;
  double Monotonic = 0;
  double MonotonicStep = 0;
  std::string DateText = "21-12-2026";
  double SecondsSinceMidnight() override;
  double MonotonicSeconds() override;
  std::string Date() override { return DateText; }

  // Deterministic random numbers (64-bit linear congruential generator, top 53 bits).
  void SetSeed(uint64_t seed) { RandomState = seed; }
  uint64_t RandomState = 1;
  int RandomCalls = 0;
  double Random() override;

  int Beeps = 0;
  void Beep() override { ++Beeps; }

  std::string ProgramFolderText = ".";
  std::string ProgramPathText = "./cirvo";
  std::string CommandLineText;
  // Outside the working folder, so a test that starts the program never writes a desktop entry
  // into the source tree or the user's real data folder.
  std::string UserDataFolderText = "/tmp/cirvo-fake-host-user-data";
  std::string ProgramFolder() override { return ProgramFolderText; }
  std::string ProgramPath() override { return ProgramPathText; }
  std::string CommandLine() override { return CommandLineText; }
  std::string UserDataFolder() override { return UserDataFolderText; }
};

}  // namespace cirvo
