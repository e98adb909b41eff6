/*
 * Runs time sweeps without a window and keeps what they produced. Run, RunFrom and Resume all go
 * through Sweep, which prepares the circuit if needed, sets the repeat box and hands the listeners
 * to TimeSweep. During the sweep PassControl counts passes, stores the states at each pass end and
 * unchecks the box to finish, while StepRecorder fills the step log when recording is on. Prepare
 * also keeps a snapshot of the engine and switch configuration, which RunFrom restores so that its
 * runs start alike.
 */
#include "scope/pass_runner.h"

#include <algorithm>

#include "model/status.h"
#include "scope/scope_grid.h"
#include "scope/sweep_setup.h"
#include "timesim/discretisation.h"
#include "timesim/time_sweep.h"

namespace cirvo {

// --- the step log ---

void StepLog::Clear() {
  Rows = Cols = Inputs = 0;
  Matrices.clear();
  Advances.clear();
  StepInputs.clear();
  PassEnds.clear();
  steps_ = 0;
}

std::vector<double> StepLog::Replay(const std::vector<double>& states, size_t from,
                                    size_t to) const {
  // The default end is the largest size_t and is cut to the log's length here. An empty range
  // returns the start states unchanged.
  to = std::min(to, Advances.size());
  // With one input and two states, w[1] is the input, w[2] and w[3] are the states and w[0] stays
  // unused.
  std::vector<double> w(size_t(Cols) + 1, 0.0);  // as SimVector: inputs, then states, from 1
  for (int k = 1; k <= Rows; ++k)
    w[size_t(Inputs + k)] = size_t(k - 1) < states.size() ? states[size_t(k - 1)] : 0;
  std::vector<double> next(size_t(Rows) + 1);
  for (size_t a = from; a < to; ++a) {
    const Advance& advance = Advances[a];
    for (int i = 1; i <= Inputs; ++i)
      w[size_t(i)] = StepInputs[size_t(advance.Step) * size_t(Inputs) + size_t(i - 1)];
    const std::vector<double>& mat = Matrices[size_t(advance.Matrix)];
    for (int i = 1; i <= Rows; ++i) {
      const double* row = mat.data() + size_t(i - 1) * size_t(Cols);
      double sum = 0;
      for (int col = 1; col <= Cols; ++col) sum += w[size_t(col)] * row[col - 1];
      // The new states are gathered apart because every row must still read the old ones; they are
      // copied back after the last row.
      next[size_t(i)] = sum;
    }
    for (int i = 1; i <= Rows; ++i) w[size_t(Inputs + i)] = next[size_t(i)];
  }
  return std::vector<double>(w.begin() + Inputs + 1, w.end());
}

std::vector<double> StepLog::StateTransition(size_t from, size_t to) const {
  to = std::min(to, Advances.size());
  const size_t n = size_t(Rows);
  std::vector<double> product(n * n, 0.0), next(n * n);
  // Starting from the identity makes an empty range give the identity.
  for (size_t i = 0; i < n; ++i) product[i * n + i] = 1;
  for (size_t a = from; a < to; ++a) {
    const std::vector<double>& mat = Matrices[size_t(Advances[a].Matrix)];
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = 0; j < n; ++j) {
        double sum = 0;
        // The later block multiplies from the left, and the offset Inputs skips the input columns.
        // With one state and blocks 0.5 then 0.8, the result is 0.4.
        for (size_t l = 0; l < n; ++l)
          sum += mat[i * size_t(Cols) + size_t(Inputs) + l] * product[l * n + j];
        next[i * n + j] = sum;
      }
    }
    product.swap(next);
  }
  return product;
}

void PassRunner::StepRecorder::SweepStart(const Model& m, const ScopeEngine& /*s*/) {
  // The shape is taken while the log is still empty; a start that arrives after steps were logged
  // leaves it alone.
  if (log_.Advances.empty() && log_.Steps() == 0) {
    log_.Rows = m.StateCount;
    log_.Cols = m.MatCols;
    log_.Inputs = m.InputCount;
  }
}

void PassRunner::StepRecorder::PassEnd(const Model& /*m*/, const ScopeEngine& /*s*/) {
  // The count is an end index: pass p covers the advances from PassEnds[p - 1] up to PassEnds[p],
  // which fits the ranges of Replay and StateTransition.
  log_.PassEnds.push_back(log_.Advances.size());
}

