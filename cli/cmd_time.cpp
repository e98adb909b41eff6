// cirvo-cli time FILE.ckt [--passes N | --steady-state] [--set SLOT=TEXT]... [--csv OUT]
// [--png OUT] [--exact-switching]: the scope window's "New Sweep" without a window, every
// plotted point written as CSV, the screen as PNG, the readings of the last pass on stdout.
// With --steady-state the one pass run and written is the periodic one (the scope's "Steady
// State"), and standard error gets one line with the Newton iterations and the residual.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli_host.h"
#include "cli_options.h"
#include "cli_output.h"
#include "command.h"
#include "freq_cli_common.h"
#include "model/notation.h"
#include "model/status.h"
#include "platform/raster_surface.h"
#include "png_output.h"
#include "scope/labelled_picture.h"
#include "scope/measurements.h"
#include "scope/pass_runner.h"
#include "scope/spectrum.h"
#include "scope/steady_state_run.h"
#include "timesim/trace_record.h"
#include "timesim/trace_sink.h"

namespace cirvo::cli {
namespace {

constexpr const char* kUsage =
    "time FILE.ckt [--passes N] [--set SLOT=TEXT]... [--csv OUT] [--png OUT] "
    "[--exact-switching] [--steady-state] [--labels]";

// Writes each pass's rows from the trace record as the pass ends.
class CsvPasses : public TraceSink {
 public:
  CsvPasses(const TraceRecord& record, std::FILE* csv) : record_(record), csv_(csv) {}

  void PassEnd(const Model& /*m*/, const ScopeEngine& /*s*/) override { Write(record_.Finished()); }
  // After the sweep: the rows of a pass that stopped before the right edge.
  void Flush() { Write(record_.Recording()); }

