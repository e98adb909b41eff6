// The host of one run of a parameter sweep: no windows, no questions, nothing shared with
// another run, so runs can go on side by side on several threads. It answers like cirvo-cli's
// host does (every question with its first button, no file chosen, the same random sequence
// from the same start), so a run gives what cirvo-cli gives for the same circuit; what the core
// would have shown is kept in Messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"

namespace cirvo {

class SweepHost : public Host {
 public:
  explicit SweepHost(std::string programFolder) : programFolder_(std::move(programFolder)) {}

  std::string GetSetting(const std::string&, const std::string&, const std::string&,
                         const std::string& fallback) override {
    return fallback;
  }
  void SaveSetting(const std::string&, const std::string&, const std::string&,
                   const std::string&) override {}
  MsgResult MessageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                       MsgIcon icon) override;
  std::optional<std::string> FileDialog(const FileDialogRequest&) override { return std::nullopt; }
  void SetClipboardText(const std::string&) override {}
  std::string ClipboardText() override { return {}; }
  void SetClipboardBitmap(const Bitmap&) override {}
  Surface* BeginPrint(bool, std::string& error) override {
    error = "a sweep does not print";
    return nullptr;
  }
  bool EndPrint() override { return false; }
  bool ShowHelp(const std::string&) override { return false; }
  void DoEvents() override {}
  double SecondsSinceMidnight() override;
  double MonotonicSeconds() override;
  std::string Date() override;
  double Random() override;  // 64-bit LCG from 1, top 53 bits: cirvo-cli's sequence
  void Beep() override {}
  std::string ProgramFolder() override { return programFolder_; }
  std::string ProgramPath() override { return {}; }
  std::string CommandLine() override { return {}; }
  std::string UserDataFolder() override { return {}; }

  std::vector<std::string> Messages;

 private:
  std::string programFolder_;
  uint64_t random_ = 1;
};

}  // namespace cirvo
