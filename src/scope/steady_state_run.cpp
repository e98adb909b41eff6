#include "scope/steady_state_run.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "scope/pass_runner.h"
#include "timesim/trace_sink.h"

namespace cirvo {
namespace {

// What a trial pass needs besides its end states, gathered as the engine advances: the product
// of the state blocks of the step matrices in the order applied (d x_end / d x_start for the
// switching sequence met), that sequence (the configuration of every step, in order), and, on
// the first pass, the largest magnitude of any state: the scale the residual is measured
// against (with the start and end states of every trial).
class PassProduct : public TraceSink {
 public:
  void Begin(int states, bool watchStates) {
    watch_ = watchStates;
    n_ = size_t(std::max(0, states));
    product_.assign(n_ * n_, 0.0);
    for (size_t i = 0; i < n_; ++i) product_[i * n_ + i] = 1;
    run_.assign(n_ * n_, 0.0);
    runLength_ = 0;
    Sequence.clear();
  }
  bool WantsSteps() const override { return watch_; }
  void Step(const Model& m, const ScopeEngine& s) override {
    for (int k = 1; k <= m.StateCount; ++k)
      Largest = std::max(Largest, std::fabs(s.SimVector[size_t(m.InputCount + k)]));
  }
  bool WantsAdvances() const override { return true; }
  void Advance(const Model& m, const ScopeEngine& s, const StateAdvance& a) override {
    if (size_t(a.Rows) != n_) return;
    // Steps in one configuration repeat one matrix: a run of them is multiplied in as a power
    // (by squaring), so the product costs states^3 per change of matrix, not per step.
    // The same matrix as the step before: the same place, configuration and piece (a rebuilt
    // one, after a setting changed in the middle of a pass, shows in its first row).
    const size_t inputs = size_t(m.InputCount), stride = size_t(a.Stride);
    bool same = runLength_ > 0 && a.Matrix == runMatrix_ && a.Key == runKey_ &&
                a.Units == runUnits_ && n_ > 0 &&
                std::equal(run_.begin(), run_.begin() + long(n_), a.Matrix + inputs);
    if (same) {
      ++runLength_;
    } else {
      Flush();
      for (size_t i = 0; i < n_; ++i)
        std::copy(a.Matrix + i * stride + inputs, a.Matrix + i * stride + inputs + n_,
                  run_.begin() + long(i * n_));
      runLength_ = 1;
      runMatrix_ = a.Matrix;
      runKey_ = a.Key;
      runUnits_ = a.Units;
    }
    // Where exact switching moves an instant inside its step the product changes with it, but
    // not the sequence: one entry per configuration and step.
    const int64_t step = s.StepsSinceRestart;
    const size_t size = Sequence.size();
    if (size >= 2 && Sequence[size - 2] == step && Sequence[size - 1] == a.Key) return;
    Sequence.push_back(step);
    Sequence.push_back(a.Key);
  }

  // d x_end / d x_start of the advances so far, n x n row after row.
  std::vector<double> Product() {
    Flush();
    return product_;
  }

  std::vector<int64_t> Sequence;
  double Largest = 0;

 private:
  // out := a b, all n x n.
  void Multiply(const std::vector<double>& a, const std::vector<double>& b,
                std::vector<double>& out) const {
    out.assign(n_ * n_, 0.0);
    for (size_t i = 0; i < n_; ++i) {
      double* row = out.data() + i * n_;
      for (size_t l = 0; l < n_; ++l) {
        const double f = a[i * n_ + l];
        if (f == 0) continue;
        const double* from = b.data() + l * n_;
        for (size_t j = 0; j < n_; ++j) row[j] += f * from[j];
      }
    }
  }
  // product := run^runLength product.
  void Flush() {
    if (runLength_ == 0) return;
    std::vector<double> base = run_, next;
    for (int64_t k = runLength_; k > 0; k >>= 1) {
      if (k & 1) {
        Multiply(base, product_, next);
        product_.swap(next);
      }
      if (k > 1) {
        Multiply(base, base, next);
        base.swap(next);
      }
    }
    runLength_ = 0;
  }

