// "Steps": a cyclic table of step heights (setting 4, "height[,count]" per line) at a step width
// (setting 1, or "S" and steps per screen) with an optional slope or "PTP" point to point
// (setting 2) and the height unit of setting 3.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "sources/kinds/kind_helpers.h"

namespace cirvo {
// The kind's number in the generator data file.
inline constexpr int kGenSteps = 1;
}  // namespace cirvo

namespace cirvo::kinds {

class StepsKind : public Kind<StepsKind, kGenSteps> {
 public:
  bool ListSetting() const override { return true; }
  const char* ShippedName() const override { return "ST"; }
  static constexpr int kEntries = 22;  // StepRate/StepDelta 0..21 (entries 1..21 used)

  int16_t StepCount = 1;
  std::array<double, kEntries> StepRate{}, StepDelta{};
  float StepLevel = 0;
  float SlopeStep = 0;  // largest change per step; 0 pure jumps, -1 point to point
  double StepPos = 0;
  double CycleSteps = 0;  // calculation steps of one run through the whole table (0: none)

  bool OnePerCircuit() const override { return true; }

  // The table repeats after CycleSteps calculation steps.
  GenRepeat Repeats(const GenSweep& g, int) const override {
    if (CycleSteps <= 0) return GenRepeat::Running("has no step of any length");
    return GenRepeat::Every(CycleSteps * g.TimeStep());
  }

  void Report(const GenReport& r) const override {
    r.Line("Steps source has stepwidth = " + r.S[1] + " s, Slope=" + r.S[2] + "s/height unit");
    r.ListLine("Stepsheights " + r.S[3] + r.U + " times ");
  }

  void Prepare(GenSweep& g, int, GeneratorSlot& slot) override {
    const auto& set = slot.Setting;
    const float unit = ParseValue(set[3]);
    const bool pointToPoint = Contains(UpperCase(set[2]), "PTP");
    if (pointToPoint) {
      SlopeStep = -1;
    } else {
      const float slope = ParseValue(set[2]);
      SlopeStep = slope <= 2 * g.TimeStep() ? 0.0f : float(std::fabs(unit) * g.TimeStep() / slope);
    }

    LineReader lines(set[4]);
    std::string line;
    StepCount = 1;
    double prev = 0, total = 0;
    while (StepCount <= 20 && lines.Next(line)) {
      if (line.empty()) continue;
      double count = 1;
      std::string height = line;
      size_t comma = line.find(',');
      if (comma != std::string::npos) {
        count = RoundHalfEven(LeadingNumber(line.substr(comma + 1)));
        height = line.substr(0, comma);
      }
      StepLevel = float(LeadingNumber(height) * unit);
      StepRate[size_t(StepCount)] = count;
      StepDelta[size_t(StepCount)] = StepLevel - prev;
      total += count;
      ++StepCount;
      if (pointToPoint) prev = StepLevel;
    }
    if (pointToPoint) StepDelta[1] -= StepLevel;  // the pattern is cyclic

    // The fraction of a division that one calculation step covers (a little more than exact).
    double rate = 1 / (g.Iterations() * 47.9999);
    const std::string width = UpperCase(set[1]);
    if (!width.empty() && width[0] == 'S') {
      const double x = LeadingNumber(width.substr(1));
      rate = rate * (total / 10) * x;
      g.SetStepFrequencyText(FormatValue(x / (g.Timebase() * 10)) + "Hz");
    } else {
      const float w = ParseValue(set[1]);
      if (w > 2 * g.TimeStep()) rate = g.TimeStep() / w;
    }

    CycleSteps = rate > 0 && total > 0 ? total / rate : 0;

    const size_t last = size_t(StepCount);
    if (StepRate[1] > 0) StepRate[last] = rate / StepRate[1];
    StepDelta[last] = StepRate[last] * StepDelta[1];
    for (size_t i = last - 1; i >= 1; --i) {
      if (StepRate[i] == 0) {
        StepRate[i] = StepRate[i + 1] + 1;  // a zero count is an instant jump
      } else {
        StepRate[i] = rate / StepRate[i];
      }
      if (pointToPoint) {
        if (StepRate[i] >= 1) {
          StepDelta[i] += StepDelta[i + 1];
        } else {
          StepDelta[i] *= StepRate[i];
        }
      }
    }
  }

  // With a slope the trace starts at the last height, so the first step does not jump.
  double RestartValue() const override { return SlopeStep != 0 ? StepLevel : 0; }

  void Evaluate(GenSweep& g, int n) override {
    double& out = g.Input(n);
    size_t i = size_t(std::floor(StepPos));
    if (i >= size_t(kEntries)) i = size_t(kEntries) - 1;
    double v = StepDelta[i];
    StepPos += StepRate[i];
    // The table repeats; a jump that passes more than one cycle still lands inside it.
    while (StepPos >= StepCount && StepCount > 1) StepPos = StepPos - StepCount + 1;
    if (SlopeStep > 0) {
      double d = std::clamp(v - out, -double(SlopeStep), double(SlopeStep));
      out = out + d;
    } else if (SlopeStep < 0) {
      out = out + v;  // point to point: v is an increment
    } else {
      out = v;
    }
  }

  void Restarted() override { StepPos = 1; }
};

}  // namespace cirvo::kinds
