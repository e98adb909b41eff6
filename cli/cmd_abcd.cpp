// cirvo-cli abcd FILE.ckt: analyses the circuit and prints its state-space matrices.
//
//   TimeScale 1000000
//   StateCount 1
//   InputCount 1
//   OutputCount 1
//   Output 1 Probe V  1
//   ABCD 2 2
//   -0.001 0.001
//   1 0
//
// A and B are per unit of scaled time TimeScale * t; numbers have 9 significant digits.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "analysis/analysis_chain.h"
#include "cli_common.h"
#include "cli_options.h"
#include "command.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "model/model.h"
#include "model/status.h"

namespace cirvo::cli {
namespace {

// 9 significant digits; a negative zero prints as 0.
std::string Number(double x) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", x + 0.0);
  return buf;
}

constexpr const char* kUsage = "abcd FILE.ckt";

int RunAbcd(const std::vector<std::string>& args) {
  const std::string path = ReadCommandLine(kUsage, args).Arguments[0];
  Model m;
  if (LoadForCli(m, path) != 0) return 1;
  RunAnalysisChain(m);
  if (m.StatusCode != 0) return ReportStatus(m, path);

  std::printf("TimeScale %s\n", Number(m.TimeScale).c_str());
  std::printf("StateCount %d\n", m.StateCount);
  std::printf("InputCount %d\n", m.InputCount);
  std::printf("OutputCount %d\n", m.OutputCount);
  // The output rows follow the netlist rows.
  for (int o = 1; o <= m.OutputCount; ++o) {
    const int row = m.GroupEnd[10] + o;
    const std::string name = row < static_cast<int>(m.NetList.size()) ? m.NetList[row].Value : "";
    std::printf("Output %d %s\n", o, name.c_str());
  }
  std::printf("ABCD %d %d\n", m.MatRows, m.MatCols);
  for (int i = 1; i <= m.MatRows; ++i) {
    std::string line;
    for (int j = 1; j <= m.MatCols; ++j) {
      if (j > 1) line += ' ';
      line += Number(m.ABCD[i][j]);
    }
    std::printf("%s\n", line.c_str());
  }
  return 0;
}

const Command kAbcd("abcd", kUsage, &RunAbcd);

}  // namespace
}  // namespace cirvo::cli
