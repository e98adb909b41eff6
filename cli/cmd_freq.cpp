// cirvo-cli freq FILE.ckt [--set SLOT=TEXT]... [--csv OUT] [--png OUT]: the frequency sweep of
// the frequency window (sweep settings 10..20), its points written as CSV and its plot as PNG.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli_common.h"
#include "cli_host.h"
#include "command.h"
#include "freq/coefficients.h"
#include "freq/curves_csv.h"
#include "freq/frequency_sweep.h"
#include "model/notation.h"
#include "model/status.h"
#include "platform/null_surface.h"
#include "platform/safe_file_writer.h"
#include "png_output.h"

namespace cirvo::cli {
namespace {

constexpr const char* kUsage = "freq FILE.ckt [--set SLOT=TEXT]... [--csv OUT] [--png OUT]";

int Usage() {
  std::fprintf(stderr, "usage: cirvo-cli %s\n", kUsage);
  return 2;
}

// The curves as the window exports them; false when they could not all be written.
bool WriteCsv(std::FILE* out, const Model& m, const FreqState& f) {
  const std::string csv = FrequencyCurvesCsv(m, f);
  return std::fwrite(csv.data(), 1, csv.size(), out) == csv.size();
}

int RunFreq(const std::vector<std::string>& args) {
  std::string path, csv, png;
  std::vector<std::string> sets;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--set" && i + 1 < args.size()) {
      int slot;
      std::string text;
      if (!ParseSet(args[i + 1], slot, text)) return Usage();
      sets.push_back(args[++i]);
    } else if (args[i] == "--csv" && i + 1 < args.size()) {
      csv = args[++i];
    } else if (args[i] == "--png" && i + 1 < args.size()) {
      png = args[++i];
    } else if (path.empty() && !args[i].empty() && args[i][0] != '-') {
      path = args[i];
    } else {
      return Usage();
    }
  }
  if (path.empty()) return Usage();

  Model m;
  if (int rc = LoadAndAnalyse(m, path, sets)) return rc;
  CliHost host;
  NullSurface nowhere(7695, 4830);  // without --png only the numbers matter
  std::unique_ptr<PngPicture> picture;
  if (!png.empty()) {
    std::string error;
    picture = MakePngPicture(PlotKind::Frequency, error);
    if (!picture) {
      std::fprintf(stderr, "cirvo-cli freq: %s\n", error.c_str());
      return kExitOutputFailed;
    }
  }
  Surface& plot = picture ? picture->Picture() : nowhere;
  FreqState f;
  FreqControlsFromSettings(m, f);
  m.NewAnalysis = true;
  FindCoefficients(m, f, host);
  if (m.StatusCode == 0) FrequencySweep(m, f, plot, host);
  if (m.StatusCode != 0) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), StatusLine(m).c_str());
    return 1;
  }
  if (m.ProbeCount == 0 || m.InputCount == 0) {
    std::fprintf(stderr, "%s: No probes or no sources\n", path.c_str());
    return 1;
  }
  // The curves are sound; the note tells why the coefficient table is not.
  if (!f.Notice.empty()) std::fprintf(stderr, "%s: %s\n", path.c_str(), f.Notice.c_str());
  if (picture && !picture->Save(png)) return kExitOutputFailed;
  if (csv.empty()) return 0;
  if (csv == "-") {
    WriteCsv(stdout, m, f);
    if (std::fflush(stdout) == 0) return kExitDone;
    std::fprintf(stderr, "cirvo-cli: standard output: cannot write\n");
    return kExitOutputFailed;
  }
  SafeFileWriter out;
  std::string error;
  if (out.Open(csv, error)) {
    WriteCsv(out.Stream(), m, f);
    if (out.Commit(error)) return kExitDone;
  }
  std::fprintf(stderr, "cirvo-cli: %s\n", error.c_str());
  return kExitOutputFailed;
}

const Command kFreq("freq", kUsage, &RunFreq);

}  // namespace
}  // namespace cirvo::cli
