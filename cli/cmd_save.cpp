// cirvo-cli save IN.ckt OUT.ckt: loads a circuit file of any layout and writes it in the
// present layout. "-" reads standard input or writes standard output; another file that is
// not a regular one is refused, as the window's "Save" refuses it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli_common.h"
#include "cli_options.h"
#include "cli_output.h"
#include "command.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "model/status.h"

namespace cirvo::cli {
namespace {

constexpr const char* kUsage = "save IN.ckt OUT.ckt";

int RunSave(const std::vector<std::string>& args) {
  const ParsedArgs a = ReadCommandLine(kUsage, args);
  const std::string& out = a.Arguments[1];
  Model m;
  if (LoadForCli(m, a.Arguments[0]) != 0) return 1;
  // What the node numbering found does not matter for the file.
  ClearStatus(m);
  std::string text, error;
  if (!CircuitFileText(m, text, error)) {
    ReportFailure(out, error);
    return kExitOutputFailed;
  }
  return WriteOutput(out, text, SpecialFiles::Refuse) ? kExitDone : kExitOutputFailed;
}

const Command kSave("save", kUsage, &RunSave);

}  // namespace
}  // namespace cirvo::cli
