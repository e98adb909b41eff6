// Sub-commands of cirvo-cli register themselves with a static Command object in their own file.
#pragma once

#include <string>
#include <vector>

#include "exit_codes.h"

namespace cirvo::cli {

// Returns the process exit code (exit_codes.h): kExitDone, kExitRefused with the message on
// stderr, kExitUsage for a bad argument value, kExitOutputFailed when an output was not written.
using CommandFn = int (*)(const std::vector<std::string>& args);

// usage is the command's synopsis without "cirvo-cli ", and it is also the list of what the
// command accepts: words in capitals or with "|" are the arguments, "[--name VALUE]" an option
// with a value ("..." after it: it may be repeated), "[--name]" an option without one, and
// "[--a|--b]" either of two options without a value (also "-o" forms). Before the
// command runs, cirvo-cli refuses any other option, a missing option value and a wrong number of
// arguments, and answers --help and -h with the command's help (help_text.cpp). The words are
// read the GNU way (--name=VALUE, "--" ends the options; cli_options.h): a command reads its
// own with ReadCommandLine and opens its outputs with CliOutput (cli_output.h).
struct Command {
  Command(const char* name, const char* usage, CommandFn fn);
};

}  // namespace cirvo::cli