void PassRunner::StepRecorder::Step(const Model& m, const ScopeEngine& s) {
  for (int i = 1; i <= m.InputCount; ++i) log_.StepInputs.push_back(s.SimVector[size_t(i)]);
  ++log_.steps_;
}

void PassRunner::StepRecorder::Advance(const Model& /*m*/, const ScopeEngine& /*s*/,
                                       const StateAdvance& advance) {
  if (advance.Rows != log_.Rows || advance.Cols != log_.Cols) return;  // not this circuit's
  const size_t size = size_t(advance.Rows) * size_t(advance.Cols);
  // Compares exactly, without a tolerance, so that a replay uses the very numbers the engine
  // applied.
  auto same = [&](const std::vector<double>& stored) {
    for (int i = 1; i <= advance.Rows; ++i)
      for (int j = 1; j <= advance.Cols; ++j)
        if (stored[size_t(i - 1) * size_t(advance.Cols) + size_t(j - 1)] != advance.At(i, j))
          return false;
    return true;
  };
  // One index is remembered per configuration and piece size. When the matrix changes, a new one
  // is appended and earlier advances keep pointing at theirs; a sequence A, B, A under one key
  // stores three.
  const auto key = std::make_pair(advance.Key, advance.Units);
  auto found = latest_.find(key);
  int index;
  if (found != latest_.end() && same(log_.Matrices[size_t(found->second)])) {
    index = found->second;
  } else {
    std::vector<double> copy(size);
    for (int i = 1; i <= advance.Rows; ++i)
      for (int j = 1; j <= advance.Cols; ++j)
        copy[size_t(i - 1) * size_t(advance.Cols) + size_t(j - 1)] = advance.At(i, j);
    index = int(log_.Matrices.size());
    log_.Matrices.push_back(std::move(copy));
    latest_[key] = index;
  }
  // Step has already counted the current step, so its index is one less than the count. Pieces of
  // a split step share that index and thus the same inputs.
  log_.Advances.push_back({log_.Steps() - 1, advance.Key, advance.Units, index});
}

// --- the runner ---

void PassRunner::PassControl::PassStart(const Model& /*m*/, const ScopeEngine& /*s*/) {
  ++r_.started_;
  // Unchecking "Repeat" as the last wanted pass begins ends the sweep at that pass's end.
  if ((r_.wanted_ != kUntilStopped && r_.started_ >= r_.wanted_) || r_.stop_)
    r_.c_->AutoRetrace.Value = false;
}

void PassRunner::PassControl::PassEnd(const Model& m, const ScopeEngine& s) {
  std::vector<double> states(size_t(std::max(0, int(m.StateCount))));
  for (int k = 1; k <= m.StateCount; ++k)
    states[size_t(k - 1)] = s.SimVector[size_t(m.InputCount + k)];
  r_.passEnds_.push_back(std::move(states));
  // Catches a Stop that came after this pass had started.
  if (r_.stop_) r_.c_->AutoRetrace.Value = false;
}

PassRunner::PassRunner(Model& circuit, Host& host, Surface* screen) : m_(&circuit), host_(host) {
  Build(screen);
}

PassRunner::PassRunner(OwnCopy, const Model& circuit, Host& host, Surface* screen)
    : own_(std::make_unique<Model>(circuit)), m_(own_.get()), host_(host) {
  Build(screen);
}

void PassRunner::Build(Surface* screen) {
  screen_ = screen ? screen : &nowhere_;
  s_ = std::make_unique<ScopeEngine>();
  c_ = std::make_unique<ScopeControls>();
  listeners_ = std::make_unique<ScopeTraceListeners>(*c_, *screen_);
  listeners_->Add(&control_);
}

void PassRunner::Add(TraceSink* listener) {
  // The pass control stays last, so it sees a Stop that a listener calls at a pass's end.
  listeners_->Remove(&control_);
  listeners_->Add(listener);
  listeners_->Add(&control_);
}

bool PassRunner::Prepare() {
  prepared_ = true;
  Model& m = *m_;
  m.AnalysisMode = 1;
  m.NewAnalysis = true;  // as the Sweep menu's "Time" leaves it
  InitSineTable(*s_);
  LoadControls(m, *c_);
  DrawGrid(*screen_);
  if (m.StatusCode != 0) return false;
  if (ResetVarSource(m) && MoveVarSource(m, 0)) ExpDeltaT(m, *s_, *c_);
  // Taken after ExpDeltaT, so the snapshot includes the settings it worked out. A circuit with a
  // status code returns earlier and leaves no snapshot, which is why RunFrom tests for one.
  preparedEngine_ = std::make_unique<ScopeEngine>(*s_);
  preparedSwitchState_ = m.SwitchState;
  preparedManualSwitch_ = m.ManualSwitch;
  preparedCacheSlot_ = m.CacheSlot;
  return true;
}

