// What `cirvo-cli help COMMAND` and `COMMAND --help` print beyond the usage line. The manual
// page cirvo-cli(1) says the same at length; a new command adds its entry here and there.
#pragma once

#include <string>

namespace cirvo::cli {

struct CommandHelp {
  const char* Summary;  // one line for the command list
  const char* Details;  // the paragraphs after the usage line, each line ending in "\n"
};

// The help of a command, or nullptr when it has none yet.
const CommandHelp* FindCommandHelp(const std::string& name);

// The closing lines of the overview: the sweep settings pointer and the exit codes.
extern const char* const kOverviewFooter;

}  // namespace cirvo::cli
