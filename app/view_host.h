// The host a sweep window's core talks to: everything goes to the program's host, and around
// each event service (Host::DoEvents, called from inside a running sweep) the view copies the
// core's controls into its widgets first, so the user sees and acts on the present state.
// With a pacer, the services come at most once per its interval (see event_pacer.h).
#pragma once

#include <functional>
#include <string>

#include "event_pacer.h"
#include "platform/host.h"

namespace cirvo {

class ViewHost : public Host {
 public:
  explicit ViewHost(Host& inner) : inner_(inner) {}

  // Runs before the pending window events are served.
  std::function<void()> BeforeEvents;
  // Unset, every request is served; set, a request that comes sooner than the pacer's interval
  // after the end of the last service returns at once (the events wait for the next one, or for the
  // event loop when the sweep has ended).
  EventPacer* Pacer = nullptr;

  Host& Inner() { return inner_; }

  std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                         const std::string& fallback) override {
    return inner_.GetSetting(app, section, key, fallback);
  }
  void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& value) override {
    inner_.SaveSetting(app, section, key, value);
  }
  MsgResult MessageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                       MsgIcon icon) override {
    return inner_.MessageBox(text, title, buttons, icon);
  }
  std::optional<std::string> FileDialog(const FileDialogRequest& request) override {
    return inner_.FileDialog(request);
  }
  void SetClipboardText(const std::string& text) override { inner_.SetClipboardText(text); }
  std::string ClipboardText() override { return inner_.ClipboardText(); }
  void SetClipboardBitmap(const Bitmap& picture) override { inner_.SetClipboardBitmap(picture); }
  Surface* BeginPrint(bool showSetup, std::string& error) override {
    return inner_.BeginPrint(showSetup, error);
  }
  bool EndPrint() override { return inner_.EndPrint(); }
  bool ShowHelp(const std::string& keyword) override { return inner_.ShowHelp(keyword); }
  bool ShowHelpPage(const std::string& page) override { return inner_.ShowHelpPage(page); }
  void DoEvents() override {
    if (Pacer && !Pacer->Due()) return;
    if (BeforeEvents) BeforeEvents();
    inner_.DoEvents();
    if (Pacer) Pacer->Served();
  }
  double SecondsSinceMidnight() override { return inner_.SecondsSinceMidnight(); }
  double MonotonicSeconds() override { return inner_.MonotonicSeconds(); }
  std::string Date() override { return inner_.Date(); }
  double Random() override { return inner_.Random(); }
  void Beep() override { inner_.Beep(); }
  std::string ProgramFolder() override { return inner_.ProgramFolder(); }
  std::string ProgramPath() override { return inner_.ProgramPath(); }
  std::string CommandLine() override { return inner_.CommandLine(); }
  std::string UserDataFolder() override { return inner_.UserDataFolder(); }
  std::string SystemDataFolders() override { return inner_.SystemDataFolders(); }

 private:
  Host& inner_;
};

}  // namespace cirvo
