// cirvo-cli time FILE.ckt [--passes N] [--set SLOT=TEXT]... [--csv OUT] [--png OUT]: the scope
// window's "New Sweep" without a window, every plotted point written as CSV, the screen as PNG,
// the readings of the last pass on stdout.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "command.h"
#include "freq_cli_common.h"
#include "model/notation.h"
#include "model/status.h"
#include "platform/fake_host.h"
#include "platform/null_surface.h"
#include "platform/recording_surface.h"
#include "png_output.h"
#include "scope/frm_scoop.h"
#include "scope/spectrum.h"
#include "timesim/discretisation.h"

namespace cirvo::cli {
namespace {

constexpr const char* kUsage =
    "time FILE.ckt [--passes N] [--set SLOT=TEXT]... [--csv OUT] [--png OUT]";

int Usage(const char* why = nullptr) {
  if (why) std::fprintf(stderr, "cirvo-cli time: %s\n", why);
  std::fprintf(stderr, "usage: cirvo-cli %s\n", kUsage);
  return 2;
}

// The scripted host with real clocks, so the pass time is the real one.
class HeadlessHost : public FakeHost {
 public:
  double MonotonicSeconds() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

// What the sweep hands over at every drawn stroke.
struct Recorder {
  FrmScoop* Scope = nullptr;
  std::FILE* Csv = nullptr;  // null: no rows wanted
  int Passes = 1;
  int PassesStarted = 0;
};

std::string OutputName(const Model& m, int o) {
  const int probe = m.OutputProbe[size_t(o)];
  const bool voltage = probe >= 0 && probe <= 10 && m.ProbeKind[size_t(probe)] == 2;
  return (voltage ? "V" : "I") + std::to_string(probe);
}

void OnStroke(void* context, const Model& m, const ScopeEngine& s) {
  auto& rec = *static_cast<Recorder*>(context);
  if (s.BeamX == 60 && s.StepsDone == 0) {
    // A pass begins: "Repeat" stays checked until the last one has started.
    ++rec.PassesStarted;
    if (rec.PassesStarted == 1 && rec.Passes > 1) rec.Scope->AutoRetraceMouseUp(true);
    if (rec.PassesStarted >= rec.Passes && rec.Scope->AutoRetrace.Value)
      rec.Scope->AutoRetraceMouseUp(false);
  }
  if (!rec.Csv) return;
  std::fprintf(rec.Csv, "%.9g", double(s.StepsSinceRestart) * s.TimeStep);
  for (int o = 1; o <= m.ProbeCount; ++o) {
    const double sensitivity = s.Sensitivity[size_t(o)];
    const double y = Mat(m, s, m.StateCount + o);
    std::fprintf(rec.Csv, ",%.9g", sensitivity != 0 ? y / sensitivity : y);
  }
  std::fputc('\n', rec.Csv);
}

void WriteReadings(const Model& m, const ScopeEngine& s) {
  for (int k = 1; k <= 6; ++k) {
    if (m.ProbeKind[size_t(k)] < 2) continue;
    const int o = m.ProbeOutput[size_t(k)];
    if (o < 1 || o > m.ProbeCount) continue;
    double sens = s.Sensitivity[size_t(o)];
    if (sens == 0) sens = 1;
    const double n = double(s.SamplesPerSweep) / s.PixelStep;
    const double rms = std::sqrt(s.DmmSumSq[size_t(o)] / n) / std::fabs(sens);
    const double av = s.DmmSum[size_t(o)] / (sens * n);
    const double max = s.DmmMax[size_t(o)] / sens, min = s.DmmMin[size_t(o)] / sens;
    std::printf("%s rms=%.6g av=%.6g max=%.6g min=%.6g pkpk=%.6g\n", OutputName(m, o).c_str(), rms,
                av, max, min, max - min);
  }
}

int RunTime(const std::vector<std::string>& args) {
  std::string path, csv, png;
  std::vector<std::string> sets;
  int passes = 1;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--set" && i + 1 < args.size()) {
      int slot;
      std::string text;
      if (!ParseSet(args[i + 1], slot, text)) return Usage("--set wants SLOT=TEXT, SLOT 0..30");
      sets.push_back(args[++i]);
    } else if (args[i] == "--csv" && i + 1 < args.size()) {
      csv = args[++i];
    } else if (args[i] == "--passes" && i + 1 < args.size()) {
      char* end = nullptr;
      long n = std::strtol(args[i + 1].c_str(), &end, 10);
      if (end == args[i + 1].c_str() || *end != '\0' || n < 1 || n > 100000)
        return Usage("--passes wants a number from 1 to 100000");
      passes = int(n);
      ++i;
    } else if (args[i] == "--png" && i + 1 < args.size()) {
      png = args[++i];
    } else if (path.empty() && !args[i].empty() && args[i][0] != '-') {
      path = args[i];
    } else {
      return Usage();
    }
  }
  if (path.empty()) return Usage();

