// "Repeat" on the bridge rectifier example, pass after pass, as the oscilloscope window runs it:
// passes per second with the traces drawn on the window's Qt picture, and with the whole window
// (widgets copied back and window events served every third point), on the offscreen display.
// Next to it the same passes drawn on nothing, so the cost of the drawing and the window shows.
//
// This program needs the Qt part of the program (cirvo_qt), so it is kept out of the bench/
// programs that link the core only; build it with cirvo_qt and benchmark::benchmark.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>

#include "analysis/analysis_chain.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "model/model.h"
#include "platform/null_surface.h"
#include "platform/plot_pictures.h"
#include "qt_host.h"
#include "qt_surface.h"
#include "scope/frm_scoop.h"
#include "scope_view.h"
#include "support/fake_host.h"

namespace {

using namespace cirvo;

std::unique_ptr<Model> OpenBridge() {
  auto m = std::make_unique<Model>();
  m->ProgramFolder = CIRVO_SOURCE_DIR "/data";
  ApplyStartDefaults(*m);
  m->CircuitPath = CIRVO_SOURCE_DIR "/data/examples/bridge_rectifier.ckt";
  LoadCircuit(*m);
  if (m->StatusCode == 0) RunAnalysisChain(*m);
  m->AnalysisMode = 1;
  m->NewAnalysis = true;
  return m;
}

// Counts the strokes the sweep hands to its listeners.
struct StrokeCounter : TraceSink {
  long Strokes = 0;
  void Stroke(const Model&, const ScopeEngine&, const TraceStroke&) override { ++Strokes; }
};

// One pass per iteration: "Resume" after a pass that ended at the right edge starts the next
// one from the present state, which is what "Repeat" does between its passes.
template <typename Resume>
void RunPasses(benchmark::State& state, Model& m, FrmScoop& scope, Resume& resume) {
  if (m.StatusCode != 0) {
    state.SkipWithError("the bridge rectifier example did not load or analyse");
    return;
  }
  StrokeCounter counter;
  scope.Listeners.Add(&counter);
  for (auto _ : state) resume();
  scope.Listeners.Remove(&counter);
  const long points = counter.Strokes;
  state.counters["passes/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  // Drawn strokes per pass: shows that every iteration was a whole pass.
  state.counters["points/pass"] = double(points) / double(state.iterations());
}

void BM_PassDrawnOnNothing(benchmark::State& state) {
  auto m = OpenBridge();
  FakeHost host;
  NullSurface screen;
  FrmScoop scope(*m, host, screen);
  if (!scope.Show()) state.SkipWithError("the window hid itself");
  scope.TrigClick();
  auto resume = [&] { scope.CmdResumeMouseUp(FrmScoop::kLeftButton); };
  RunPasses(state, *m, scope, resume);
}
BENCHMARK(BM_PassDrawnOnNothing)->Unit(benchmark::kMillisecond);

void BM_PassDrawnOnQtPicture(benchmark::State& state) {
  auto m = OpenBridge();
  FakeHost host;
  QtSurface screen(kScopePlotPicture.WidthTwips, kScopePlotPicture.HeightTwips, 15);
  screen.SetFont(kScopePlotPicture.FontName, kScopePlotPicture.FontPoints, false);
  FrmScoop scope(*m, host, screen);
  if (!scope.Show()) state.SkipWithError("the window hid itself");
  scope.TrigClick();
  auto resume = [&] { scope.CmdResumeMouseUp(FrmScoop::kLeftButton); };
  RunPasses(state, *m, scope, resume);
}
BENCHMARK(BM_PassDrawnOnQtPicture)->Unit(benchmark::kMillisecond);

void BM_PassInTheWindow(benchmark::State& state) {
  auto m = OpenBridge();
  QtHost host;
  ScopeView view(*m, host);
  if (!view.ShowFromMenu()) state.SkipWithError("the window hid itself");
  view.Core().TrigClick();
  auto resume = [&] {
    view.Core().CmdResumeMouseUp(FrmScoop::kLeftButton);
    view.Mirror();
    QApplication::processEvents();  // the repaint of the picture
  };
  RunPasses(state, *m, view.Core(), resume);
}
BENCHMARK(BM_PassInTheWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
