// The host of cirvo-cli: no windows, no dialogs, no settings store. Whatever the core would show
// goes to standard error, and every question has a fixed answer, so a script gets the same
// result on every run:
//
//   message box   the text (after its title) on stderr; answered with its first button: Ok, or
//                 Yes for Yes/No questions, as a user who accepts every question would
//   file dialog   no file chosen (the title on stderr): the command goes on as after "Cancel"
//   printer       none: printing fails with "cirvo-cli does not print"
//   help          none: "no help viewer" on stderr
//   settings      kept for the run only, never written
//   clipboard     kept for the run only (text); pictures are dropped
//   beep          silent
//   random        the same sequence on every run (a 64-bit linear congruential generator
//                 seeded with 1, top 53 bits), so noise sources give reproducible output
//   clocks, date  the real ones
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "sweep/sweep_host.h"

namespace cirvo::cli {

// The clocks, the date and the random sequence are a sweep run's (SweepHost), so a run of
// cirvo-cli sweep gives what cirvo-cli time gives for the same circuit.
class CliHost : public SweepHost {
 public:
  CliHost() : SweepHost(std::string()) {}
  std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                         const std::string& fallback) override;
  void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& value) override;
  MsgResult MessageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                       MsgIcon icon) override;
  std::optional<std::string> FileDialog(const FileDialogRequest& request) override;
  void SetClipboardText(const std::string& text) override { clipboard_ = text; }
  std::string ClipboardText() override { return clipboard_; }
  Surface* BeginPrint(bool showSetup, std::string& error) override;
  bool ShowHelp(const std::string& keyword) override;
  std::string ProgramFolder() override;
  std::string ProgramPath() override;
  std::string UserDataFolder() override;

 private:
  std::map<std::tuple<std::string, std::string, std::string>, std::string> settings_;
  std::string clipboard_;
};

}  // namespace cirvo::cli
