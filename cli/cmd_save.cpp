// cirvo-cli save IN.ckt OUT.ckt: loads a circuit file of any layout and writes it in the
// present layout.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "command.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "model/status.h"

namespace cirvo::cli {
namespace {

std::string ExecutableFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

int RunSave(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: cirvo-cli save IN.ckt OUT.ckt\n");
    return 2;
  }
  Model m;
  m.ProgramFolder = ExecutableFolder();
  ApplyStartDefaults(m);
  m.CircuitPath = args[0];
  LoadCircuit(m);
  if (m.StatusCode == kStatusNotCircuitFile || m.StatusCode == kStatusReadError) {
    // A read error's message names the file already.
    if (m.StatusCode == kStatusReadError)
      std::fprintf(stderr, "%s\n", m.StatusMessage.c_str());
    else
      std::fprintf(stderr, "%s: %s\n", args[0].c_str(), StatusText(m.StatusCode).c_str());
    return 1;
  }
  // What the node numbering found does not matter for the file.
  ClearStatus(m);
  m.CircuitPath = args[1];
  SaveCircuit(m);
  if (m.StatusCode != 0) {
    std::fprintf(stderr, "%s\n", StatusLine(m).c_str());
    return 1;
  }
  return 0;
}

const Command kSave("save", "save IN.ckt OUT.ckt", &RunSave);

}  // namespace
}  // namespace cirvo::cli
