// The reference the periodic steady state is checked against: pass after pass from the initial
// states until two passes in a row end in the same states, as a user pressing "Repeat" would
// wait for the readings to stop moving.
#pragma once

#include <vector>

#include "model/model.h"
#include "platform/host.h"
#include "timesim/trace_record.h"

namespace cirvo::test {

struct BruteForceRun {
  bool Settled = false;  // successive passes agreed within the tolerance
  int Passes = 0;
  std::vector<double> States;  // at the end of the last pass
  TracePass Last;              // the last complete pass, as the window records it
};

// Runs until max |x_end(k) - x_end(k-1)| <= tolerance times the largest |x_end(k)|, or
// maxPasses. With stopAfter > 0 it runs exactly that many passes instead.
BruteForceRun RunUntilSettled(const Model& circuit, Host& host, bool exact, double tolerance,
                              int maxPasses, int stopAfter = 0);

// The differences of one output between two records of a pass: the RMS and the largest
// absolute difference of channel `channel` (index into TracePass::Channels).
struct TraceDifference {
  double Rms = 0;
  double Max = 0;
};
TraceDifference DifferenceOf(const TracePass& a, const TracePass& b, size_t channel);

}  // namespace cirvo::test
