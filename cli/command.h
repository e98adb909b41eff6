// Sub-commands of cirvo-cli register themselves with a static Command object in their own file.
#pragma once

#include <string>
#include <vector>

namespace cirvo::cli {

// Returns the process exit code: 0 done, 1 failure (message on stderr), 2 bad usage.
using CommandFn = int (*)(const std::vector<std::string>& args);

struct Command {
  Command(const char* name, const char* usage, CommandFn fn);
};

}  // namespace cirvo::cli
