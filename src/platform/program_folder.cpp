/*
 * Finds the folder that holds the program's data, starting from the link to the running
 * executable. The folder beside the program is tried first and the installed layout second, each
 * by looking for the marker file. File system errors arrive as error codes, so a folder that
 * cannot be examined counts as one without data.
 */
#include "platform/program_folder.h"

#include <filesystem>
#include <system_error>

namespace cirvo {

namespace fs = std::filesystem;

namespace {

bool HoldsData(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(folder / kDataMarkerFile, ec);
}

}  // namespace

std::string ExecutablePath() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

std::string ExecutableFolder() {
  std::string exe = ExecutablePath();
  if (exe.empty()) return ".";
  return fs::path(exe).parent_path().string();
}

std::string DataFolderFor(const std::string& programFolder) {
  if (programFolder.empty()) return programFolder;
  fs::path beside(programFolder);
  if (HoldsData(beside)) return programFolder;
  fs::path installed = (beside / ".." / "share" / "cirvo").lexically_normal();
  std::error_code ec;
  // For a programFolder of "." the path is still "../share/cirvo" here and is resolved against the
  // current directory.
  if (installed.is_relative()) installed = fs::absolute(installed, ec).lexically_normal();
  if (!ec && HoldsData(installed)) {
    std::string text = installed.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  }
  return programFolder;
}

bool IsInstalledDataFolder(const std::string& folder) {
  fs::path path = fs::path(folder).lexically_normal();
  // A trailing slash leaves an empty last component, which would hide the folder's name from the
  // comparison below.
  if (!path.has_filename()) path = path.parent_path();
  return path.filename() == "cirvo" && path.parent_path().filename() == "share";
}

}  // namespace cirvo
