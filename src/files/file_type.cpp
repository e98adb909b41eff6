#include "files/file_type.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/safe_file_writer.h"

#if __has_include(<spawn.h>)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// Without spawn.h, RunTool does nothing; the two entries are still written, but no database is
// refreshed.
#define CIRVO_HAVE_SPAWN 1
#endif

#if defined(CIRVO_HAVE_SPAWN)
// POSIX leaves it to the program to declare environ; RunTool hands it to the child so the tool
// sees the same environment.
extern char** environ;
#endif

namespace cirvo {

namespace {

namespace fs = std::filesystem;

// The unsigned loop variable matters: where char is signed, UTF-8 bytes from 0x80 up would be
// negative and count as below 0x20.
bool HasControlCharacter(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

// A desktop entry string value: only the backslash needs its escape.
std::string EscapeValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Failures are ignored: registration is a convenience.
void WriteFile(const fs::path& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return;
  std::string error;
  WriteFileSafely(path.string(), text, error);
}

// The full path of an installed tool found through PATH, "" when there is none.
std::string FindTool(const std::string& name) {
  const char* pathList = std::getenv("PATH");
  std::string list = pathList && *pathList ? pathList : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // The last folder sets start to size + 1, which ends the loop. For "/a:/b" (size 5) start goes
  // 0, 3, 6.
  while (start <= list.size()) {
    size_t colon = list.find(':', start);
    if (colon == std::string::npos) colon = list.size();
    std::string folder = list.substr(start, colon - start);
    start = colon + 1;
    if (folder.empty() || folder[0] != '/') continue;  // only absolute folders
    fs::path candidate = fs::path(folder) / name;
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) {
#if defined(CIRVO_HAVE_SPAWN)
      // A file without execute permission is passed over, so a usable one in a later folder can
      // still be found.
      if (access(candidate.c_str(), X_OK) != 0) continue;
#endif
      return candidate.string();
    }
  }
  return "";
}

// Runs tool with one folder argument, no shell, output discarded; gives up after a while.
void RunTool(const std::string& name, const std::string& folder) {
#if defined(CIRVO_HAVE_SPAWN)
  std::string tool = FindTool(name);
  if (tool.empty()) return;
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {tool, folder};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must stay unchanged and alive until the spawn
  // call returns.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so any non-zero value means there is no child to
  // wait for.
  if (rc != 0) return;
  // The caller is blocked while the tool runs, for about ten seconds at most before the kill. The
  // steady clock keeps changes of the system time out of this limit.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (true) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    // With WNOHANG, 0 means still running; a negative result means the child can't be waited for,
    // so polling on would be pointless.
    if (done == pid || done < 0) return;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Collects the killed child, which would otherwise remain as a zombie process.
      waitpid(pid, &status, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
#else
  (void)name;
  (void)folder;
#endif
}

// The file's text; false when it cannot be read or is larger than any entry the program writes.
bool ReadSmallFile(const fs::path& path, std::string& text) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  const auto size = fs::file_size(path, ec);
  if (ec || size > 64 * 1024) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream out;
  out << in.rdbuf();
  text = out.str();
  return static_cast<bool>(in) || in.eof();
}

// The text without the lines that start with one of the prefixes (the parts that differ
// between the program's own entries: where it was, and what later versions added).
std::string WithoutLines(const std::string& text, std::initializer_list<const char*> prefixes) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(start, end - start);
    start = end;
    size_t first = line.find_first_not_of(" \t");
    bool dropped = false;
    for (const char* prefix : prefixes)
      if (first != std::string::npos &&
          line.compare(first, std::string(prefix).size(), prefix) == 0)
        dropped = true;
    if (!dropped) out += line;
  }
  return out;
}

// Removes the per-user entries that an earlier start of the program wrote (from any folder, by
// any version), once the package's serve instead: they would hide the package's, and point to
// a program that may be gone. Entries the user changed by hand stay.
void RemoveOwnUserEntries(const fs::path& data) {
  const fs::path mime = data / "mime";
  const fs::path applications = data / "applications";
  std::string text;
  std::error_code ec;
  const std::initializer_list<const char*> mimeVaries = {"<sub-class-of ", "<icon "};
  if (ReadSmallFile(mime / "packages" / "cirvo.xml", text) &&
      WithoutLines(text, mimeVaries) == WithoutLines(MimePackageText(), mimeVaries) &&
      fs::remove(mime / "packages" / "cirvo.xml", ec))
    RunTool("update-mime-database", mime.string());
  // Only an entry with the program's absolute path is one the program wrote; the package's
  // names the program on the PATH.
  const std::initializer_list<const char*> entryVaries = {"Exec=\"/",
                                                          "Icon=", "Categories=", "Keywords="};
  if (ReadSmallFile(applications / "cirvo.desktop", text) &&
      text.find("\nExec=\"/") != std::string::npos &&
      WithoutLines(text, entryVaries) == WithoutLines(DesktopEntryText("/", "/"), entryVaries) &&
      fs::remove(applications / "cirvo.desktop", ec))
    RunTool("update-desktop-database", applications.string());
}

}  // namespace

