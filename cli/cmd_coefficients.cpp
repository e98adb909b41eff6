// cirvo-cli coefficients FILE.ckt: the "Coefficients of Transfer Function T(s)" table of the
// source named in sweep setting 14.
#include <cstdio>
#include <string>
#include <vector>

#include "cli_common.h"
#include "cli_host.h"
#include "command.h"
#include "freq/coefficients.h"
#include "model/notation.h"
#include "model/status.h"

namespace cirvo::cli {
namespace {

// The heading and the table go to stdout only after both checks below have passed, so a circuit
// that is refused leaves just a message on stderr.
int RunCoefficients(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
    std::fprintf(stderr, "usage: cirvo-cli coefficients FILE.ckt\n");
    return 2;
  }
  Model m;
  if (int rc = LoadAndAnalyse(m, args[0], {})) return rc;
  CliHost host;
  FreqState f;
  // Text1[i] takes sweep setting 10 + i, the same layout RunFreq fills in full, so the source name
  // in setting 14 belongs at index 4.
  f.Text1[4].Text = m.SweepSettings[14];
  FindCoefficients(m, f, host);
  // This test comes before the probe count so that a status set by FindCoefficients is reported in
  // its own words.
  if (m.StatusCode != 0) {
    std::fprintf(stderr, "%s: %s\n", args[0].c_str(), StatusLine(m).c_str());
    return 1;
  }
  if (m.ProbeCount == 0 || m.InputCount == 0) {
    std::fprintf(stderr, "%s: No probes or no sources\n", args[0].c_str());
    return 1;
  }
  std::string scale = NumberText(m.TimeScale);
  // The format below already puts a blank before the number; a leading one in the text would print
  // two.
  if (!scale.empty() && scale[0] == ' ') scale.erase(0, 1);
  std::printf("Coefficients of Transfer Function T(s)\n");
  std::printf("T(s) as function of s times %s\n", scale.c_str());
  for (const std::string& line : CoefficientTableLines(m, f)) std::printf("%s\n", line.c_str());
  return 0;
}

const Command kCoefficients("coefficients", "coefficients FILE.ckt", &RunCoefficients);

}  // namespace
}  // namespace cirvo::cli
