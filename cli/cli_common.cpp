/*
 * Takes a Model from start defaults to an analysed circuit and turns a failure into a message on
 * stderr and a 1 that callers can return. Settings given as text go in between the load and the
 * analysis, so the analysis runs with them.
 */
#include "cli_common.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "analysis/analysis_chain.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "model/status.h"
#include "platform/program_folder.h"
#include "platform/safe_file_writer.h"

namespace cirvo::cli {

std::string ExecutableFolder() {
  // The cirvo:: prefix matters: the bare name would find this function and recurse.
  return DataFolderFor(cirvo::ExecutableFolder());
}

int ReportStatus(const Model& m, const std::string& path) {
  std::fprintf(stderr, "cirvo-cli: %s\n", StatusReport(m, path).c_str());
  return 1;
}

int LoadForCli(Model& m, const std::string& path, std::string* text) {
  m.ProgramFolder = ExecutableFolder();
  ApplyStartDefaults(m);
  m.CircuitPath = path;
  std::string data, error;
  if (!ReadFileOrStream(path, data, error, size_t(16) << 20, "file too large for a circuit")) {
    std::fprintf(stderr, "cirvo-cli: %s\n", error.c_str());
    return 1;
  }
  FileServices services;
  services.Text = &data;
  const bool loaded = LoadCircuit(m, services);
  // Moved only now, because the load reads data through services.Text; a failed load hands the
  // text over too.
  if (text) *text = std::move(data);
  return loaded ? 0 : ReportStatus(m, path);
}

bool ParseSet(const std::string& arg, int& slot, std::string& text) {
  size_t eq = arg.find('=');
  // At most two digits, so slot cannot overflow: "7=2m" gives 7 and "2m", "100=x" fails.
  if (eq == std::string::npos || eq == 0 || eq > 2) return false;
  slot = 0;
  for (size_t i = 0; i < eq; ++i) {
    if (arg[i] < '0' || arg[i] > '9') return false;
    slot = slot * 10 + (arg[i] - '0');
  }
  if (slot > 30) return false;
  text = arg.substr(eq + 1);
  return true;
}

bool ParsePasses(const std::string& arg, int& passes) {
  char* end = nullptr;
  const long n = std::strtol(arg.c_str(), &end, 10);
  // Rejects no digits and trailing characters ("5x"); strtol clamps an overflowing number, which
  // then fails the range test.
  if (end == arg.c_str() || *end != '\0' || n < 1 || n > 100000) return false;
  passes = int(n);
  return true;
}

int LoadAndAnalyse(Model& m, const std::string& path, const std::vector<std::string>& sets) {
  if (LoadForCli(m, path) != 0) return 1;
  // The numbering after the load already failed: the analysis would fail the same way.
  if (m.StatusCode != 0) return ReportStatus(m, path);
  for (const std::string& set : sets) {
    int slot = 0;
    std::string text;
    if (ParseSet(set, slot, text)) m.SweepSettings[size_t(slot)] = text;
  }
  RunAnalysisChain(m);
  return m.StatusCode != 0 ? ReportStatus(m, path) : 0;
}

}  // namespace cirvo::cli
