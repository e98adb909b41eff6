// cirvo-cli freq FILE.ckt [--set SLOT=TEXT]... [--csv OUT] [--png OUT]: the frequency sweep of
// the frequency window (sweep settings 10..20), its points written as CSV and its plot as PNG.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli_common.h"
#include "cli_host.h"
#include "cli_options.h"
#include "cli_output.h"
#include "command.h"
#include "freq/coefficients.h"
#include "freq/curves_csv.h"
#include "freq/frequency_sweep.h"
#include "freq/labelled_plot.h"
#include "model/notation.h"
#include "model/status.h"
#include "platform/null_surface.h"
#include "png_output.h"

namespace cirvo::cli {
namespace {

constexpr const char* kUsage =
    "freq FILE.ckt [--set SLOT=TEXT]... [--csv OUT] [--png OUT] [--labels]";

int RunFreq(const std::vector<std::string>& args) {
  const ParsedArgs a = ReadCommandLine(kUsage, args);
  const std::string& path = a.Arguments[0];
  const std::string png = a.Value("--png");
  const std::vector<std::string> sets = a.Values("--set");
  const bool labels = a.Has("--labels");
  if (labels && png.empty())
    return UsageError("freq", "--labels names the texts of the --png picture: give --png OUT");
  for (const std::string& set : sets) {
    int slot;
    std::string text;
    if (!ParseSet(set, slot, text))
      return UsageError("freq", "--set wants SLOT=TEXT, SLOT 0..30, not '" + set + "'");
  }
  if (a.Has("--csv") && IsStandardOutputName(a.Value("--csv")) && IsStandardOutputName(png))
    return UsageError("freq", "--csv and --png cannot both go to standard output");
  Model m;
  if (int rc = LoadAndAnalyse(m, path, sets)) return rc;
  // Opened before the sweep, so that an output that cannot be written stops it at once; put
  // in place only when the sweep succeeded.
  CliOutput csv, pngOut;
  if (a.Has("--csv") && !csv.Open(a.Value("--csv"))) return kExitOutputFailed;
  if (!png.empty() && !pngOut.Open(png)) return kExitOutputFailed;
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
    ReportFailure(path, StatusLine(m));
    return 1;
  }
  if (m.ProbeCount == 0 || m.InputCount == 0) {
    ReportFailure(path, "No probes or no sources");
    return 1;
  }
  // The curves are sound; the note tells why the coefficient table is not.
  if (!f.Notice.empty()) ReportFailure(path, f.Notice);
  if (picture && labels) {
    // The labelled picture: the plot with the scales and a line per probe.
    const std::string data = LabelledFreqPng(picture->Picture().Snapshot(), FreqLabelsOf(m, f));
    if (data.empty()) {
      ReportFailure(pngOut.Name(), "the picture could not be encoded");
      return kExitOutputFailed;
    }
    std::fwrite(data.data(), 1, data.size(), pngOut.Stream());  // a short write shows in Commit
    if (!pngOut.Commit()) return kExitOutputFailed;
  } else if (picture && !picture->Save(pngOut)) {
    return kExitOutputFailed;
  }
  if (csv.IsOpen()) {
    const std::string text = FrequencyCurvesCsv(m, f);
    std::fwrite(text.data(), 1, text.size(), csv.Stream());  // a short write shows in Commit
    if (!csv.Commit()) return kExitOutputFailed;
  }
  return kExitDone;
}

const Command kFreq("freq", kUsage, &RunFreq);

}  // namespace
}  // namespace cirvo::cli
