// Passes of the oscilloscope's time sweep without a window: what the scope's "New Sweep" (with
// "Repeat" for more than one pass) does, for every caller that has no window — cirvo-cli, the
// SPICE deck's held pass, the periodic steady state, parameter sweeps, scripts. The runner
// loads the controls from the circuit's sweep settings as the window does when it is shown,
// starts the var source, and runs the engine with the window's own listeners (meters, spectrum,
// screen, trace record), so its results are the window's to the bit.
//
//   PassRunner run(model, host);          // on the model itself, no picture
//   run.Add(&myListener);                 // any TraceSink, after the window's own
//   if (run.Run(3)) use(run.Record().Finished(), run.States());
//   else report(run.Failure());
//
// From given states, for a method that works on the pass map x(T) = P(x(0)):
//
//   run.RecordSteps(true);
//   run.RunFrom(x0, 1);                   // restart at time 0 from x0 instead of the initial
//   x1 = run.States();                    //   states; the states at the pass's end
//   J = run.Steps().StateTransition();    // dx(T)/dx(0) along the switching sequence met
//
// Threads: a runner made with OwnCopy works on its own copy of the circuit tables; runners on
// different threads share nothing but the generator registry, which is built once and only
// read afterwards (RegisterGeneratorKind is for tests: not while runners run). Give each
// runner a host of its own (Host::Random keeps the noise sources' sequence). One runner is used
// from one thread at a time; Stop may be called from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/model.h"
#include "platform/host.h"
#include "platform/null_surface.h"
#include "platform/surface.h"
#include "scope/scope_listeners.h"
#include "timesim/scope_state.h"
#include "timesim/trace_record.h"
#include "timesim/trace_sink.h"

namespace cirvo {

// What a run did to the states, calculation step by calculation step: the step matrices in the
// order the engine applied them, with the switch configuration of each, and the inputs held
// over each step. From it a state at the end follows from the one at the start by
// x <- M [u; x] for every advance; with the switching sequence held, the end states depend on
// the start states through the product of the matrices' state blocks. Not in the log: a state
// clamped at its element's limit after a step (Model::HasLimit), and, with exact switching, how
// the switching instants themselves move with the start states.
struct StepLog {
  struct Advance {
    int64_t Step = 0;  // index into the run's steps (0 = the first step of the run)
    int32_t Key = 0;   // the switch configuration (Model::SwitchState)
    int Units = 0;     // of kFractionUnits: a whole step, or a piece of a split one
    int Matrix = 0;    // index into Matrices
    bool operator==(const Advance&) const = default;
  };
  int Rows = 0;    // states
  int Cols = 0;    // inputs, then states
  int Inputs = 0;  // the first Inputs columns multiply the inputs
  // Every distinct matrix met (per configuration and piece, a new one when it changed),
  // Rows x Cols, row after row.
  std::vector<std::vector<double>> Matrices;
  std::vector<Advance> Advances;   // in the order applied
  std::vector<double> StepInputs;  // Inputs values per calculation step, step after step
  // Advances.size() when each complete pass ended.
  std::vector<size_t> PassEnds;

  int64_t Steps() const { return steps_; }     // calculation steps recorded
  double At(int matrix, int i, int j) const {  // element (i, j) of a matrix, both from 1
    return Matrices[size_t(matrix)][size_t(i - 1) * size_t(Cols) + size_t(j - 1)];
  }
  // The states after advances [from, to) applied to `states`, with the inputs as recorded.
  // The engine's own sums in its own order: a run without limited states ends here to the
  // last bits.
  std::vector<double> Replay(const std::vector<double>& states, size_t from = 0,
                             size_t to = size_t(-1)) const;
  // d x_end / d x_start over advances [from, to) with the switching sequence held: the product
  // of the state blocks (columns Inputs+1..Cols), the latest on the left. Rows x Rows, row
  // after row.
  std::vector<double> StateTransition(size_t from = 0, size_t to = size_t(-1)) const;
  void Clear();

 private:
  friend class PassRunner;
  int64_t steps_ = 0;
};

class PassRunner {
 public:
  static constexpr int kUntilStopped = 0;
  struct OwnCopy {};

  // Runs on `circuit` itself, which is analysed (FindStateEq, BuildABCD): afterwards it shows the
  // run as after the window's sweep (status code, settings as the sweep wrote them back).
  // screen: where the traces are drawn (the scope screen, 7395 x 5055 twips), or null to draw
  // nothing.
  PassRunner(Model& circuit, Host& host, Surface* screen = nullptr);
  // Runs on a copy of `circuit` made now; the caller's tables are never touched.
  PassRunner(OwnCopy, const Model& circuit, Host& host, Surface* screen = nullptr);
  PassRunner(const PassRunner&) = delete;
  PassRunner& operator=(const PassRunner&) = delete;

  Model& Circuit() { return *m_; }
  const Model& Circuit() const { return *m_; }
  ScopeEngine& Engine() { return *s_; }
  const ScopeEngine& Engine() const { return *s_; }
  ScopeControls& Controls() { return *c_; }
  const ScopeControls& Controls() const { return *c_; }
  // The trace record: the pass under way and the last complete one, as the window keeps them.
  const TraceRecord& Record() const { return listeners_->Record; }
  // The spectrum of the channel in settings field 0 over the last complete pass.
  const SpectrumState& Spectrum() const { return listeners_->Spectrum.State(); }