bool PassRunner::Sweep(int passes, bool restart) {
  // Cleared before the checks, so a refused run reports no passes instead of those of the run
  // before.
  passEnds_.clear();
  started_ = 0;
  if (passes < 0) return false;
  if (!prepared_ && !Prepare()) return false;
  if (m_->StatusCode != 0) return false;
  if (recording_) {
    log_.Clear();
    // The recorder's map holds indices into the log's matrices, so it must be emptied together
    // with the log.
    recorder_.Reset();
  }
  stop_ = false;
  wanted_ = passes;
  Model& m = *m_;
  ScopeEngine& s = *s_;
  ScopeControls& c = *c_;
  // Any count but one needs the repeat box, including 0 for until stopped; PassControl takes it
  // away again.
  c.AutoRetrace.Value = passes != 1;
  if (restart) {
    s.ClearFirst = true;
    s.Restart = true;
  } else if (s.BeamX == 0) {
    s.Restart = true;  // never swept: there is no position to go on from
  }
  ExpDeltaT(m, s, c);
  if (s.SettingsError == SettingsRefusal::None) TimeSweep(m, s, c, *screen_, host_, *listeners_);
  c.AutoRetrace.Value = false;
  if (m.StatusCode != 0 || s.SettingsError != SettingsRefusal::None) return false;
  // An open-ended run succeeds by being stopped. A counted one must reach its number: five wanted
  // and stopped after two gives false.
  return passes == kUntilStopped ? stop_.load() : PassesDone() >= passes;
}

bool PassRunner::Run(int passes) {
  return Sweep(passes, true);
}

bool PassRunner::RunFrom(const std::vector<double>& states, int passes) {
  if (!prepared_ && !Prepare()) return false;
  if (preparedEngine_) {
    // Back to the engine before the first run. The fractional matrices stay: they are checked
    // against the full step's before every use, and made again alike when stale.
    std::vector<FractionalPieces> pieces = std::move(s_->Exact.Cache);
    // Exact switching may have been set after Prepare, and the assignment below would overwrite it
    // with the snapshot's value.
    const bool exact = s_->Exact.Enabled;
    *s_ = *preparedEngine_;
    s_->Exact.Enabled = exact;
    s_->Exact.Cache = std::move(pieces);
    // The configurations are decided and discretised afresh, as after an analysis.
    m_->SwitchState = preparedSwitchState_;
    m_->ManualSwitch = preparedManualSwitch_;
    m_->CacheSlot = preparedCacheSlot_;
    ResetCache(*m_);
    m_->Recompute = 1;
  }
  // Set after the restore, which replaces the whole engine and would wipe the start states.
  s_->StartStates = states;
  // An empty list is filled with zeros, at least one, so it stays distinct from the cleared list
  // that lets a later Run use the circuit's initial states.
  if (s_->StartStates.empty()) s_->StartStates.assign(size_t(std::max(1, int(m_->StateCount))), 0);
  const bool done = Sweep(passes, true);
  s_->StartStates.clear();
  return done;
}

bool PassRunner::Resume(int passes) {
  return Sweep(passes, false);
}

std::vector<double> PassRunner::States() const {
  std::vector<double> states(size_t(std::max(0, int(m_->StateCount))));
  for (int k = 1; k <= m_->StateCount; ++k)
    states[size_t(k - 1)] = s_->SimVector[size_t(m_->InputCount + k)];
  return states;
}

std::string PassRunner::Failure() const {
  if (m_->StatusCode != 0) return StatusLine(*m_);
  return RefusalMessage(s_->SettingsError, s_->RefusedChannel, RefusalAudience::CommandLine);
}

void PassRunner::RecordSteps(bool on) {
  // Leaving when nothing changes keeps the recorder from being added twice.
  if (on == recording_) return;
  recording_ = on;
  if (on) {
    listeners_->Add(&recorder_);
  } else {
    listeners_->Remove(&recorder_);
  }
}

}  // namespace cirvo
