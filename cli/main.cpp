// cirvo-cli: loads circuits and runs the analyses without a window.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "command.h"
#include "help_text.h"

#ifndef CIRVO_VERSION
#define CIRVO_VERSION "unknown"
#endif

namespace cirvo::cli {
namespace {

// Only the pointer to the usage text is stored, so the string handed to Command must live as long
// as the program, as literals do.
struct Entry {
  const char* usage;
  CommandFn fn;
};
// The map lives inside a function because Command objects in other source files register before
// main, in an order the language does not fix between files. The first call builds it, whichever
// file comes first. Being sorted by name, it also gives the overview its alphabetical order.
std::map<std::string, Entry>& Registry() {
  static std::map<std::string, Entry> commands;
  return commands;
}

// What a command accepts, read from its usage line (see command.h).
struct Accepted {
  std::map<std::string, std::string> options;  // name -> its value's name ("" for none)
  std::vector<std::string> arguments;
};

// Splits the line at blanks and sorts the words into options and arguments. "freq FILE.ckt [--set
// SLOT=TEXT]... [--csv OUT]" yields the argument FILE.ckt and the options --set with value name
// SLOT=TEXT and --csv with OUT.
Accepted ReadUsage(const std::string& usage) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < usage.size()) {
    size_t end = usage.find(' ', start);
    if (end == std::string::npos) end = usage.size();
    if (end > start) words.push_back(usage.substr(start, end - start));
    start = end + 1;
  }
  Accepted accepted;
  for (size_t i = 1; i < words.size(); ++i) {  // words[0] is the command's name
    std::string word = words[i];
    if (word.rfind("[-", 0) == 0) {
      bool closed = false;
      std::string name = word.substr(1);
      // A bracket that closes in the same word marks an option without a value, as in "[--held]".
      if (size_t bracket = name.find(']'); bracket != std::string::npos) {
        name.erase(bracket);
        closed = true;
      }
      std::string value;
      if (!closed && i + 1 < words.size()) {
        value = words[++i];
        // Cutting from the bracket on also removes a "..." behind it: "SLOT=TEXT]..." becomes
        // "SLOT=TEXT". The value name must be a single word ending in the bracket, since erase
        // throws when find has found none.
        value.erase(value.find(']'));
      }
      // "[--tran|--ac]": either option.
      size_t from = 0;
      // For "--tran|--ac" the first round takes positions 0 to 5, the second starts at 7 and takes
      // "--ac"; from is then 12, past the size of 11, and the loop ends. A name without a bar
      // takes one round.
      while (from <= name.size()) {
        size_t bar = name.find('|', from);
        if (bar == std::string::npos) bar = name.size();
        accepted.options[name.substr(from, bar - from)] = value;
        from = bar + 1;
      }
    } else {
      accepted.arguments.push_back(word);
    }
  }
  return accepted;
}

// An empty command name is for errors found before a command is known; the hint then points to the
// general help.
int UsageError(const std::string& command, const std::string& what) {
  if (command.empty())
    std::fprintf(stderr, "cirvo-cli: %s (try 'cirvo-cli --help')\n", what.c_str());
  else
    std::fprintf(stderr, "cirvo-cli %s: %s (try 'cirvo-cli help %s')\n", command.c_str(),
                 what.c_str(), command.c_str());
  return kExitUsage;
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
  for (const auto& [name, entry] : Registry()) {
    const CommandHelp* help = FindCommandHelp(name);
    std::fprintf(out, "  %-13s %s\n", name.c_str(), help ? help->Summary : entry.usage);
  }
  std::fprintf(out, "\nRun 'cirvo-cli help COMMAND' for what a command takes.\n%s",
               kOverviewFooter);
}

// The name must already be registered: operator[] would otherwise add an entry with a null usage.
// main checks this with count before it calls here.
void PrintCommandHelp(const std::string& name) {
  std::printf("usage: cirvo-cli %s\n", Registry()[name].usage);
  if (const CommandHelp* help = FindCommandHelp(name)) {
    std::printf("\n%s: %s.\n\n%s", name.c_str(), help->Summary, help->Details);
  }
}

// Checks the arguments against the command's usage line; kExitDone when they fit.
int CheckArguments(const std::string& name, const std::vector<std::string>& args) {
  const Accepted accepted = ReadUsage(Registry()[name].usage);
  size_t given = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is not treated as an option, so it counts as an argument here. After an option
    // such as --csv it is stepped over as the value and does not get this far.
    if (arg.size() > 1 && arg[0] == '-') {
      auto option = accepted.options.find(arg);
      if (option == accepted.options.end()) return UsageError(name, "unknown option '" + arg + "'");
      // Any following word is accepted as the value, even one that begins with a dash. Whether it
      // makes sense is left to the command itself.
      if (!option->second.empty()) {
        if (i + 1 >= args.size())
          return UsageError(name, "option " + arg + " needs a value (" + option->second + ")");
        ++i;
      }
    } else if (given < accepted.arguments.size()) {
      ++given;
    } else {
      return UsageError(name, "unexpected argument '" + arg + "'");
    }
  }
  // given is also the index of the first argument not supplied: "save a.ckt" leaves it at 1, which
  // reports "missing OUT.ckt".
  if (given < accepted.arguments.size())
    return UsageError(name, "missing " + accepted.arguments[given]);
  return kExitDone;
}

bool AsksForHelp(const std::string& arg) {
  return arg == "--help" || arg == "-h";
}

}  // namespace

// Runs during static initialisation for the commands' static objects, so the registry is filled
// when main starts. Registering a name twice keeps the later entry.
Command::Command(const char* name, const char* usage, CommandFn fn) {
  Registry()[name] = Entry{usage, fn};
}

}  // namespace cirvo::cli

int main(int argc, char** argv) {
  using namespace cirvo::cli;
  if (argc < 2) {
    PrintOverview(stderr);
    return kExitUsage;
  }
  const std::string first = argv[1];
  // The test on argc above makes argv + 2 valid; with only a command name the list is empty.
  std::vector<std::string> args(argv + 2, argv + argc);
  if (AsksForHelp(first)) {
    PrintOverview(stdout);
    return kExitDone;
  }
  if (first == "--version") {
    std::printf("cirvo-cli %s\n", CIRVO_VERSION);
    return kExitDone;
  }
  if (first == "help") {
    if (args.empty()) {
      PrintOverview(stdout);
      return kExitDone;
    }
    if (args.size() > 1) return UsageError("", "help takes one command");
    if (Registry().count(args[0]) == 0) return UsageError("", "unknown command '" + args[0] + "'");
    PrintCommandHelp(args[0]);
    return kExitDone;
  }
  if (first.size() > 1 && first[0] == '-') return UsageError("", "unknown option '" + first + "'");
  if (Registry().count(first) == 0) return UsageError("", "unknown command '" + first + "'");
  // Help is looked for before the arguments are checked, so "freq --help" works without a
  // FILE.ckt.
  for (const std::string& arg : args) {
    if (AsksForHelp(arg)) {
      PrintCommandHelp(first);
      return kExitDone;
    }
  }
  // Commands are entered only with known options, a value after each option that needs one, and
  // the right number of arguments.
  if (int rc = CheckArguments(first, args)) return rc;
  return Registry()[first].fn(args);
}
