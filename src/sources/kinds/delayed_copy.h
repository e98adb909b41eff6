// "Delayed copy": the source named in setting 1 (or the driving probe) delayed by setting 2
// seconds through a ring of calculation steps.
#pragma once

#include <array>
#include <cmath>

#include "model/status.h"
#include "sources/kinds/kind_helpers.h"

namespace cirvo {
// The kind's number in the generator data file.
inline constexpr int kGenDelayedCopy = 4;
}  // namespace cirvo

namespace cirvo::kinds {

class DelayedCopyKind : public Kind<DelayedCopyKind, kGenDelayedCopy> {
 public:
  const char* ShippedName() const override { return "DEL"; }
  static constexpr int kLineSize = 7201;  // DelayLine 0..7200

  int16_t DelaySource = 0;  // input copied, 0 = the driving probe
  int32_t DelaySteps = 0;
  int16_t DelayPos = 0;
  std::array<float, kLineSize> DelayLine{};

  int DriverSetting() const override { return 1; }
  bool OnePerCircuit() const override { return true; }

  GenRepeat Repeats(const GenSweep&, int) const override {
    return GenRepeat::Running("plays back a delay line of past values");
  }

  void Report(const GenReport& r) const override {
    r.Line("Delayed source copies " + r.S[1] + "-source, delayed by " + r.S[2] + "s");
  }

  void Prepare(GenSweep& g, int n, GeneratorSlot& slot) override {
    Model& m = g.M();
    std::array<std::string, 5>& set = slot.Setting;
    set[1] = UpperCase(set[1]).substr(0, 2);
    DelaySource = 0;
    // A probe number copies that probe (the driver); only a name is looked for among the
    // sources (a "1" would otherwise find "DEL1" itself, or "SINE1").
    const size_t first = set[1].find_first_not_of(' ');
    const bool probeNumber =
        first != std::string::npos && set[1][first] >= '0' && set[1][first] <= '9';
    for (int k = 1; k <= m.InputCount && !probeNumber; ++k)
      if (Contains(m.Generators[size_t(k)].SourceName, set[1].c_str())) DelaySource = int16_t(k);
    const double steps = std::fabs(ParseValue(set[2]) / g.TimeStep());
    DelaySteps = steps > 2e9 ? 2000000000 : int32_t(RoundHalfEven(steps));
    if (DelaySteps > kLineSize - 1 || DelaySource == n) {
      SetStatus(m, kStatusDelayedSource);
      // The ring holds 7201 values; a longer delay would run past it.
      if (DelaySteps > kLineSize - 1) DelaySteps = kLineSize - 1;
    }
    const int driver = DriverOf(g, n);
    g.Par()[3][size_t(n)] = driver >= 1 ? 1 / g.Scale(driver) : 1.0f;
  }

  void Evaluate(GenSweep& g, int n) override {
    if (++DelayPos > DelaySteps) DelayPos = 0;
    const size_t pos = size_t(DelayPos);
    g.Input(n) = DelayLine[pos];
    DelayLine[pos] = DelaySource != 0 ? float(g.Input(DelaySource))
                                      : float(g.Par()[3][size_t(n)] * g.Output(DriverOf(g, n)));
  }
};

}  // namespace cirvo::kinds
