// "AGC": a gain looked up from the driving probe (setting 1) in the "input,gain" lines of
// setting 4, times probe 2 of setting 2; type (setting 3) 0 plain, 1 times probe 1 in volts,
// 2 the gain of the driving probe's scale.
#pragma once

#include <array>

#include "model/status.h"
#include "sources/kinds/kind_helpers.h"

namespace cirvo {
// The kind's number in the generator data file.
inline constexpr int kGenAgc = 17;
}  // namespace cirvo

namespace cirvo::kinds {

// Prepare turns the "input,gain" lines into straight pieces held in AgcTable, and Evaluate picks
// the piece its control value falls in and multiplies that gain by a base signal. Prepare must run
// first, as Evaluate reads only what it left.
class AgcKind : public Kind<AgcKind, kGenAgc> {
 public:
  bool ListSetting() const override { return true; }
  const char* ShippedName() const override { return "AGC"; }
  static constexpr int kEntries = 21;  // AgcTable 0..20
  // Gain = Slope * x + Icpt for x from the previous entry's X up to this X; entry 0 stays unused.
  struct Entry {
    float X = 0;
    float Slope = 0;
    float Icpt = 0;
  };

  int16_t AgcType = 0;
  // Next free entry while the table fills, then the index of the closing entry.
  int16_t AgcCount = 1;
  std::array<Entry, kEntries> AgcTable{};

  int DriverSetting() const override { return 1; }

  GenRepeat Repeats(const GenSweep&, int) const override {
    return GenRepeat::Running("sets its gain from a control of its own");
  }

  void Report(const GenReport& r) const override {
    r.Line("AGC source= function (probe " + r.S[1] + ") times probe(" + r.S[2] +
           ") ;  Type = " + r.S[3]);
    r.ListLine("Gain Control Input/Gain pairs    ");
  }

  void Prepare(GenSweep& g, int n, GeneratorSlot& slot) override {
    Model& m = g.M();
    const auto& set = slot.Setting;
    const int driver = DriverOf(g, n);
    AgcType = RoundToInt16(ParseValue(set[3]));
    AgcCount = 1;
    double gain = 0, prevGain = 0;
    LineReader lines(set[4]);
    std::string line;
    while (AgcCount < 20 && lines.Next(line)) {
      if (line.empty()) continue;
      const size_t c = size_t(AgcCount);
      size_t comma = line.find(',');
      std::string input = line;
      if (comma != std::string::npos) {
        gain = LeadingNumber(line.substr(comma + 1));
        input = line.substr(0, comma + 1);
      } else {
        SetStatus(m, kStatusAgcGain);  // keep the previous gain
      }
      Entry& e = AgcTable[c];
      // Stored in screen units, because Evaluate compares it with Output.
      e.X = float(LeadingNumber(input) * g.Scale(driver));
      if (c == 1) {
        e.Slope = 0;
        e.Icpt = float(gain);
      } else if (e.X > AgcTable[c - 1].X) {
        // With scale 1, "1,10" then "3,4" give slope -3 and intercept 13, so an input of 2 has
        // gain 7.
        e.Slope = float((gain - prevGain) / (double(e.X) - AgcTable[c - 1].X));
        e.Icpt = float(prevGain - AgcTable[c - 1].X * double(e.Slope));
      } else {
        SetStatus(m, kStatusAgcOrder);
      }
      prevGain = gain;
      AgcCount = int16_t(c + 1);
    }
    // Holds the last gain for inputs beyond the table. The loop stops at 20, so this entry still
    // fits; without lines the gain is 0.
    Entry& sentinel = AgcTable[size_t(AgcCount)];
    sentinel.X = 1E+20f;
    sentinel.Slope = 0;
    sentinel.Icpt = float(gain);
  }

  void Evaluate(GenSweep& g, int n) override {
    const int driver = DriverOf(g, n);
    const double p = g.Output(driver);
    const double p1 = g.Output(1);
    const double base = AgcType > 0 ? p1 / g.Sensitivity(1) : 1;
    double x = p;
    if (AgcType == 2) x = 1 / (driver >= 1 && driver <= kMaxOutputs ? g.Sensitivity(driver) : 1.0f);
    // Entry 1 is flat, so inputs below the first X get the first gain. An input equal to an X
    // takes the next entry.
    size_t i = 1;
    while (i < size_t(AgcCount) && i < size_t(kEntries) - 1 && !(x < AgcTable[i].X)) ++i;
    g.Input(n) = (AgcTable[i].Slope * x + AgcTable[i].Icpt) * base;
  }
};

}  // namespace cirvo::kinds
