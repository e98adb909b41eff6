/*
 * Repeats passes of a circuit until its end states stop changing, and measures how far two
 * recorded passes differ. RunUntilSettled hooks a SettleWatch into a PassRunner, whose run has no
 * end of its own; the watch compares states at each pass end and calls Stop.
 */
#include "support/brute_force_steady.h"

#include <algorithm>
#include <cmath>

#include "scope/pass_runner.h"

namespace cirvo::test {
namespace {

// Stops the run at the end of the first pass that ends where the one before ended.
class SettleWatch : public TraceSink {
 public:
  SettleWatch(PassRunner& runner, double tolerance, int maxPasses, int stopAfter)
      : runner_(runner), tolerance_(tolerance), max_(maxPasses), stopAfter_(stopAfter) {}
  void PassEnd(const Model& m, const ScopeEngine& s) override {
    ++passes_;
    std::vector<double> x(size_t(std::max(0, int(m.StateCount))));
    // States are numbered from 1 and follow the inputs in SimVector: with InputCount 2, state 1 is
    // read from index 3 into x[0].
    for (int k = 1; k <= m.StateCount; ++k)
      x[size_t(k - 1)] = s.SimVector[size_t(m.InputCount + k)];
    if (stopAfter_ > 0) {
      if (passes_ >= stopAfter_) runner_.Stop();
    } else if (!previous_.empty()) {
      double diff = 0, scale = 0;
      for (size_t i = 0; i < x.size(); ++i) {
        diff = std::max(diff, std::fabs(x[i] - previous_[i]));
        scale = std::max(scale, std::fabs(x[i]));
      }
      // One scale serves all states: with tolerance 1e-6 and a largest state of 5, no state may
      // move more than 5e-6. The <= lets all-zero states settle.
      if (diff <= tolerance_ * scale) {
        settled_ = true;
        runner_.Stop();
      }
    }
    // Also caps stopAfter: with stopAfter 10 and maxPasses 5 the run ends after 5 passes,
    // unsettled.
    if (passes_ >= max_) runner_.Stop();
    previous_ = std::move(x);
  }
  bool settled_ = false;
  int passes_ = 0;

 private:
  PassRunner& runner_;
  double tolerance_;
  int max_, stopAfter_;
  std::vector<double> previous_;
};

}  // namespace

BruteForceRun RunUntilSettled(const Model& circuit, Host& host, bool exact, double tolerance,
                              int maxPasses, int stopAfter) {
  PassRunner runner(PassRunner::OwnCopy{}, circuit, host);
  runner.SetExactSwitching(exact);
  SettleWatch watch(runner, tolerance, maxPasses, stopAfter);
  runner.Add(&watch);
  runner.Run(PassRunner::kUntilStopped);
  BruteForceRun run;
  run.Settled = watch.settled_ || (stopAfter > 0 && watch.passes_ >= stopAfter);
  run.Passes = watch.passes_;
  run.States = runner.States();
  run.Last = runner.Record().Finished();
  return run;
}

TraceDifference DifferenceOf(const TracePass& a, const TracePass& b, size_t channel) {
  TraceDifference d;
  if (channel >= a.Channels.size() || channel >= b.Channels.size()) {
    // Infinity exceeds every finite limit, so a missing channel cannot pass for a match.
    d.Rms = d.Max = INFINITY;
    return d;
  }
  const std::vector<double>& x = a.Channels[channel].Value;
  const std::vector<double>& y = b.Channels[channel].Value;
  if (x.size() != y.size() || x.empty()) {
    d.Rms = d.Max = INFINITY;
    return d;
  }
  double sum = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double e = std::fabs(x[i] - y[i]);
    sum += e * e;
    d.Max = std::max(d.Max, e);
  }
  // Differences of 3 and 4 give sqrt(25 / 2), about 3.54, with Max 4.
  d.Rms = std::sqrt(sum / double(x.size()));
  return d;
}

}  // namespace cirvo::test
