// cirvo-cli: loads circuits and runs the analyses without a window.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cli_options.h"
#include "cli_output.h"
#include "command.h"
#include "help_text.h"
#include "platform/safe_file_writer.h"

#ifndef CIRVO_VERSION
#define CIRVO_VERSION "unknown"
#endif

namespace cirvo::cli {
namespace {

struct Entry {
  // Only the pointer is kept, so the usage text must live as long as the program, as a string
  // literal does.
  const char* usage;
  CommandFn fn;
};
// Command objects in other files register before main, in no fixed order; the local static makes
// sure the map exists for the first of them.
std::map<std::string, Entry>& Registry() {
  static std::map<std::string, Entry> commands;
  return commands;
}

void PrintOverview(std::FILE* out) {
  std::fprintf(out,
               "usage: cirvo-cli COMMAND ARGS...\n"
               "       cirvo-cli help [COMMAND] | --help | -h | --version\n"
               "\n"
               "Loads CIRVO circuit files (.ckt) and runs the program's analyses without a "
               "window.\n"
               "\n"
               "Commands:\n");
  // The map is sorted by name, so the list does not depend on the order of registration.
  for (const auto& [name, entry] : Registry()) {
    const CommandHelp* help = FindCommandHelp(name);
    std::fprintf(out, "  %-13s %s\n", name.c_str(), help ? help->Summary : entry.usage);
  }
  std::fprintf(out, "\nRun 'cirvo-cli help COMMAND' for what a command takes.\n%s",
               kOverviewFooter);
}

void PrintCommandHelp(const std::string& name) {
  // operator[] would add an entry with a null usage for an unknown name, so main checks the name
  // with count first.
  std::printf("usage: cirvo-cli %s\n", Registry()[name].usage);
  if (const CommandHelp* help = FindCommandHelp(name)) {
    std::printf("\n%s: %s.\n\n%s", name.c_str(), help->Summary, help->Details);
  }
}

// Checks the arguments against the command's usage line; kExitDone when they fit.
int CheckArguments(const std::string& name, const std::vector<std::string>& args) {
  // The parsed result is dropped here; the command reads its own arguments again.
  ParsedArgs parsed;
  std::string error;
  if (!ParseCommandLine(Registry()[name].usage, args, parsed, error))
    return UsageError(name, error);
  return kExitDone;
}

}  // namespace

Command::Command(const char* name, const char* usage, CommandFn fn) {
  // A second command of the same name replaces the first without a message.
  Registry()[name] = Entry{usage, fn};
}

}  // namespace cirvo::cli

int main(int argc, char** argv) {
  using namespace cirvo::cli;
  // A file size limit fails the write (with a message) instead of killing the process, and an
  // interrupt takes the temporary files of the outputs under way with it.
  cirvo::IgnoreFileSizeSignal();
  cirvo::RemoveTemporariesOnInterrupt();
  TakeOverStandardOutput();
  // No arguments is wrong usage, hence stderr and code 2; --help prints the same text to stdout
  // with code 0.
  if (argc < 2) {
    PrintOverview(stderr);
    return kExitUsage;
  }
  const std::string first = argv[1];
  // Needs argc >= 2, checked above; with exactly 2 the list is empty.
  std::vector<std::string> args(argv + 2, argv + argc);
  if (first == "--help" || first == "-h") {
    PrintOverview(stdout);
    return FinishStandardOutput(kExitDone);
  }
  if (first == "--version") {
    std::printf("cirvo-cli %s\n", CIRVO_VERSION);
    return FinishStandardOutput(kExitDone);
  }
  if (first == "help") {
    if (args.empty()) {
      PrintOverview(stdout);
      return FinishStandardOutput(kExitDone);
    }
    if (args.size() > 1) return UsageError("", "help takes one command");
    if (Registry().count(args[0]) == 0) return UsageError("", "unknown command '" + args[0] + "'");
    PrintCommandHelp(args[0]);
    return FinishStandardOutput(kExitDone);
  }
  // A lone "-" is no option and falls through to the unknown command message.
  if (first.size() > 1 && first[0] == '-') return UsageError("", "unknown option '" + first + "'");
  if (Registry().count(first) == 0) return UsageError("", "unknown command '" + first + "'");
  // Comes before CheckArguments, so that "time --help" is answered although its file is missing.
  if (AsksForHelp(Registry()[first].usage, args)) {
    PrintCommandHelp(first);
    return FinishStandardOutput(kExitDone);
  }
  // Relies on kExitDone being 0: any other code ends the program before the command runs.
  if (int rc = CheckArguments(first, args)) return rc;
  return FinishStandardOutput(Registry()[first].fn(args));
}
