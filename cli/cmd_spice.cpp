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
#include "command.h"
#include "platform/safe_file_writer.h"
#include "spice/spice_deck.h"
#include "spice/spice_export.h"

#ifndef CIRVO_VERSION
#define CIRVO_VERSION "unknown"
#endif

namespace cirvo::cli {
namespace {

constexpr const char* kUsage =
    "spice FILE.ckt [--tran|--ac] [--held] [--passes N] [--set SLOT=TEXT]... [-o OUT.cir] "
    "[--force]";

int Usage(const char* why = nullptr) {
  if (why) std::fprintf(stderr, "cirvo-cli spice: %s\n", why);
  std::fprintf(stderr, "usage: cirvo-cli %s\n", kUsage);
  return 2;
}

int RunSpice(const std::vector<std::string>& args) {
  std::string path, out;
  std::vector<std::string> sets;
  SpiceOptions options;
  options.Writer = std::string("CIRVO ") + CIRVO_VERSION;
  bool force = false;
  int passes = 1;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--set" && i + 1 < args.size()) {
      int slot;
      std::string text;
      if (!ParseSet(args[i + 1], slot, text)) return Usage("--set wants SLOT=TEXT, SLOT 0..30");
      sets.push_back(args[++i]);
    } else if (args[i] == "--tran") {
      options.Analysis = SpiceAnalysis::Transient;
    } else if (args[i] == "--ac") {
      options.Analysis = SpiceAnalysis::Ac;
    } else if (args[i] == "--held") {
      options.Held = true;
    } else if (args[i] == "--force") {
      force = true;
    } else if (args[i] == "--passes" && i + 1 < args.size()) {
      if (!ParsePasses(args[++i], passes)) return Usage("--passes wants a number from 1 to 100000");
    } else if (args[i] == "-o" && i + 1 < args.size()) {
      out = args[++i];
    } else if (path.empty() && !args[i].empty() && args[i][0] != '-') {
      path = args[i];
    } else {
      return Usage();
    }
  }
  if (path.empty()) return Usage();

  auto m = std::make_unique<Model>();
  if (int rc = LoadAndAnalyse(*m, path, sets)) return rc;

  SpiceDeck deck;
  CliHost host;
  std::string why;
  if (!MakeSpiceDeckOfCircuit(*m, options, passes, host, deck, why)) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), why.c_str());
    return 1;
  }

  if (out.empty() || out == "-") {
    std::fwrite(deck.Text.data(), 1, deck.Text.size(), stdout);
    std::fflush(stdout);
  } else {
    std::string error;
    if (!WriteFileSafely(out, deck.Text, error)) {
      std::fprintf(stderr, "cirvo-cli spice: %s\n", error.c_str());
      return kExitOutputFailed;
    }
  }
  if (!deck.Unsupported.empty()) {
    for (const auto& what : deck.Unsupported)
      std::fprintf(stderr, "%s: not exported: %s\n", path.c_str(), what.c_str());
    if (!force) return 1;
  }
  return 0;
}

const Command kSpice("spice", kUsage, &RunSpice);

}  // namespace
}  // namespace cirvo::cli