 private:
  void Write(const TracePass& pass) {
    if (!csv_ || pass.Samples() == 0) return;
    rows_.clear();
    AppendTraceCsvRows(pass, rows_);
    std::fwrite(rows_.data(), 1, rows_.size(), csv_);
  }
  const TraceRecord& record_;
  std::FILE* csv_;
  std::string rows_;
};

void WriteReadings(const Model& m, const ScopeEngine& s) {
  for (const ProbeReading& r : ProbeReadings(m, s))
    std::printf("%s rms=%.6g av=%.6g max=%.6g min=%.6g pkpk=%.6g\n", r.Name.c_str(), r.Rms, r.Av,
                r.Max, r.Min, r.PkPk);
}

int RunTime(const std::vector<std::string>& args) {
  const ParsedArgs a = ReadCommandLine(kUsage, args);
  const std::string& path = a.Arguments[0];
  const std::string png = a.Value("--png");
  const std::vector<std::string> sets = a.Values("--set");
  int passes = 1;
  const bool exact = a.Has("--exact-switching");
  const bool steady = a.Has("--steady-state");
  const bool labels = a.Has("--labels");
  for (const std::string& set : sets) {
    int slot;
    std::string text;
    if (!ParseSet(set, slot, text))
      return UsageError("time", "--set wants SLOT=TEXT, SLOT 0..30, not '" + set + "'");
  }
  if (a.Has("--passes") && !ParsePasses(a.Value("--passes"), passes))
    return UsageError(
        "time", "--passes wants a number from 1 to 100000, not '" + a.Value("--passes") + "'");
  if (labels && png.empty())
    return UsageError("time", "--labels names the texts of the --png picture: give --png OUT");
  if (steady && a.Has("--passes"))
    return UsageError("time", "--steady-state runs the one periodic pass: no --passes");
  if (a.Has("--csv") && IsStandardOutputName(a.Value("--csv")) && IsStandardOutputName(png))
    return UsageError("time", "--csv and --png cannot both go to standard output");

  auto m = std::make_unique<Model>();
  if (int rc = LoadAndAnalyse(*m, path, sets)) return rc;

  CliHost host;

  // A run that fails leaves the old CSV and picture: they are put in place at the end, and
  // only when the run succeeded.
  CliOutput csv, pngOut;
  if (a.Has("--csv") && !csv.Open(a.Value("--csv"))) return kExitOutputFailed;
  if (!png.empty() && !pngOut.Open(png)) return kExitOutputFailed;
  std::FILE* out = csv.IsOpen() ? csv.Stream() : nullptr;

  std::unique_ptr<PngPicture> picture;  // --png: the screen as the window shows it
  if (!png.empty()) {
    std::string error;
    picture = MakePngPicture(PlotKind::Scope, error);
    if (!picture) {
      std::fprintf(stderr, "cirvo-cli time: %s\n", error.c_str());
      return kExitOutputFailed;
    }
  }
  auto runner = std::make_unique<PassRunner>(*m, host, picture ? &picture->Picture() : nullptr);
  CsvPasses rows(runner->Record(), out);
  const std::string header = TraceCsvHeader(TraceChannelsOf(*m, runner->Engine(), nullptr));
  if (out && !steady) {
    std::fwrite(header.data(), 1, header.size(), out);
    runner->Add(&rows);
  }

  const bool prepared = runner->Prepare();
  runner->SetExactSwitching(exact);
  double seconds = 0;
  SteadyStateRun periodic;
  if (prepared && steady) {
    // The step expected to land runs here, into the outputs: that pass is then the proof.
    auto timedPass = [&](const std::vector<double>& states) {
      const auto start = std::chrono::steady_clock::now();
      const bool done = runner->RunFrom(states, 1);
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      return done;
    };
    ShownPass intoOutputs = [&](const std::vector<double>& states, TraceSink& listener,
                                std::vector<double>& end) {
      runner->Add(&listener);
      const bool done = timedPass(states);
      runner->Remove(&listener);
      end = runner->States();
      return done;
    };
    periodic = FindSteadyState(*m, host, exact, {}, {}, intoOutputs);
    if (!periodic.Found) {
      // Nothing is written: the CSV is not committed, the picture not saved.
      const std::string why = m->StatusCode != 0 ? runner->Failure() : periodic.Message;
      ReportFailure(path, why);
      return 1;
    }
    if (!periodic.Outcome.Shown) timedPass(periodic.States);
    if (out) {
      std::fwrite(header.data(), 1, header.size(), out);
      std::string text;
      AppendTraceCsvRows(runner->Record().Finished(), text);
      std::fwrite(text.data(), 1, text.size(), out);
    }
  } else if (prepared) {
    const auto start = std::chrono::steady_clock::now();
    runner->Run(passes);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (!steady) {
    rows.Flush();
    runner->Remove(&rows);
  }
  const ScopeEngine& engine = runner->Engine();

  if (m->StatusCode != 0 || engine.SettingsError != SettingsRefusal::None) {
    ReportFailure(path, runner->Failure());
    return 1;
  }
  int rc = 0;
  if (csv.IsOpen() && !csv.Commit()) rc = kExitOutputFailed;
  if (engine.Exact.UnsettledChains > 0)
    ReportFailure(path, "exact switching: " + std::to_string(engine.Exact.UnsettledChains) +
                            " switching instants did not settle, the first at " +
                            FormatValue(engine.Exact.FirstUnsettledTime) + "s");
  if (steady) std::fprintf(stderr, "%s\n", SteadyStateSummary(periodic.Outcome).c_str());
  if (picture && labels) {
    // The labelled picture: the screen with its time values, scales and readings.
    const std::string data =
        LabelledScopePng(picture->Picture().Snapshot(), ScopeLabelsOf(*m, engine));
    if (data.empty()) {
      ReportFailure(pngOut.Name(), "the picture could not be encoded");
      rc = kExitOutputFailed;
    } else {
      std::fwrite(data.data(), 1, data.size(), pngOut.Stream());  // a short write shows in Commit
      if (!pngOut.Commit()) rc = kExitOutputFailed;
    }
  } else if (picture && !picture->Save(pngOut)) {
    rc = kExitOutputFailed;
  }
  // A CSV or a picture on standard output is all it holds.
  if (!csv.IsStandardOutput() && !pngOut.IsStandardOutput()) {
    WriteReadings(*m, engine);
    if (runner->Spectrum().FftOutput != 0) {
      RasterSurface table(7395, 5055);
      PutFFT(*m, engine, runner->Spectrum(), table);
      std::printf("%s\n", table.PrintedText().c_str());
    }
    std::printf("pass time: %.3f ms\n", seconds * 1000 / passes);
  }
  return rc;
}

const Command kTime("time", kUsage, &RunTime);

}  // namespace
}  // namespace cirvo::cli
