/*
 * Runs the oscilloscope sweep on a surface that shows nothing and keeps what a trace listener
 * hears at each calculation step. RecordHeldPass prepares the model, attaches the recorder for the
 * length of the trigger click, then judges the outcome from the model's status, the scope's
 * settings and the recorded step count. The recorder writes straight into the caller's HeldPass,
 * so a refused run can leave part of a record there.
 */
#include "spice/held_pass.h"

#include <memory>

#include "model/status.h"
#include "platform/null_surface.h"
#include "scope/frm_scoop.h"
#include "timesim/trace_sink.h"

namespace cirvo {
namespace {

// Listens to every calculation step; keeps "Repeat" checked until the last pass has begun.
class StepRecorder : public TraceSink {
 public:
  StepRecorder(FrmScoop& scope, HeldPass& pass, int passes)
      : scope_(scope), pass_(pass), passes_(passes) {}

  bool WantsSteps() const override { return true; }
  void Step(const Model& m, const ScopeEngine& s) override {
    // A restart begins the record anew: the deck replays one continuous run.
    if (s.StepsSinceRestart != pass_.Steps()) Clear(m);
    // Covers the first step of a run: the record is empty and both step counts are 0, so the check
    // above does not size Inputs.
    if (pass_.Inputs.size() != size_t(m.InputCount)) Clear(m);
    for (int i = 1; i <= m.InputCount; ++i)
      pass_.Inputs[size_t(i - 1)].push_back(s.SimVector[size_t(i)]);
    pass_.SwitchStates.push_back(m.SwitchState);
  }
  void PassStart(const Model& /*m*/, const ScopeEngine& /*s*/) override {
    ++started_;
    // With 3 passes "Repeat" goes on at the first start and off at the third; with 1 it is not
    // switched on here.
    if (started_ == 1 && passes_ > 1) scope_.AutoRetraceMouseUp(true);
    if (started_ >= passes_ && scope_.AutoRetrace.Value) scope_.AutoRetraceMouseUp(false);
  }

 private:
  void Clear(const Model& m) {
    pass_.Inputs.assign(size_t(m.InputCount), {});
    pass_.SwitchStates.clear();
  }
  FrmScoop& scope_;
  HeldPass& pass_;
  int passes_;
  int started_ = 0;
};

}  // namespace

bool RecordHeldPass(Model& m, Host& host, int passes, HeldPass& pass, std::string& why) {
  pass = HeldPass{};
  NullSurface nowhere;
  auto scope = std::make_unique<FrmScoop>(m, host, nowhere);
  m.AnalysisMode = 1;
  m.NewAnalysis = true;  // as the Sweep menu's "Time" leaves it
  StepRecorder recorder(*scope, pass, passes);
  scope->Listeners.Add(&recorder);
  if (scope->Show()) scope->TrigClick();
  scope->Listeners.Remove(&recorder);
  pass.TimeStep = scope->S.TimeStep;
  // The status code comes first, so a stopped sweep reports its own reason rather than the lack of
  // steps.
  if (m.StatusCode != 0) {
    why = StatusLine(m);
    return false;
  }
  if (scope->S.SettingsError != 0) {
    why = scope->S.SettingsError == 1
              ? "timebase rejected: the calculation step is too long for the circuit"
              : "a channel's Y/div is zero";
    return false;
  }
  if (pass.Steps() == 0) {
    why = "the sweep ran no calculation step";
    return false;
  }
  return true;
}

}  // namespace cirvo
