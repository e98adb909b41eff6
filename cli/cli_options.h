// The command line of a cirvo-cli command, read the GNU way against the command's usage line
// (command.h says how a usage line lists what a command takes):
//   --name=VALUE or --name VALUE   an option with a value (the value may begin with "-")
//   -o VALUE or -oVALUE            a one-letter option with a value
//   --                             ends the options: every word after it is an argument
//   -                              an argument (standard input or output, as the command says)
// Options and arguments may come in any order. An empty value or argument, a value given to an
// option without one, and an argument outside its "a|b|c" choices are usage errors.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace cirvo::cli {

struct ParsedArgs {
  std::vector<std::string> Arguments;  // in the order given
  // Every option given, in order: its name as in the usage line ("--csv", "-o") and its value
  // ("" for an option without one).
  std::vector<std::pair<std::string, std::string>> Options;

  bool Has(const std::string& name) const;
  // The last value given for name, or fallback.
  std::string Value(const std::string& name, const std::string& fallback = "") const;
  // Every value given for name, in order (repeated options such as --set).
  std::vector<std::string> Values(const std::string& name) const;
};

// Reads args against usage. False with a one-line reason ("unknown option '--x'", "missing
// FILE.ckt") when they do not fit it.
bool ParseCommandLine(const std::string& usage, const std::vector<std::string>& args,
                      ParsedArgs& parsed, std::string& error);

// The arguments of a command that cirvo-cli has checked against its usage line already.
ParsedArgs ReadCommandLine(const std::string& usage, const std::vector<std::string>& args);

// True when one of args before a "--" asks for help (--help, -h); an option's value is none.
bool AsksForHelp(const std::string& usage, const std::vector<std::string>& args);

// Prints "cirvo-cli COMMAND: WHAT (try 'cirvo-cli help COMMAND')" (or, without a command,
// "cirvo-cli: WHAT (try 'cirvo-cli --help')") on stderr and returns kExitUsage.
int UsageError(const std::string& command, const std::string& what);

}  // namespace cirvo::cli