  auto m = std::make_unique<Model>();
  if (int rc = LoadAndAnalyse(*m, path, sets)) return rc;

  std::FILE* out = nullptr;
  if (csv == "-") {
    out = stdout;
  } else if (!csv.empty()) {
    out = std::fopen(csv.c_str(), "w");
    if (!out) {
      std::fprintf(stderr, "%s: cannot write\n", csv.c_str());
      return kExitOutputFailed;
    }
  }

  HeadlessHost host;
  NullSurface nowhere;
  std::unique_ptr<PngPicture> picture;  // --png: the screen as the window shows it
  if (!png.empty()) {
    std::string error;
    picture = MakePngPicture(PlotKind::Scope, error);
    if (!picture) {
      if (out && out != stdout) std::fclose(out);
      std::fprintf(stderr, "cirvo-cli time: %s\n", error.c_str());
      return kExitOutputFailed;
    }
  }
  Surface& screen = picture ? picture->Picture() : nowhere;
  auto scope = std::make_unique<FrmScoop>(*m, host, screen);
  m->AnalysisMode = 1;
  m->NewAnalysis = true;  // as the Sweep menu's "Time" leaves it
  Recorder rec;
  rec.Scope = scope.get();
  rec.Csv = out;
  rec.Passes = passes;
  if (out) {
    std::fprintf(out, "t");
    for (int o = 1; o <= m->ProbeCount; ++o) std::fprintf(out, ",%s", OutputName(*m, o).c_str());
    std::fprintf(out, "\n");
  }
  scope->S.PointHook = &OnStroke;
  scope->S.PointHookContext = &rec;

  bool shown = scope->Show();
  const auto start = std::chrono::steady_clock::now();
  if (shown) scope->TrigClick();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  scope->S.PointHook = nullptr;

  int rc = 0;
  if (out && out != stdout && std::fclose(out) != 0) {
    std::fprintf(stderr, "%s: cannot write\n", csv.c_str());
    rc = kExitOutputFailed;
  } else if (out == stdout) {
    std::fflush(stdout);
  }
  if (m->StatusCode != 0) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), StatusLine(*m).c_str());
    return 1;
  }
  if (scope->S.SettingsError != 0) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(),
                 scope->S.SettingsError == 1 ? "timebase rejected: the calculation step is too "
                                               "long for the circuit"
                                             : "a channel's Y/div is zero");
    return 1;
  }
  if (picture && !picture->Save(png)) rc = kExitOutputFailed;
  if (out != stdout) {
    WriteReadings(*m, scope->S);
    if (scope->S.FftOutput != 0) {
      RecordingSurface table(7395, 5055);
      PutFFT(*m, scope->S, table);
      std::printf("%s\n", table.PrintedText().c_str());
    }
    std::printf("pass time: %.3f ms\n", seconds * 1000 / passes);
  }
  return rc;
}

const Command kTime("time", kUsage, &RunTime);

}  // namespace
}  // namespace cirvo::cli