  // Listeners of the caller's, called after the window's own; not owned.
  void Add(TraceSink* listener);
  void Remove(TraceSink* listener) { listeners_->Remove(listener); }

  // The scope's "Exact switching" option (off unless set).
  void SetExactSwitching(bool on) { s_->Exact.Enabled = on; }

  // What the window does when it is shown: the controls from the sweep settings, the var source
  // started. False when the circuit holds a status code (it cannot be swept). The runs call it
  // first when it has not been called. From then on the settings boxes are the controls', as in
  // the window: a new timebase goes into Controls().Text1[7].Text, and every run writes the
  // boxes back into the circuit's SweepSettings. A changed element value needs BuildABCD and
  // ResetCache before the next run, as the window's handlers do.
  bool Prepare();

  // "New Sweep": restarts at time 0 from the circuit's initial states and runs `passes` complete
  // passes, or pass after pass until Stop with kUntilStopped. True when they all ended; false
  // when a setting was refused, a status code stopped the sweep (Failure says which) or the
  // pass count is negative.
  bool Run(int passes = 1);
  // The same from `states` (state k at [k - 1], StateCount of them; missing ones are 0) instead
  // of the initial states. States() then gives the states at the end of the last pass. Unlike
  // a second "New Sweep", which goes on with what the last run left in the engine (the
  // generators' running values, the switch configuration the switches' rules start from),
  // every RunFrom starts from the engine as it stood before the first run, so the same states
  // give the same passes: the pass map of a steady-state method. (Noise sources still draw
  // their next numbers from the host.)
  bool RunFrom(const std::vector<double>& states, int passes = 1);
  // Goes on from where the last run ended, without a restart ("Resume"), for `passes` passes.
  bool Resume(int passes = 1);
  // Ends a run at the end of the pass under way. From any thread, or from a listener.
  void Stop() { stop_ = true; }

  // The states now: after a run, those at its end (state k at [k - 1]).
  std::vector<double> States() const;
  // The states at the end of each complete pass of the last run.
  const std::vector<std::vector<double>>& PassEndStates() const { return passEnds_; }
  // Complete passes of the last run.
  int PassesDone() const { return int(passEnds_.size()); }
  // Why the last run failed, as cirvo-cli reports it (RefusalMessage for a refused setting); empty
  // when it did not fail. A status code stays in the circuit until the caller clears it: a run
  // refuses to start while one is set.
  std::string Failure() const;

  // Keeps the step log of every following run (each run starts it anew); off by default: it
  // copies the inputs and compares the step's matrix with the one kept, about doubling the
  // time of a step.
  void RecordSteps(bool on);
  const StepLog& Steps() const { return log_; }

 private:
  // Counts the passes and ends the run after the last one wanted.
  class PassControl : public TraceSink {
   public:
    explicit PassControl(PassRunner& runner) : r_(runner) {}
    void PassStart(const Model& m, const ScopeEngine& s) override;
    void PassEnd(const Model& m, const ScopeEngine& s) override;

   private:
    PassRunner& r_;
  };
  // Fills the step log.
  class StepRecorder : public TraceSink {
   public:
    explicit StepRecorder(StepLog& log) : log_(log) {}
    void Reset() { latest_.clear(); }
    void SweepStart(const Model& m, const ScopeEngine& s) override;
    void PassEnd(const Model& m, const ScopeEngine& s) override;
    bool WantsSteps() const override { return true; }
    void Step(const Model& m, const ScopeEngine& s) override;
    bool WantsAdvances() const override { return true; }
    void Advance(const Model& m, const ScopeEngine& s, const StateAdvance& advance) override;

   private:
    StepLog& log_;
    // The latest matrix of each configuration and piece size, for matching the next one.
    std::map<std::pair<int32_t, int>, int> latest_;
  };

  void Build(Surface* screen);
  bool Sweep(int passes, bool restart);

  std::unique_ptr<Model> own_;
  Model* m_;
  Host& host_;
  NullSurface nowhere_;
  Surface* screen_ = nullptr;
  std::unique_ptr<ScopeEngine> s_;
  std::unique_ptr<ScopeControls> c_;
  std::unique_ptr<ScopeTraceListeners> listeners_;
  // The engine and the switch configuration as Prepare left them, for RunFrom.
  std::unique_ptr<ScopeEngine> preparedEngine_;
  int32_t preparedSwitchState_ = 0;
  int32_t preparedManualSwitch_ = 0;
  int16_t preparedCacheSlot_ = 0;
  PassControl control_{*this};
  StepLog log_;
  StepRecorder recorder_{log_};
  bool recording_ = false;
  bool prepared_ = false;
  int wanted_ = 1;
  int started_ = 0;
  std::atomic<bool> stop_{false};
  std::vector<std::vector<double>> passEnds_;
};

}  // namespace cirvo
