// cirvo-cli sweep FILE.ckt --vary REF=VALUES ...: the circuit run for every combination of the
// given values of its elements or generator settings, on every core, one CSV row per run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli_common.h"
#include "command.h"
#include "platform/safe_file_writer.h"
#include "sweep/parameter_sweep.h"

namespace cirvo::cli {
namespace {

constexpr const char* kUsage =
    "sweep FILE.ckt [--vary REF=VALUES]... [--time|--freq] [--at F] [--passes N] "
    "[--steady-state] [--exact-switching] [--set SLOT=TEXT]... [--jobs N] [--seed S] [--power "
    "P*Q]... [--thd P] "
    "[--csv OUT]";

int Usage(const std::string& why) {
  std::fprintf(stderr, "cirvo-cli sweep: %s\n", why.c_str());
  std::fprintf(stderr, "usage: cirvo-cli %s\n", kUsage);
  return kExitUsage;
}

bool ParseWhole(const std::string& text, unsigned long long most, unsigned long long& value) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  value = std::strtoull(text.c_str(), &end, 10);
  return *end == '\0' && value <= most;
}

int RunSweep(const std::vector<std::string>& args) {
  std::string path, csv;
  std::vector<std::string> sets;
  SweepRequest request;
  bool time = false, freq = false, at = false, passesGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool valued = i + 1 < args.size();
    if (a == "--vary" && valued) {
      const std::string& v = args[++i];
      const size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0 || eq + 1 == v.size())
        return Usage("--vary wants REF=VALUES (R1=1k,2.2k or C1=log:100u:4.7m:5)");
      request.Vary.push_back({v.substr(0, eq), v.substr(eq + 1)});
    } else if (a == "--time") {
      time = true;
    } else if (a == "--freq") {
      freq = true;
    } else if (a == "--at" && valued) {
      request.AtFrequency = args[++i];
      at = true;
    } else if (a == "--passes" && valued) {
      if (!ParsePasses(args[++i], request.Passes))
        return Usage("--passes wants a number from 1 to 100000");
      passesGiven = true;
    } else if (a == "--steady-state") {
      request.SteadyState = true;
    } else if (a == "--exact-switching") {
      request.ExactSwitching = true;
    } else if (a == "--set" && valued) {
      int slot;
      std::string text;
      if (!ParseSet(args[i + 1], slot, text)) return Usage("--set wants SLOT=TEXT, SLOT 0..30");
      sets.push_back(args[++i]);
    } else if (a == "--jobs" && valued) {
      unsigned long long n = 0;
      if (!ParseWhole(args[++i], 1024, n) || n == 0)
        return Usage("--jobs wants a number from 1 to 1024");
      request.Jobs = int(n);
    } else if (a == "--seed" && valued) {
      unsigned long long s = 0;
      if (!ParseWhole(args[++i], ~0ULL, s)) return Usage("--seed wants a whole number");
      request.Seed = s;
    } else if (a == "--power" && valued) {
      request.Power.push_back(args[++i]);
    } else if (a == "--thd" && valued) {
      request.Thd.push_back(args[++i]);
    } else if (a == "--csv" && valued) {
      csv = args[++i];
    } else if (path.empty() && !a.empty() && a[0] != '-') {
      path = a;
    } else {
      return Usage("'" + a + "' is not understood here");
    }
  }
  if (path.empty()) return Usage("no circuit file");
  if (request.Vary.empty()) return Usage("nothing to vary: give --vary REF=VALUES");
  if (time && freq) return Usage("--time or --freq, not both");
  if (freq != at) return Usage("--freq needs --at F, and --at goes with --freq");
  if (freq && (passesGiven || request.ExactSwitching || request.SteadyState))
    return Usage("--passes, --steady-state and --exact-switching are settings of the time sweep");
  if (request.SteadyState && passesGiven)
    return Usage("--steady-state runs the one periodic pass: no --passes");
  request.Analysis = freq ? SweepAnalysis::Freq : SweepAnalysis::Time;

  auto base = std::make_unique<Model>();
  if (LoadForCli(*base, path) != 0) return 1;
  if (base->StatusCode != 0) return ReportStatus(*base, path);
  for (const std::string& set : sets) {
    int slot = 0;
    std::string text;
    if (ParseSet(set, slot, text)) base->SweepSettings[size_t(slot)] = text;
  }

  // The output is opened first: a sweep of an hour is not run for a file that cannot be written.
  SafeFileWriter out;
  std::string error;
  const bool toFile = !csv.empty() && csv != "-";
  if (toFile && !out.Open(csv, error)) {
    std::fprintf(stderr, "cirvo-cli: %s\n", error.c_str());
    return kExitOutputFailed;
  }
  SweepTable table;
  const auto start = std::chrono::steady_clock::now();
  if (!RunParameterSweep(*base, request, table, error)) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  size_t refused = 0;
  for (const std::string& message : table.Columns.back().Texts) refused += !message.empty();

  const std::string text = table.Csv();
  if (!toFile) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
      std::fprintf(stderr, "cirvo-cli: standard output: cannot write\n");
      return kExitOutputFailed;
    }
  } else {
    if (std::fwrite(text.data(), 1, text.size(), out.Stream()) != text.size() ||
        !out.Commit(error)) {
      std::fprintf(stderr, "cirvo-cli: %s\n", error.empty() ? csv.c_str() : error.c_str());
      return kExitOutputFailed;
    }
    std::printf("%zu runs, %zu refused, %.3f s\n", table.Rows, refused, seconds);
  }
  if (refused > 0)
    std::fprintf(stderr, "%s: %zu of %zu runs refused (see the message column)\n", path.c_str(),
                 refused, table.Rows);
  return kExitDone;
}

const Command kSweep("sweep", kUsage, &RunSweep);

}  // namespace
}  // namespace cirvo::cli
