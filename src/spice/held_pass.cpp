#include "spice/held_pass.h"

#include <memory>
#include <string>

#include "scope/pass_runner.h"
#include "timesim/trace_sink.h"

namespace cirvo {
namespace {

// Listens to every calculation step.
class StepRecorder : public TraceSink {
 public:
  explicit StepRecorder(HeldPass& pass) : pass_(pass) {}

  bool WantsSteps() const override { return true; }
  void Step(const Model& m, const ScopeEngine& s) override {
    // A restart begins the record anew: the deck replays one continuous run.
    if (s.StepsSinceRestart != pass_.Steps()) Clear(m);
    if (pass_.Inputs.size() != size_t(m.InputCount)) Clear(m);
    for (int i = 1; i <= m.InputCount; ++i)
      pass_.Inputs[size_t(i - 1)].push_back(s.SimVector[size_t(i)]);
    pass_.SwitchStates.push_back(m.SwitchState);
  }

 private:
  void Clear(const Model& m) {
    pass_.Inputs.assign(size_t(m.InputCount), {});
    pass_.SwitchStates.clear();
  }
  HeldPass& pass_;
};

}  // namespace

bool RecordHeldPass(Model& m, Host& host, int passes, HeldPass& pass, std::string& why) {
  pass = HeldPass{};
  auto runner = std::make_unique<PassRunner>(m, host);
  StepRecorder recorder(pass);
  runner->Add(&recorder);
  runner->Run(passes < 1 ? 1 : passes);  // a count of 0 would run until stopped
  runner->Remove(&recorder);
  pass.TimeStep = runner->Engine().TimeStep;
  why = runner->Failure();
  if (!why.empty()) return false;
  if (pass.Steps() == 0) {
    why = "the sweep ran no calculation step";
    return false;
  }
  return true;
}

}  // namespace cirvo
