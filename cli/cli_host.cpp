/*
 * Answers the core's requests without a user, so that a command never waits: text goes to stderr,
 * and dialogs, printing and help return at once with a fixed result. Settings live in a map that
 * lasts as long as the host.
 */
#include "cli_host.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "cli_common.h"

namespace cirvo::cli {

std::string CliHost::GetSetting(const std::string& app, const std::string& section,
                                const std::string& key, const std::string& fallback) {
  // Looked up with find, since operator[] would insert an empty value that later calls return
  // instead of their fallback.
  auto it = settings_.find({app, section, key});
  return it == settings_.end() ? fallback : it->second;
}

void CliHost::SaveSetting(const std::string& app, const std::string& section,
                          const std::string& key, const std::string& value) {
  settings_[{app, section, key}] = value;
}

MsgResult CliHost::MessageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                              MsgIcon) {
  if (title.empty()) {
    std::fprintf(stderr, "%s\n", text.c_str());
  } else {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  }
  return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgResult::Yes
                                                                            : MsgResult::Ok;
}

std::optional<std::string> CliHost::FileDialog(const FileDialogRequest& request) {
  std::fprintf(stderr, "cirvo-cli: no file chosen for \"%s\" (no dialogs here)\n",
               request.Title.c_str());
  return std::nullopt;
}

Surface* CliHost::BeginPrint(bool, std::string& error) {
  error = "cirvo-cli does not print";
  return nullptr;
}

bool CliHost::ShowHelp(const std::string& keyword) {
  std::fprintf(stderr, "cirvo-cli: no help viewer%s%s\n", keyword.empty() ? "" : " for ",
               keyword.c_str());
  return false;
}

std::string CliHost::ProgramFolder() {
  // The same folder LoadForCli gives the model, so host and model agree.
  return ExecutableFolder();
}

std::string CliHost::ProgramPath() {
  std::error_code ec;
  // The error_code overload does not throw; where the link cannot be read, the bare program name
  // stands in.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("cirvo-cli") : exe.string();
}

std::string CliHost::UserDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // An empty variable counts as unset; HOME=/home/u then gives /home/u/.local/share.
  if (xdg && *xdg) return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/share";
}

}  // namespace cirvo::cli
