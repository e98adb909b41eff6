/*
 * Records the sweep as data in two buffers, one for the pass under way and one for the last
 * complete pass. Begin sets up a pass, Stroke appends to its parallel lists, and PassEnd swaps the
 * buffers, so their storage is reused in turn. Time, BeamX and each channel's Value must stay
 * equally long, because readers use one index for all of them. The lookups choose between the two
 * buffers, and the CSV functions turn a pass into text.
 */
#include "timesim/trace_record.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/csv_number.h"

namespace cirvo {

// Uses binary search, so BeamX must never decrease within a pass. With columns 60, 75, 75, 90 and
// x = 80, the search stops at 90, but 75 is nearer, so the result is index 1, the first sample at
// 75. A tie goes to the left column.
long TracePass::SampleAt(double x) const {
  if (BeamX.empty()) return -1;
  const double reach = 15.0 * std::max(1, PixelStep);
  // Half a plotted point is allowed beyond either end: 7.5 twips when PixelStep is 1.
  if (x > BeamX.back() + reach / 2 || x < BeamX.front() - reach / 2) return -1;
  auto later =
      std::lower_bound(BeamX.begin(), BeamX.end(), x, [](int16_t b, double v) { return b < v; });
  size_t i = size_t(later - BeamX.begin());
  if (i == BeamX.size() || (i > 0 && x - BeamX[i - 1] <= BeamX[i] - x)) {
    // The column before x is the nearer one; take its first sample.
    const int16_t column = BeamX[i - 1];
    i = size_t(std::lower_bound(BeamX.begin(), BeamX.end(), column) - BeamX.begin());
  }
  return long(i);
}

std::vector<TraceChannel> TraceChannelsOf(const Model& m, const ScopeEngine& s,
                                          const ScopeControls* c) {
  std::vector<TraceChannel> channels;
  for (int o = 1; o <= m.ProbeCount; ++o) {
    TraceChannel ch;
    ch.Output = o;
    ch.Probe = m.OutputProbe[size_t(o)];
    const bool voltage = IsVoltageProbe(m, ch.Probe);
    ch.Name = (voltage ? "V" : "I") + std::to_string(ch.Probe);
    ch.Unit = voltage ? "V" : "A";
    ch.Drawn = ch.Probe >= 1 && ch.Probe <= 6;
    ch.Visible = ch.Drawn && (!c || c->ChkChan[size_t(ch.Probe)].Value);
    ch.AcCoupled = ch.Drawn && c && c->LblAC[size_t(ch.Probe)].Visible;
    ch.Sensitivity = s.Sensitivity[size_t(o)];
    ch.Baseline = s.Baseline[size_t(o)];
    // TraceMean is in twips, so dividing by the sensitivity gives the probe's unit; a sensitivity
    // of 0 gives 0 instead of a division by zero.
    ch.AcMean = ch.Sensitivity != 0 ? s.TraceMean[size_t(o)] / ch.Sensitivity : 0;
    channels.push_back(std::move(ch));
  }
  return channels;
}

void TraceRecord::SweepStart(const Model& /*m*/, const ScopeEngine& s) {
  // A sweep resumed further across the screen keeps its samples and pass numbers.
  if (s.Restart || s.BeamX < 60) Clear();
}

void TraceRecord::PassStart(const Model& m, const ScopeEngine& s) {
  Begin(m, s);
}

void TraceRecord::Begin(const Model& m, const ScopeEngine& s) {
  TracePass& p = recording_;
  p.Number = ++passes_;
  p.Complete = false;
  p.PlusMode = s.PlusMode != 0;
  p.PixelStep = s.PixelStep;
  p.StepsPerPoint = s.StepsPerPoint;
  p.TimeStep = s.TimeStep;
  p.Timebase = s.Timebase;
  // The vectors keep their room from two passes ago, so a repeated sweep does not allocate.
  const size_t expected =
      size_t(std::max<int32_t>(1, s.SamplesPerSweep / std::max<int16_t>(1, s.PixelStep))) + 1;
  p.Time.clear();
  p.Time.reserve(expected);
  p.BeamX.clear();
  p.BeamX.reserve(expected);
  std::vector<TraceChannel> channels = TraceChannelsOf(m, s, controls_);
  p.Channels.resize(channels.size());
  for (size_t i = 0; i < channels.size(); ++i) {
    // The old value list is taken out before the channel is overwritten, or its storage would be
    // lost with it.
    std::vector<double> values = std::move(p.Channels[i].Value);
    p.Channels[i] = std::move(channels[i]);
    values.clear();
    values.reserve(expected);
    p.Channels[i].Value = std::move(values);
  }
}

void TraceRecord::Stroke(const Model& m, const ScopeEngine& s, const TraceStroke& stroke) {
  // Number is also 0 after PassEnd or Clear, so a stroke without a PassStart still gets a numbered
  // pass with channels.
  if (recording_.Number == 0) Begin(m, s);  // resumed after the record was made
  recording_.Time.push_back(stroke.Time);
  recording_.BeamX.push_back(s.BeamX);
  for (TraceChannel& ch : recording_.Channels) ch.Value.push_back(stroke.Value[size_t(ch.Output)]);
}

void TraceRecord::PassEnd(const Model& /*m*/, const ScopeEngine& /*s*/) {
  recording_.Complete = true;
  std::swap(recording_, finished_);
  // After the swap this buffer holds the older finished pass, which is emptied here; clear() keeps
  // the capacity for the next Begin.
  recording_.Number = 0;
  recording_.Complete = false;
  recording_.Time.clear();
  recording_.BeamX.clear();
  for (TraceChannel& ch : recording_.Channels) ch.Value.clear();
}

const TracePass* TraceRecord::LastPass() const {
  if (finished_.Number != 0) return &finished_;
  if (recording_.Samples() > 0) return &recording_;
  return nullptr;
}

const TracePass* TraceRecord::PassShownAt(double x) const {
  // The pass under way is tried first, since its strokes have replaced the older trace up to the
  // beam.
  if (recording_.Samples() > 0 && x <= recording_.BeamX.back() + 7.5) return &recording_;
  if (finished_.Number != 0 && finished_.SampleAt(x) >= 0) return &finished_;
  return nullptr;
}

void TraceRecord::Clear() {
  passes_ = 0;
  for (TracePass* p : {&recording_, &finished_}) {
    p->Number = 0;
    p->Complete = false;
    p->Time.clear();
    p->BeamX.clear();
    for (TraceChannel& ch : p->Channels) ch.Value.clear();
  }
}

std::string TraceCsvHeader(const std::vector<TraceChannel>& channels) {
  std::string line = "t";
  for (const TraceChannel& ch : channels) line += "," + ch.Name;
  return line + "\n";
}

void AppendTraceCsvRows(const TracePass& pass, std::string& out) {
  // Each row is made in room for its longest text and appended whole.
  std::vector<char> row((pass.Channels.size() + 1) * (kCsvNumberMax + 1) + 1);
  out.reserve(out.size() + pass.Samples() * (pass.Channels.size() + 1) * 12);
  for (size_t i = 0; i < pass.Samples(); ++i) {
    char* p = WriteCsvNumber(row.data(), pass.Time[i]);
    for (const TraceChannel& ch : pass.Channels) {
      *p++ = ',';
      p = WriteCsvNumber(p, ch.Value[i]);
    }
    *p++ = '\n';
    out.append(row.data(), p);
  }
}

std::string TraceCsv(const TracePass& pass) {
  std::string out = TraceCsvHeader(pass.Channels);
  AppendTraceCsvRows(pass, out);
  return out;
}

}  // namespace cirvo
