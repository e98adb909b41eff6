// cirvo-cli list FILE.ckt net|sorted|state|debug|switch|refs: prints one of the circuit listings,
// or the references of its elements and generator settings.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "analysis/analysis_chain.h"
#include "analysis/element_refs.h"
#include "analysis/listings.h"
#include "cli_common.h"
#include "cli_options.h"
#include "command.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "model/status.h"

namespace cirvo::cli {
namespace {

int ListModeOf(const std::string& name) {
  static const char* kNames[] = {"net", "sorted", "state", "debug", "switch"};
  for (int i = 0; i < 5; ++i)
    if (name == kNames[i]) return i + 1;
  return 0;
}

constexpr const char* kUsage = "list FILE.ckt net|sorted|state|debug|switch|refs";

// One line per reference: reference, tab, kind, tab, text.
int ListRefs(const std::string& path) {
  Model m;
  if (LoadForCli(m, path) != 0) return 1;
  for (const ElementRef& ref : ListedRefs(m)) std::printf("%s\n", RefLine(m, ref).c_str());
  return 0;
}

int RunList(const std::vector<std::string>& args) {
  const ParsedArgs a = ReadCommandLine(kUsage, args);
  const std::string& path = a.Arguments[0];
  if (a.Arguments[1] == "refs") return ListRefs(path);
  const int mode = ListModeOf(a.Arguments[1]);
  Model m;
  if (LoadForCli(m, path) != 0) return 1;
  // The sorted list, the state and the switch table come from the analysis.
  bool analysed = mode == 2 || mode == 3 || mode == 5;
  if (analysed) RunAnalysisChain(m);
  // Before any sweep the inputs are 0 and the states hold their initial values.
  std::vector<double> sim(kMatCols, 0.0);
  for (int n = 1; n <= m.StateCount && m.InputCount + n < kMatCols; ++n)
    sim[m.InputCount + n] = m.StateInit[n];
  for (const std::string& line : ListingLines(m, mode, sim)) std::printf("%s\n", line.c_str());
  if (analysed && m.StatusCode != 0) return ReportStatus(m, path);
  return 0;
}

const Command kList("list", kUsage, &RunList);

}  // namespace
}  // namespace cirvo::cli
