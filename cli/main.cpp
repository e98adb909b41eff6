// cirvo-cli: loads circuits and runs the analyses without a window.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "command.h"

namespace cirvo::cli {
namespace {
struct Entry {
  const char* usage;
  CommandFn fn;
};
std::map<std::string, Entry>& Registry() {
  static std::map<std::string, Entry> commands;
  return commands;
}
}  // namespace

Command::Command(const char* name, const char* usage, CommandFn fn) {
  Registry()[name] = Entry{usage, fn};
}

}  // namespace cirvo::cli

int main(int argc, char** argv) {
  using namespace cirvo::cli;
  if (argc < 2 || Registry().count(argv[1]) == 0) {
    std::fprintf(stderr, "usage: cirvo-cli COMMAND ARGS...\n");
    for (const auto& [name, entry] : Registry()) std::fprintf(stderr, "  cirvo-cli %s\n", entry.usage);
    return 2;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  return Registry()[argv[1]].fn(args);
}
