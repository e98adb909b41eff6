// cirvo-cli coefficients FILE.ckt: the "Coefficients of Transfer Function T(s)" table of the
// source named in sweep setting 14.
#include <cstdio>
#include <string>
#include <vector>

#include "cli_common.h"
#include "cli_host.h"
#include "cli_options.h"
#include "cli_output.h"
#include "command.h"
#include "freq/coefficients.h"
#include "model/notation.h"
#include "model/status.h"

namespace cirvo::cli {
namespace {

constexpr const char* kUsage = "coefficients FILE.ckt";

int RunCoefficients(const std::vector<std::string>& args) {
  const std::string path = ReadCommandLine(kUsage, args).Arguments[0];
  Model m;
  if (int rc = LoadAndAnalyse(m, path, {})) return rc;
  CliHost host;
  FreqState f;
  f.Text1[4].Text = m.SweepSettings[14];
  FindCoefficients(m, f, host);
  if (m.StatusCode != 0) {
    ReportFailure(path, StatusLine(m));
    return 1;
  }
  if (m.ProbeCount == 0 || m.InputCount == 0) {
    ReportFailure(path, "No probes or no sources");
    return 1;
  }
  std::string scale = NumberText(m.TimeScale);
  if (!scale.empty() && scale[0] == ' ') scale.erase(0, 1);
  std::printf("Coefficients of Transfer Function T(s)\n");
  std::printf("T(s) as function of s times %s\n", scale.c_str());
  for (const std::string& line : CoefficientTableLines(m, f)) std::printf("%s\n", line.c_str());
  // Without trustworthy coefficients the table holds only the notice: not a success.
  return f.CurvesDirect ? 1 : 0;
}

const Command kCoefficients("coefficients", kUsage, &RunCoefficients);

}  // namespace
}  // namespace cirvo::cli
