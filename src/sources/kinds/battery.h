// "Battery": a level that, after every pass, moves by the gain of setting 3 towards making the
// reading of probe (setting 1) equal setting 2 (rms; "AV" mean, "MA" maximum, "MI" minimum),
// starting at setting 4 and kept between it and the limit after its comma.
#pragma once

#include <algorithm>
#include <cmath>

#include "sources/kinds/kind_helpers.h"

namespace cirvo {
// The kind's number in the generator data file.
inline constexpr int kGenBattery = 18;
}  // namespace cirvo

namespace cirvo::kinds {

// The target level of setting 2 without its measurement tag. A capital M that starts "MA" or
// "MI" is the tag, not the mega multiplier ("0.7MA" is 0.7 measured as maximum); a small m stays
// milli ("0.7mMA" is 0.7 m).
inline float BatteryTarget(const std::string& text) {
  const std::string up = UpperCase(text);
  for (size_t at = up.find('M'); at != std::string::npos; at = up.find('M', at + 1)) {
    if (text[at] == 'M' && at + 1 < up.size() && (up[at + 1] == 'A' || up[at + 1] == 'I'))
      return ParseValue(text.substr(0, at));
  }
  return ParseValue(text);
}

class BatteryKind : public Kind<BatteryKind, kGenBattery> {
 public:
  const char* ShippedName() const override { return "BA"; }
  bool BattOn = false;  // a battery was prepared for this pass
  int16_t BattProbe = 0;
  int16_t BattMode = 1;  // 1 rms, 2 mean, 3 maximum, 4 minimum
  float BattTarget = 0, BattGain = 0, BattStart = 0, BattLimit = 1000000;
  double BattValue = 0;

  GenRepeat Repeats(const GenSweep&, int) const override {
    return GenRepeat::Running("moves its level after every pass");
  }

  void Report(const GenReport& r) const override {
    r.Line("Integrating Battery  stabilizes probe (" + r.S[1] + ") at " + r.S[2] +
           " ;  Gain K = " + r.S[3]);
    r.IndentedLine("Starting at " + r.S[4]);
  }

  void ClearPrepared(GenSweep&) override { BattOn = false; }

  void Prepare(GenSweep& g, int, GeneratorSlot& slot) override {
    const auto& set = slot.Setting;
    BattOn = true;
    BattProbe = RoundToInt16(LeadingNumber(set[1]));
    BattTarget = BatteryTarget(set[2]);
    BattGain = ParseValue(set[3]);
    BattStart = ParseValue(set[4]);
    if (g.Restart()) BattValue = BattStart;
    BattLimit = 1000000;
    size_t comma = set[4].find(',');
    if (comma != std::string::npos) BattLimit = ParseValue(set[4].substr(comma + 1));
    const std::string target = UpperCase(set[2]);
    BattMode = 1;
    if (Contains(target, "AV")) BattMode = 2;
    if (Contains(target, "MA")) BattMode = 3;
    if (Contains(target, "MI")) BattMode = 4;
  }

  void Evaluate(GenSweep& g, int n) override { g.Input(n) = BattValue; }

  void EndOfPass(GenSweep& g) override {
    const Model& m = g.M();
    if (!BattOn || BattProbe < 1 || BattProbe > 9) return;
    const int o = m.ProbeOutput[size_t(BattProbe)];
    if (o < 1 || o > m.ProbeCount) return;
    const PassMeasures pass = g.Measured(o);
    double measure = BattMode == 1   ? pass.SumSq
                     : BattMode == 2 ? pass.Sum
                     : BattMode == 3 ? pass.Max
                                     : pass.Min;
    if (BattMode <= 2) measure = measure * g.PixelStep() / g.SamplesPerSweep();
    if (BattMode == 1) measure = std::sqrt(measure);
    BattValue -= BattGain * (measure / std::fabs(double(g.Sensitivity(o))) - BattTarget);
    BattValue = std::max(std::min(BattValue, double(BattLimit)), double(BattStart));
  }

  void PrintNote(Surface& screen) const override {
    if (!BattOn) return;
    screen.CurrentX = 3500;
    screen.CurrentY = 270;
    screen.Print("iBatt=" + FormatValue(BattValue) + "V");
  }

  std::string TotalsNote() const override {
    return BattValue != 0 ? "\t" + FormatValue(BattValue) + "V" : std::string();
  }
};

}  // namespace cirvo::kinds
