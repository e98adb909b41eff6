// Parameter sweeps and tolerance runs: the same circuit run for every combination of values of
// one or more element references (R1, C2, X1.R1, SINE1.S3), each run on its own copy of the
// circuit tables, spread over threads, the readings of every run gathered in one table in the
// order of the grid. cirvo-cli sweep writes the table as CSV; the window's "Sweep Values..."
// shows it and overlays the runs' traces.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "freq/freq_state.h"
#include "model/model.h"
#include "scope/measurements.h"
#include "timesim/trace_record.h"

namespace cirvo {

// One varied reference and its values as typed: a list "1k,2.2k,4.7k", "lin:A:B:N",
// "log:A:B:N" or "tol:P%:N" (N values drawn uniformly within +-P % of the element's own value).
struct SweepVary {
  std::string Ref;
  std::string Values;
};

enum class SweepAnalysis { Time, Freq };

// Runs whose traces are kept at most: a family of more is no longer read, and a thousand passes
// of a few channels take tens of megabytes.
constexpr size_t kMostKeptTraces = 200;

struct SweepRequest {
  std::vector<SweepVary> Vary;
  SweepAnalysis Analysis = SweepAnalysis::Time;
  std::string AtFrequency;         // Freq: the frequency F of the readings ("1k")
  int Passes = 1;                  // Time: passes per run; readings of the last
  bool ExactSwitching = false;     // Time: the scope's "Exact switching"
  bool SteadyState = false;        // Time: readings of the periodic pass ("Steady State")
  uint64_t Seed = 1;               // the draws of the "tol:" values
  int Jobs = 0;                    // threads; 0 = every core
  std::vector<std::string> Power;  // Time: "V2*I3" -> column "V2*I3_av"
  std::vector<std::string> Thd;    // Time: "V2" -> column "V2_thd" (at most one: one spectrum)
  // Keep each run's last pass (Time) or swept curve (Freq), of the first kMostKeptTraces runs.
  bool KeepTraces = false;
  // Called from the worker threads after each run (done of total); may be empty.
  std::function<void(size_t done, size_t total)> Progress;
  const std::atomic<bool>* Cancel = nullptr;  // set to stop: the runs not begun are left out
};

// A column of the result: the value texts of a varied reference and the message column hold
// texts, the readings numbers (NaN where a run gave none).
struct SweepColumn {
  std::string Name;
  bool IsText = false;
  std::vector<std::string> Texts;
  std::vector<double> Numbers;
};

struct SweepTable {
  std::vector<SweepColumn> Columns;  // varied references, readings, then "message"
  size_t Rows = 0;
  bool Cancelled = false;  // Rows then counts only the runs done (all of the grid's first ones)
  // With KeepTraces, per row: the run's last pass, or the frequency window's swept points
  // (empty from row kMostKeptTraces on).
  std::vector<TracePass> Traces;
  std::vector<std::vector<FreqState::SweptPoint>> Curves;

  // A header line and one line per row; numbers with nine significant digits, no number empty.
  std::string Csv() const;
};

// The values one SweepVary stands for, as texts to type into the element; nominal is the
// element's own value (for "tol:"), draw the source of uniform numbers in [0, 1) for "tol:".
// False with the reason in error.
bool ExpandSweepValues(const std::string& values, double nominal,
                       const std::function<double()>& draw, std::vector<std::string>& texts,
                       std::string& error);

// The value texts of every run, one vector per run in grid order: the lists and ranges make
// the grid of all combinations (the first --vary changes slowest); every "tol:" reference is
// drawn together, one draw per run of its axis (all "tol:" need the same N). base must hold
// the circuit as loaded (references are looked up in it).
bool SweepGrid(const Model& base, const SweepRequest& request,
               std::vector<std::vector<std::string>>& runs, std::string& error);

// Runs the sweep. base: the circuit as loaded, with its sweep settings (a copy is made per
// run; base is not changed). False with the reason (a reference not found, values not
// understood, the circuit not analysable as it stands) when no run was made; a run that the
// analysis or the sweep refuses gives its row with the message.
bool RunParameterSweep(const Model& base, const SweepRequest& request, SweepTable& table,
                       std::string& error);

}  // namespace cirvo
