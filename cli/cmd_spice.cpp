// cirvo-cli spice FILE.ckt [--tran|--ac] [--held] [--passes N] [--set SLOT=TEXT]... [-o OUT.cir]
// [--force]: the circuit as a SPICE deck for ngspice. A transient deck runs the passes first,
// for the step, the duration and the values the engine held (see spice/spice_deck.h).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli_common.h"
#include "cli_host.h"
#include "cli_options.h"
#include "cli_output.h"
#include "command.h"
#include "spice/spice_deck.h"
#include "spice/spice_export.h"

#ifndef CIRVO_VERSION
// A build that does not define the version still compiles; the deck's writer then reads "CIRVO
// unknown".
#define CIRVO_VERSION "unknown"
#endif

namespace cirvo::cli {
namespace {

// This text is more than a message: it is registered with kSpice, and cirvo-cli reads the accepted
// options from it before RunSpice is called. An option added to the loop below but not here is
// refused as unknown.
constexpr const char* kUsage =
    "spice FILE.ckt [--tran|--ac] [--held] [--passes N] [--set SLOT=TEXT]... [-o OUT.cir] "
    "[--force]";

int RunSpice(const std::vector<std::string>& args) {
  const ParsedArgs a = ReadCommandLine(kUsage, args);
  const std::string& path = a.Arguments[0];
  const std::vector<std::string> sets = a.Values("--set");
  SpiceOptions options;
  options.Writer = std::string("CIRVO ") + CIRVO_VERSION;
  for (const auto& [name, value] : a.Options) {
    if (name == "--tran") options.Analysis = SpiceAnalysis::Transient;
    if (name == "--ac") options.Analysis = SpiceAnalysis::Ac;
  }
  options.Held = a.Has("--held");
  const bool force = a.Has("--force");
  int passes = 1;
  for (const std::string& set : sets) {
    int slot;
    std::string text;
    if (!ParseSet(set, slot, text))
      return UsageError("spice", "--set wants SLOT=TEXT, SLOT 0..30, not '" + set + "'");
  }
  if (a.Has("--passes") && !ParsePasses(a.Value("--passes"), passes))
    return UsageError(
        "spice", "--passes wants a number from 1 to 100000, not '" + a.Value("--passes") + "'");
  // Without -o the deck goes to standard output.
  CliOutput out;
  if (!out.Open(a.Value("-o", "-"))) return kExitOutputFailed;

  auto m = std::make_unique<Model>();
  if (int rc = LoadAndAnalyse(*m, path, sets)) return rc;

  SpiceDeck deck;
  CliHost host;
  std::string why;
  if (!MakeSpiceDeckOfCircuit(*m, options, passes, host, deck, why)) {
    ReportFailure(path, why);
    return 1;
  }

  std::fwrite(deck.Text.data(), 1, deck.Text.size(), out.Stream());  // checked by Commit
  for (const auto& what : deck.Unsupported) ReportFailure(path, "not exported: " + what);
  if (!deck.Unsupported.empty() && !force) {
    // A deck that misses parts goes to standard output as it always did, but it replaces a
    // file only when asked for with --force: a failed command leaves the file alone.
    if (out.IsStandardOutput() && !out.Commit()) return kExitOutputFailed;
    return 1;
  }
  return out.Commit() ? kExitDone : kExitOutputFailed;
}

const Command kSpice("spice", kUsage, &RunSpice);

}  // namespace
}  // namespace cirvo::cli