  size_t n_ = 0;
  std::vector<double> product_, run_;
  int64_t runLength_ = 0;
  const double* runMatrix_ = nullptr;
  int32_t runKey_ = 0;
  int runUnits_ = 0;
  bool watch_ = false;
};

// The caller's host for the trial passes, without the window events: the trials run on a copy
// of the circuit inside a handler of the window, which must not run again meanwhile.
class TrialHost : public Host {
 public:
  explicit TrialHost(Host& host) : h_(host) {}
  std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                         const std::string& fallback) override {
    return h_.GetSetting(app, section, key, fallback);
  }
  void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& value) override {
    h_.SaveSetting(app, section, key, value);
  }
  MsgResult MessageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                       MsgIcon icon) override {
    return h_.MessageBox(text, title, buttons, icon);
  }
  std::optional<std::string> FileDialog(const FileDialogRequest& request) override {
    return h_.FileDialog(request);
  }
  void SetClipboardText(const std::string& text) override { h_.SetClipboardText(text); }
  std::string ClipboardText() override { return h_.ClipboardText(); }
  void SetClipboardBitmap(const Bitmap& picture) override { h_.SetClipboardBitmap(picture); }
  Surface* BeginPrint(bool showSetup, std::string& error) override {
    return h_.BeginPrint(showSetup, error);
  }
  bool EndPrint() override { return h_.EndPrint(); }
  bool ShowHelp(const std::string& keyword) override { return h_.ShowHelp(keyword); }
  bool ShowHelpPage(const std::string& page) override { return h_.ShowHelpPage(page); }
  void DoEvents() override {}  // the point of this host
  double SecondsSinceMidnight() override { return h_.SecondsSinceMidnight(); }
  double MonotonicSeconds() override { return h_.MonotonicSeconds(); }
  std::string Date() override { return h_.Date(); }
  double Random() override { return h_.Random(); }
  void Beep() override { h_.Beep(); }
  std::string ProgramFolder() override { return h_.ProgramFolder(); }
  std::string ProgramPath() override { return h_.ProgramPath(); }
  std::string CommandLine() override { return h_.CommandLine(); }
  std::string UserDataFolder() override { return h_.UserDataFolder(); }
  std::string SystemDataFolders() override { return h_.SystemDataFolders(); }

 private:
  Host& h_;
};

}  // namespace

SteadyStateRun FindSteadyState(const Model& circuit, Host& host, bool exact,
                               const std::vector<double>& start, const SteadyStateLimits& limits,
                               const ShownPass& shown) {
  SteadyStateRun result;
  TrialHost quiet(host);
  PassRunner runner(PassRunner::OwnCopy{}, circuit, quiet);
  runner.SetExactSwitching(exact);
  PassProduct product;
  runner.Add(&product);

  std::vector<double> first = start;
  if (first.empty())
    for (int k = 1; k <= circuit.StateCount; ++k) first.push_back(circuit.StateInit[size_t(k)]);
  first.resize(size_t(std::max(0, int(circuit.StateCount))), 0.0);

  bool checked = false, shownStopped = false;
  std::string refusal;
  auto trial = [&](const std::vector<double>& x0, TrialPass& out) {
    product.Begin(circuit.StateCount, !checked);
    if (!runner.RunFrom(x0, 1)) return false;
    if (!checked) {
      // The first pass has prepared the generators and read the timers: ask them now.
      checked = true;
      refusal = PassPeriodRefusal(runner.Circuit(), runner.Engine());
      if (!refusal.empty()) return false;
    }
    out.End = runner.States();
    out.Jacobian = product.Product();
    out.Sequence = std::move(product.Sequence);
    out.Scale = product.Largest;
    return true;
  };
  TrialPassFunction seen;
  if (shown) {
    seen = [&](const std::vector<double>& x0, TrialPass& out) {
      PassProduct own;
      own.Begin(circuit.StateCount, false);
      if (!shown(x0, own, out.End)) {
        shownStopped = true;
        return false;
      }
      out.Jacobian = own.Product();
      out.Sequence = std::move(own.Sequence);
      out.Scale = product.Largest;  // the scale of the first trial
      return true;
    };
  }

  SteadyStateLimits use = limits;
  // No switch, no generator that follows a probe, no limited state: the pass map is affine.
  bool followsProbe = false;
  for (int n = 1; n <= circuit.InputCount; ++n)
    followsProbe = followsProbe || circuit.Generators[size_t(n)].DriverOutput != 0;
  use.Affine = limits.Affine || (circuit.SwitchCount == 0 && !circuit.HasLimit && !followsProbe);

  result.Outcome = FindPeriodicState(first, trial, use, "the pass stopped", seen);
  if (!refusal.empty()) {
    result.Message = refusal;
  } else if (!result.Outcome.Converged) {
    result.Message = result.Outcome.Message;
    if (shownStopped) {
      result.Message = "Steady State stopped: the pass did not reach the right edge.";
    } else if (result.Message.empty() || result.Message == "the pass stopped") {
      result.Message = "Steady State: " + runner.Failure();
    }
  }
  result.Found = result.Outcome.Converged && refusal.empty();
  result.States = result.Outcome.State;
  return result;
}

ShownPass PassOfRunner(PassRunner& runner) {
  return
      [&runner](const std::vector<double>& states, TraceSink& listener, std::vector<double>& end) {
        runner.Add(&listener);
        const bool done = runner.RunFrom(states, 1);
        runner.Remove(&listener);
        end = runner.States();
        return done;
      };
}

}  // namespace cirvo