std::string MimePackageText() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" +
         std::string(kCircuitMimeType) +
         "\">\n"
         "    <comment>CIRVO circuit</comment>\n"
         "    <sub-class-of type=\"text/plain\"/>\n"
         "    <icon name=\"application-x-cirvo-circuit\"/>\n"
         "    <glob pattern=\"*.ckt\"/>\n"
         "    <magic priority=\"50\">\n"
         "      <match type=\"string\" offset=\"0\" value=\"&quot;CRV&quot;\"/>\n"
         "    </magic>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

// For example, /opt/50%/a$b becomes "/opt/50%%/a\\$b", outer quotes included.
std::string DesktopExecQuote(const std::string& argument) {
  // The quoting rule escapes " ` $ \ inside quotes; the string escape then doubles every
  // backslash again; "%" starts a field code unless doubled.
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$') {
      quoted += "\\\\";
      quoted += c;
    } else if (c == '\\') {
      // Four backslashes reach the file for one in the path: the string escape reduces them to
      // two, the quoting rule to one.
      quoted += "\\\\\\\\";
    } else if (c == '%') {
      quoted += "%%";
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string DesktopEntryText(const std::string& programPath, const std::string& iconPath) {
  if (programPath.empty() || HasControlCharacter(programPath) || HasControlCharacter(iconPath))
    return "";
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.0\n"
         "Name=CIRVO\n"
         "GenericName=Circuit analysis\n"
         "Comment=Draw small electronic circuits and analyse them in time and frequency\n"
         "Exec=" +
         DesktopExecQuote(programPath) +
         " %f\n"
         "Icon=" +
         EscapeValue(iconPath) +
         "\n"
         "Terminal=false\n"
         "MimeType=" +
         kCircuitMimeType +
         ";\n"
         "Categories=Science;Electronics;\n"
         "Keywords=circuit;electronics;simulation;oscilloscope;Bode plot;filter;SPICE;\n";
}

// Takes a colon-separated folder list. Both files must lie under the same folder: a desktop entry
// in one and a MIME package in another don't count.
bool SystemWideRegistration(const std::string& systemDataFolders) {
  size_t start = 0;
  while (start < systemDataFolders.size()) {
    size_t colon = systemDataFolders.find(':', start);
    if (colon == std::string::npos) colon = systemDataFolders.size();
    std::string folder = systemDataFolders.substr(start, colon - start);
    start = colon + 1;
    if (folder.empty() || folder[0] != '/') continue;  // only absolute folders count
    std::error_code ec1, ec2;
    if (fs::is_regular_file(fs::path(folder) / "applications" / "cirvo.desktop", ec1) &&
        fs::is_regular_file(fs::path(folder) / "mime" / "packages" / "cirvo.xml", ec2))
      return true;
  }
  return false;
}

void RegisterFileType(Host& host) {
  try {
    std::string dataFolder = host.UserDataFolder();
    // The installed package's entries serve every user; a second one per user would only
    // hide them.
    if (SystemWideRegistration(host.SystemDataFolders())) {
      if (!dataFolder.empty()) RemoveOwnUserEntries(fs::path(dataFolder));
      return;
    }
    if (dataFolder.empty()) return;
    fs::path data(dataFolder);
    fs::path mime = data / "mime";
    fs::path applications = data / "applications";
    WriteFile(mime / "packages" / "cirvo.xml", MimePackageText());
    std::string icon = (fs::path(host.ProgramFolder()) / "icons" / "cirvo.png").string();
    // The program's real path, so that the entry survives a moved or removed symbolic link.
    std::error_code ec;
    fs::path program = fs::weakly_canonical(host.ProgramPath(), ec);
    if (ec || host.ProgramPath().empty()) program = host.ProgramPath();
    std::string entry = DesktopEntryText(program.string(), icon);
    if (!entry.empty()) WriteFile(applications / "cirvo.desktop", entry);
    RunTool("update-mime-database", mime.string());
    if (!entry.empty()) RunTool("update-desktop-database", applications.string());
  } catch (...) {
    // Registration is a convenience; the program starts without it.
  }
}

}  // namespace cirvo
