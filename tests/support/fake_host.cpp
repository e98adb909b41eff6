/*
 * Plays the host's side from scripted answers and keeps a log for tests to inspect. Queued answers
 * are taken from the front, one per call, and defaults take over when a queue is empty. Dialog
 * requests are logged before an answer is chosen, so cancelled ones appear too. Clocks and random
 * numbers come from fields that reads advance, which makes runs repeatable.
 */
#include "support/fake_host.h"

namespace cirvo {

FakeHost::FakeHost() : Printer(11520, 15840, 15) {}

std::string FakeHost::GetSetting(const std::string& app, const std::string& section,
                                 const std::string& key, const std::string& fallback) {
  auto it = Settings.find({app, section, key});
  return it == Settings.end() ? fallback : it->second;
}

void FakeHost::SaveSetting(const std::string& app, const std::string& section,
                           const std::string& key, const std::string& value) {
  Settings[{app, section, key}] = value;
}

bool FakeHost::HasSetting(const std::string& app, const std::string& section,
                          const std::string& key) const {
  return Settings.count({app, section, key}) != 0;
}

MsgResult FakeHost::MessageBox(const std::string& text, const std::string& title,
                               MsgButtons buttons, MsgIcon icon) {
  MessageBoxes.push_back({text, title, buttons, icon});
  if (!MessageBoxAnswers.empty()) {
    MsgResult answer = MessageBoxAnswers.front();
    MessageBoxAnswers.pop_front();
    return answer;
  }
  return (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel) ? MsgResult::Yes
                                                                              : MsgResult::Ok;
}

std::optional<std::string> FakeHost::FileDialog(const FileDialogRequest& request) {
  FileDialogs.push_back(request);
  // An empty queue and a queued nullopt look the same to the caller.
  if (FileDialogAnswers.empty()) return std::nullopt;
  std::optional<std::string> answer = FileDialogAnswers.front();
  FileDialogAnswers.pop_front();
  return answer;
}

void FakeHost::SetClipboardText(const std::string& text) {
  Clipboard = text;
  // Only the flag changes; the earlier picture stays in ClipboardPicture.
  ClipboardHasBitmap = false;
  ++ClipboardWrites;
}

void FakeHost::SetClipboardBitmap(const Bitmap& picture) {
  ClipboardPicture = picture;
  ClipboardHasBitmap = true;
  ++ClipboardWrites;
}

Surface* FakeHost::BeginPrint(bool showSetup, std::string& error) {
  ++BeginPrintCalls;
  LastShowSetup = showSetup;
  // Cancel and failure both return null, so an empty error is what marks a cancel.
  error.clear();
  switch (PrintAnswer) {
    case PrintScript::Cancel:
      return nullptr;
    case PrintScript::Fail:
      error = PrintError.empty() ? "Printer error" : PrintError;
      return nullptr;
    case PrintScript::Print:
      break;
  }
  // Resizing to the current size starts the new document while keeping any page size a test has
  // set.
  Printer.Resize(Printer.ScaleWidth(), Printer.ScaleHeight(), Printer.TwipsPerPixelX());
  Printer.CurrentX = 0;
  Printer.CurrentY = 0;
  return &Printer;
}

bool FakeHost::EndPrint() {
  ++EndPrintCalls;
  if (EndPrintResult) ++DocumentsPrinted;
  return EndPrintResult;
}

bool FakeHost::ShowHelp(const std::string& keyword) {
  HelpRequests.push_back(keyword);
  return HelpResult;
}

void FakeHost::DoEvents() {
  ++DoEventsCount;
  // The count is raised first, so the first call passes 1.
  if (OnDoEvents) OnDoEvents(DoEventsCount);
}

double FakeHost::SecondsSinceMidnight() {
  // With Seconds at 43200 and a step of 0.5, successive reads give 43200, then 43200.5.
  double now = Seconds;
  Seconds += SecondsStep;
  return now;
}

double FakeHost::MonotonicSeconds() {
  double now = Monotonic;
  Monotonic += MonotonicStep;
  return now;
}

double FakeHost::Random() {
  ++RandomCalls;
  RandomState = RandomState * 6364136223846793005ULL + 1442695040888963407ULL;
  // Dropping 11 bits leaves 53, which a double holds exactly; dividing by 2^53 gives a value from
  // 0 up to but not including 1. A state of 2^63 gives 0.5.
  return static_cast<double>(RandomState >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace cirvo
