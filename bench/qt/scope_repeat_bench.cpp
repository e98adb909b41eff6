// "Repeat" on the bridge rectifier example, pass after pass, as the oscilloscope window runs it:
// passes per second with the traces drawn on the window's Qt picture, and with the whole window
// (widgets copied back and window events served), on the display Qt is given (offscreen unless
// QT_QPA_PLATFORM says otherwise; scope_repeat_xvfb.sh runs it in a real window under Xvfb).
// Next to it the same passes drawn on nothing, so the cost of the drawing and the window shows.
//
// BM_RepeatInTheWindow/0 serves the window events at every request of the sweep (every third
// point), /16 at most once per 16 ms display frame, as the program does.
//
// CIRVO_REPEAT_SHOT=file.png: before the benchmarks, saves a picture of the whole screen taken
// in the middle of a "Repeat" run (to look at the window as it draws).
//
// This program needs the Qt part of the program (cirvo_qt), so it is kept out of the bench/
// programs that link the core only; build it with cirvo_qt and benchmark::benchmark.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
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
#include "view_host.h"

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

// Counts the event services that reach the program's host.
struct ServiceCounter : ViewHost {
  using ViewHost::ViewHost;
  long Services = 0;
  void DoEvents() override {
    ++Services;
    ViewHost::DoEvents();
  }
};

// Ends "Repeat" after a number of passes, as unticking the box does: the pass under way is the
// last. AtPass (if set) runs at the end of pass AtPassNumber.
struct PassLimit : TraceSink {
  explicit PassLimit(ScopeControls& c) : Controls(c) {}
  ScopeControls& Controls;
  int Limit = 0;
  int Passes = 0;
  int AtPassNumber = 0;
  std::function<void()> AtPass;
  void PassEnd(const Model&, const ScopeEngine&) override {
    ++Passes;
    if (AtPass && Passes == AtPassNumber) AtPass();
    if (Passes >= Limit) Controls.AutoRetrace.Value = false;
  }
};

// The window shown as the circuit window shows it, on the screen, after a first "New Sweep".
bool ShowScope(ScopeView& view) {
  if (!view.ShowFromMenu()) return false;
  QElapsedTimer waited;
  waited.start();
  while (!(view.windowHandle() && view.windowHandle()->isExposed()) && waited.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  view.Trig()->click();
  QApplication::processEvents();
  return true;
}

constexpr int kPassesPerRun = 25;

void BM_RepeatInTheWindow(benchmark::State& state) {
  auto m = OpenBridge();
  if (m->StatusCode != 0) {
    state.SkipWithError("the bridge rectifier example did not load or analyse");
    return;
  }
  QtHost qtHost;
  ServiceCounter host(qtHost);
  ScopeView view(*m, host);
  view.Pacer().SetInterval(std::chrono::milliseconds(state.range(0)));
  if (!ShowScope(view)) {
    state.SkipWithError("the window hid itself");
    return;
  }
  PassLimit limit(view.Core().C);
  view.Core().Listeners.Add(&limit);
  long passes = 0;
  host.Services = 0;
  for (auto _ : state) {
    limit.Passes = 0;
    limit.Limit = kPassesPerRun;
    view.AutoRetrace()->click();    // "Repeat": pass after pass until the limit
    QApplication::processEvents();  // the picture of the last pass
    passes += limit.Passes;
  }
  view.Core().Listeners.Remove(&limit);
  state.counters["passes/s"] = benchmark::Counter(double(passes), benchmark::Counter::kIsRate);
  state.counters["services/pass"] = double(host.Services) / double(std::max(1L, passes));
  state.counters["passes/run"] = double(passes) / double(state.iterations());
}
BENCHMARK(BM_RepeatInTheWindow)->Arg(0)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// A picture of the screen while "Repeat" runs, taken between two event services: what the
// display server shows at that moment.
int SaveRepeatShot(const QString& file) {
  auto m = OpenBridge();
  if (m->StatusCode != 0) return 1;
  QtHost host;
  ScopeView view(*m, host);
  if (!ShowScope(view)) return 1;
  PassLimit limit(view.Core().C);
  limit.Limit = 60;
  limit.AtPassNumber = 40;
  bool saved = false;
  limit.AtPass = [&] {
    QScreen* screen = QGuiApplication::primaryScreen();
    saved = screen && screen->grabWindow(0).save(file);
  };
  view.Core().Listeners.Add(&limit);
  view.AutoRetrace()->click();
  view.Core().Listeners.Remove(&limit);
  std::fprintf(stderr, "%s %s after %d passes\n", saved ? "saved" : "could not save",
               file.toLocal8Bit().constData(), limit.Passes);
  return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!qEnvironmentVariableIsEmpty("CIRVO_REPEAT_SHOT") &&
      SaveRepeatShot(qEnvironmentVariable("CIRVO_REPEAT_SHOT")) != 0)
    return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
