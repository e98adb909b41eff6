// cirvo-cli save IN.ckt OUT.ckt: loads a circuit file of any layout and writes it in the
// present layout.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli_common.h"
#include "command.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "model/status.h"

namespace cirvo::cli {
namespace {

int RunSave(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: cirvo-cli save IN.ckt OUT.ckt\n");
    return 2;
  }
  Model m;
  if (LoadForCli(m, args[0]) != 0) return 1;
  // What the node numbering found does not matter for the file.
  ClearStatus(m);
  m.CircuitPath = args[1];
  SaveCircuit(m);
  if (m.StatusCode != 0) {
    std::fprintf(stderr, "%s\n", StatusLine(m).c_str());
    return kExitOutputFailed;
  }
  return 0;
}

const Command kSave("save", "save IN.ckt OUT.ckt", &RunSave);

}  // namespace
}  // namespace cirvo::cli
