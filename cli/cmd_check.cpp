// cirvo-cli check FILE.ckt: loads a circuit file of any layout and prints what it holds: the
// layout, the rows of every part, the probes, the subcircuits and the generator lines of the
// printed report.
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
#include "model/notation.h"
#include "model/record.h"
#include "model/status.h"
#include "platform/raster_surface.h"
#include "sources/gen_catalogue.h"

namespace cirvo::cli {
namespace {

constexpr const char* kUsage = "check FILE.ckt";

// The layout number in the file's header ("" when it has none).
std::string LayoutOf(const std::string& data) {
  RecordReader r(data.substr(0, 63));
  auto magic = r.Field();
  auto version = r.Field();
  return magic && version ? *version : "";
}

// The printed texts laid out as lines: a text printed at x starts at column x / character width.
std::vector<std::string> PrintedLines(const RasterSurface& page) {
  std::vector<std::string> lines(1);
  for (const auto& piece : page.Printed) {
    size_t column = static_cast<size_t>(piece.X / page.CharWidth + 0.5);
    if (lines.back().size() < column) lines.back().resize(column, ' ');
    lines.back() += piece.Text;
    if (piece.Newline) lines.emplace_back();
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

std::string Plural(int n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

int RunCheck(const std::vector<std::string>& args) {
  const std::string path = ReadCommandLine(kUsage, args).Arguments[0];
  Model m;
  std::string text;
  if (LoadForCli(m, path, &text) != 0) return 1;
  // The file was read; what the numbering after the load found is about the circuit.
  std::string analysis;
  if (m.StatusCode != 0) {
    analysis = StatusLine(m);
    while (!analysis.empty() && analysis.back() == ' ') analysis.pop_back();
    ClearStatus(m);
  }

  std::string layout = LayoutOf(text);
  int version = static_cast<int>(LeadingNumber(layout));
  std::printf("circuit: %s\n", (CircuitTitle(path).empty() ? path : CircuitTitle(path)).c_str());
  std::printf("layout: %s%s\n", layout.c_str(), version >= 20 ? " (older layout)" : "");
  if (!m.CircuitInfo.empty()) {
    std::string info = m.CircuitInfo;
    for (char& c : info)
      if (c == '\r') c = ' ';
    std::printf("description: %s\n", info.c_str());
  }
  std::printf("main circuit: %s\n", Plural(m.PartEnd[1] - m.PartEnd[0], "row").c_str());
  int subcircuits = 0;
  for (int k = 1; k <= 6; ++k) {
    if (m.SubSize[k] == 0) continue;
    ++subcircuits;
    std::printf("subcircuit %d: %d pins, %s\n", k, 2 * m.SubSize[k],
                Plural(m.PartEnd[k + 1] - m.PartEnd[k], "row").c_str());
  }
  if (subcircuits == 0) std::printf("subcircuits: none\n");

  std::string probes;
  for (int p = 1; p <= 9; ++p) {
    if (!IsVoltageProbe(m, p) && !IsCurrentProbe(m, p)) continue;
    bool used = false;
    for (int r = 1; r <= m.PartEnd[1]; ++r)
      if (m.Elements[r].Label == p) used = true;
    if (!used) continue;
    probes += (probes.empty() ? "" : ", ") + std::to_string(p) +
              (IsVoltageProbe(m, p) ? " voltage" : " current");
  }
  std::printf("probes: %s\n", probes.empty() ? "none" : probes.c_str());

  RasterSurface page;
  PrintGenerators(m, page);
  std::vector<std::string> lines = PrintedLines(page);
  std::printf("generators:%s\n", lines.empty() ? " none" : "");
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());

  if (!analysis.empty()) std::printf("analysis: %s\n", analysis.c_str());
  if (m.StatusCode != 0) {
    ReportFailure(path, StatusLine(m));
    return 1;
  }
  return 0;
}

const Command kCheck("check", kUsage, &RunCheck);

}  // namespace
}  // namespace cirvo::cli
