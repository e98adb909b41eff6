// "Quantiser": the driving probe (setting 4) times the gain of setting 2 in steps of setting 1,
// plus the offset of setting 3.
#pragma once

#include <cmath>

#include "sources/kinds/kind_helpers.h"

namespace cirvo {
// The kind's number in the generator data file.
inline constexpr int kGenQuantiser = 11;
}  // namespace cirvo

namespace cirvo::kinds {

class QuantiserKind : public Kind<QuantiserKind, kGenQuantiser> {
 public:
  const char* ShippedName() const override { return "QUA"; }
  int DriverSetting() const override { return 4; }

  GenRepeat Repeats(const GenSweep&, int) const override { return GenRepeat::Timeless(); }

  void Report(const GenReport& r) const override {
    r.Line("Quantiziser driven by probe " + r.S[4] + " gain " + r.S[2] + " quantstep " + r.S[1] +
           "+ offset " + r.S[3]);
  }

  void Prepare(GenSweep& g, int n, GeneratorSlot& slot) override {
    const auto& set = slot.Setting;
    auto& par = g.Par();
    const size_t j = size_t(n);
    const float sd = g.Scale(DriverOf(g, n));
    par[1][j] = float(EngineeringValue(set[1]));
    if (par[1][j] == 0) par[1][j] = 0.0001f;
    par[2][j] = float(EngineeringValue(set[2]) / (std::fabs(sd) * par[1][j]));
    par[3][j] = float(EngineeringValue(set[3]) + par[1][j] / 2);
  }

  void Evaluate(GenSweep& g, int n) override {
    const auto& par = g.Par();
    const size_t j = size_t(n);
    g.Input(n) = std::floor(par[2][j] * g.Output(DriverOf(g, n))) * par[1][j] + par[3][j];
  }
};

}  // namespace cirvo::kinds
