// The samples of the time sweep as data: for the pass being drawn and the last complete one,
// each output's values at the times they were drawn, with what a reader needs to relate them
// to the screen (pass number, AC coupling, "+" resolution, scale). CSV export, the measuring
// cursors and cirvo-cli read it; it listens to the sweep like the screen does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"
#include "timesim/scope_state.h"
#include "timesim/trace_sink.h"

namespace cirvo {

// One probe output over a pass.
struct TraceChannel {
  int Output = 0;             // output number, 1..ProbeCount
  int Probe = 0;              // the probe's number: channel 1..6, or 7..9 (computed, not drawn)
  std::string Name;           // "V1", "I3": the CSV column
  std::string Unit;           // "V" or "A"
  bool Drawn = false;         // probe 1..6
  bool Visible = false;       // drawn, and its channel was checked when the pass began
  bool AcCoupled = false;     // when the pass began: the screen showed Value - AcMean
  double AcMean = 0;          // the previous pass's mean, in the probe's unit
  double Sensitivity = 0;     // twips of deflection per unit
  double Baseline = 0;        // screen y of the value 0
  std::vector<double> Value;  // per sample, in the probe's unit, as computed (not limited)
};

struct TracePass {
  int Number = 0;         // 1 for the first pass after a restart; 0 = nothing recorded
  bool Complete = false;  // the beam reached the right edge
  bool PlusMode = false;  // "+" resolution: a sample per calculation step, several per column
  int PixelStep = 1;      // columns of 15 twips per plotted point
  int StepsPerPoint = 1;
  double TimeStep = 0;                 // seconds per calculation step
  double Timebase = 0;                 // seconds per division
  std::vector<double> Time;            // seconds since the restart, per sample
  std::vector<int16_t> BeamX;          // the beam's x (twips) of each sample
  std::vector<TraceChannel> Channels;  // one per output, in output order

  size_t Samples() const { return Time.size(); }
  // The first sample in the column nearest to x (twips), or -1 when the pass has none there:
  // x lies beyond the last sample by more than a plotted point.
  long SampleAt(double x) const;
};

// The outputs of the present analysis as channels without samples. c may be null (no window:
// every channel counts as visible and DC-coupled).
std::vector<TraceChannel> TraceChannelsOf(const Model& m, const ScopeEngine& s,
                                          const ScopeControls* c);

class TraceRecord : public TraceSink {
 public:
  explicit TraceRecord(const ScopeControls* controls = nullptr) : controls_(controls) {}

  void SweepStart(const Model& m, const ScopeEngine& s) override;
  void PassStart(const Model& m, const ScopeEngine& s) override;
  void Stroke(const Model& m, const ScopeEngine& s, const TraceStroke& stroke) override;
  void PassEnd(const Model& m, const ScopeEngine& s) override;

  // The pass now being drawn (or paused); Number 0 and no samples between passes.
  const TracePass& Recording() const { return recording_; }
  // The last pass that reached the right edge; Number 0 when there is none yet.
  const TracePass& Finished() const { return finished_; }
  // What "the last pass" means for export: the last complete one, else the one under way when
  // it has samples, else null.
  const TracePass* LastPass() const;
  // The pass whose sample the screen shows at x: the pass under way where the beam has passed,
  // the last complete one elsewhere; null when neither has a sample there.
  const TracePass* PassShownAt(double x) const;
  // Forgets everything (a restart).
  void Clear();

 private:
  void Begin(const Model& m, const ScopeEngine& s);

  const ScopeControls* controls_;
  TracePass recording_, finished_;
  int passes_ = 0;  // passes begun since the restart
};

// The CSV of cirvo-cli time and of "Export Traces...": a header "t,V1,I2,..." and one row per
// sample, time and every output's value, each as %.9g.
std::string TraceCsvHeader(const std::vector<TraceChannel>& channels);
void AppendTraceCsvRows(const TracePass& pass, std::string& out);
std::string TraceCsv(const TracePass& pass);

}  // namespace cirvo
