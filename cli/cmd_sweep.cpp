// cirvo-cli sweep FILE.ckt --vary REF=VALUES ...: the circuit run for every combination of the
// given values of its elements or generator settings, on every core, one CSV row per run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli_common.h"
#include "cli_options.h"
#include "cli_output.h"
#include "command.h"
#include "sweep/parameter_sweep.h"

namespace cirvo::cli {
namespace {

constexpr const char* kUsage =
    "sweep FILE.ckt [--vary REF=VALUES]... [--time|--freq] [--at F] [--passes N] "
    "[--steady-state] [--exact-switching] [--set SLOT=TEXT]... [--jobs N] [--seed S] [--power "
    "P*Q]... [--thd P] "
    "[--csv OUT]";

int Usage(const std::string& why) {
  return UsageError("sweep", why);
}

// Accepts digits only, up to most. The first character is tested because strtoull would also take
// leading spaces and a sign, turning "-1" into a huge number. value may have been overwritten even
// when the result is false.
bool ParseWhole(const std::string& text, unsigned long long most, unsigned long long& value) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  value = std::strtoull(text.c_str(), &end, 10);
  return *end == '\0' && value <= most;
}

int RunSweep(const std::vector<std::string>& args) {
  const ParsedArgs a = ReadCommandLine(kUsage, args);
  const std::string& path = a.Arguments[0];
  const std::vector<std::string> sets = a.Values("--set");
  SweepRequest request;
  for (const std::string& v : a.Values("--vary")) {
    const size_t eq = v.find('=');
    // Both sides of the first '=' must hold text: "R1", "=1k" and "R1=" are refused, while
    // "R1=1k,2.2k" becomes the pair "R1" and "1k,2.2k". The values themselves are not read here.
    if (eq == std::string::npos || eq == 0 || eq + 1 == v.size())
      return Usage("--vary wants REF=VALUES (R1=1k,2.2k or C1=log:100u:4.7m:5), not '" + v + "'");
    request.Vary.push_back({v.substr(0, eq), v.substr(eq + 1)});
  }
  // Only checks the form, so that a mistyped setting is refused before the circuit is loaded; the
  // parsed slot and text are dropped and parsed again once there is a model to hold them.
  for (const std::string& set : sets) {
    int slot;
    std::string text;
    if (!ParseSet(set, slot, text))
      return Usage("--set wants SLOT=TEXT, SLOT 0..30, not '" + set + "'");
  }
  const bool passesGiven = a.Has("--passes");
  if (passesGiven && !ParsePasses(a.Value("--passes"), request.Passes))
    return Usage("--passes wants a number from 1 to 100000, not '" + a.Value("--passes") + "'");
  request.SteadyState = a.Has("--steady-state");
  request.ExactSwitching = a.Has("--exact-switching");
  if (a.Has("--jobs")) {
    unsigned long long n = 0;
    // ParseWhole has no lower limit, so 0 is refused separately. The limit of 1024 also keeps the
    // cast to int in range.
    if (!ParseWhole(a.Value("--jobs"), 1024, n) || n == 0)
      return Usage("--jobs wants a number from 1 to 1024, not '" + a.Value("--jobs") + "'");
    request.Jobs = int(n);
  }
  if (a.Has("--seed")) {
    unsigned long long seed = 0;
    if (!ParseWhole(a.Value("--seed"), ~0ULL, seed))
      return Usage("--seed wants a whole number, not '" + a.Value("--seed") + "'");
    request.Seed = seed;
  }
  request.Power = a.Values("--power");
  request.Thd = a.Values("--thd");
  const bool time = a.Has("--time"), freq = a.Has("--freq"), at = a.Has("--at");
  request.AtFrequency = a.Value("--at");
  if (request.Vary.empty()) return Usage("nothing to vary: give --vary REF=VALUES");
  if (time && freq) return Usage("--time or --freq, not both");
  // Unequal flags mean one was given without the other, so this one test covers both mistakes.
  if (freq != at) return Usage("--freq needs --at F, and --at goes with --freq");
  // passesGiven is tested, not request.Passes, so that an explicit --passes counts whatever its
  // number.
  if (freq && (passesGiven || request.ExactSwitching || request.SteadyState))
    return Usage("--passes, --steady-state and --exact-switching are settings of the time sweep");
  if (request.SteadyState && passesGiven)
    return Usage("--steady-state runs the one periodic pass: no --passes");
  // With neither --time nor --freq the sweep is a time sweep.
  request.Analysis = freq ? SweepAnalysis::Freq : SweepAnalysis::Time;

  auto base = std::make_unique<Model>();
  if (LoadForCli(*base, path) != 0) return 1;
  // A load can return 0 and still leave a status from the node numbering; such a circuit is
  // refused before any run.
  if (base->StatusCode != 0) return ReportStatus(*base, path);
  for (const std::string& set : sets) {
    int slot = 0;
    std::string text;
    // Set after the load, so that loading cannot overwrite it. When a slot occurs twice, the later
    // entry in sets wins.
    if (ParseSet(set, slot, text)) base->SweepSettings[size_t(slot)] = text;
  }

  // The output is opened first: a sweep of an hour is not run for a file that cannot be
  // written; a sweep that fails leaves an old file as it was.
  CliOutput out;
  if (!out.Open(a.Has("--csv") ? a.Value("--csv") : "-")) return kExitOutputFailed;
  SweepTable table;
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  if (!RunParameterSweep(*base, request, table, error)) {
    out.Cancel();
    ReportFailure(path, error);
    return 1;
  }
  // Taken before the CSV text is built, so the time covers RunParameterSweep but not the writing.
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  size_t refused = 0;
  // The last column holds each run's message, and a text that is not empty marks a refused run:
  // "", "x", "" counts 1. The table must have at least one column here.
  for (const std::string& message : table.Columns.back().Texts) refused += !message.empty();

  const std::string text = table.Csv();
  std::fwrite(text.data(), 1, text.size(), out.Stream());
  if (!out.Commit()) return kExitOutputFailed;
  // The summary goes to standard output, so it is left out when the CSV is there, where it would
  // end up among the rows.
  if (!out.IsStandardOutput())
    std::printf("%zu runs, %zu refused, %.3f s\n", table.Rows, refused, seconds);
  // Refused runs are told on stderr, yet the exit code stays kExitDone: the table was written, and
  // its rows carry the reasons.
  if (refused > 0)
    ReportFailure(path, std::to_string(refused) + " of " + std::to_string(table.Rows) +
                            " runs refused (see the message column)");
  return kExitDone;
}

const Command kSweep("sweep", kUsage, &RunSweep);

}  // namespace
}  // namespace cirvo::cli
